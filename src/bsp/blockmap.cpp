// The blockmap builder.  See blockmap.h for the lump it makes.
#include "bsp/blockmap.h"

#include <cstdio>
#include <cstring>

#include "bsp/builddisplay.h"
#include "mapdata/memory.h"
#include "mapdata/nodefit.h"
#include "mapdata/references.h"
#include "platform/errors.h"

// Each entry stays null until a line lands in that block; build_blockmap allocates matrix_size
// entries, and both its success path and its oversize refusal free every list and the array.
uint16_t** blocklist = nullptr;
uint32_t matrix_size = 0;

static uint32_t words = 0;  // size of the lump being built, in words

static void progress(int32_t done, int32_t total, short x, short y) {
  if (total > 0) build_shown.bar(done, total, x, y);
}

// A block number past the grid is a fatal error. A list grows by BLOCK_STEP entries whenever its
// count reaches its capacity: with a step of 10, the eleventh line resizes it to 2 + 20 words.
void add_block(uint16_t line, uint32_t block) {
  if (block >= matrix_size) fatal_error("illegal block #%d", (int)block);
  uint16_t*& b = blocklist[block];
  if (b == nullptr) {
    get_mem(&b, (2 + BLOCK_STEP) * 2, "block");
    b[0] = 0;
    b[1] = BLOCK_STEP;
    // A new list adds two words to the lump, its leading 0 and closing -1, on top of the one word
    // per line counted below.
    words += 2;
  } else if (b[0] == b[1]) {
    resize_mem(&b, (2u + b[1] + BLOCK_STEP) * 2, "block");
    b[1] = (uint16_t)(b[1] + BLOCK_STEP);
  }
  b[2 + b[0]] = line;
  b[0]++;
  words++;
}

static void free_blocklist(void) {
  for (uint32_t i = 0; i < matrix_size; i++)
    if (blocklist[i] != nullptr) free_mem(&blocklist[i], "block");
  free_mem(&blocklist, "blocklist");
}

// Column of the line's x at height h (relative to the origin).
static int32_t column_at(int32_t xlow, int32_t ylow, int32_t xhigh, int32_t yhigh, int32_t h) {
  // Only lines that change rows reach this, so yhigh differs from ylow. Relative x is at least 8
  // because the origin lies 8 to 15 units below every vertex, so the shift divides by 128: x 300
  // gives column 2.
  double x = (double)xlow + (double)(h - ylow) * (double)(xhigh - xlow) / (double)(yhigh - ylow);
  return (int32_t)x >> 7;
}

static char refusal[160];

short build_blockmap(short y, const char** failure) {
  // Lines whose vertexes do not exist are refused before anything is read
  // through them; the previous blockmap is kept.
  if (map_reference_fault(REF_LINE_VERTEXES, refusal, sizeof refusal)) {
    *failure = refusal;
    return 0;
  }
  // A block lists its lines as 16-bit numbers ended by 0xFFFF.
  if (map.num_lines() > BLOCKMAP_MAX_LINES) {
    snprintf(refusal, sizeof refusal,
             "Unable to create Blockmap!\tThe map has %d lines; a blockmap\nholds line numbers "
             "up to %d.",
             (int)map.num_lines(), (int)BLOCKMAP_MAX_LINES - 1);
    *failure = refusal;
    return 0;
  }
  // The first bar follows the lines placed, the second the blocks written into the lump.
  const short x1 = build_shown.bar_frame(y);
  const short x2 = build_shown.bar_frame((short)(y + 9));
  check_mem();

  // With no vertexes the bounds stay 0, giving origin -8 and a 1 x 1 grid.
  int32_t xmin = 0, ymin = 0, xmax = 0, ymax = 0;
  if (map.num_vertexes() != 0) {
    xmin = xmax = map.vertexes[0].x;
    ymin = ymax = map.vertexes[0].y;
  }
  for (int32_t i = 1; i < map.num_vertexes(); i++) {
    int32_t vx = map.vertexes[i].x, vy = map.vertexes[i].y;
    if (vx < xmin) xmin = vx;
    if (vx > xmax) xmax = vx;
    if (vy < ymin) ymin = vy;
    if (vy > ymax) ymax = vy;
  }
  const int32_t ox = (xmin & ~7) - 8;  // rounded down to a multiple of 8
  const int32_t oy = (ymin & ~7) - 8;
  // This is the column of the highest relative x plus one: xmin -37 gives origin -48 (-40 - 8),
  // and xmax 300 gives (348 + 128) / 128 = 3 columns.
  const int32_t columns = (xmax - ox + 128) / 128;
  const int32_t rows = (ymax - oy + 128) / 128;
  const uint32_t n = (uint32_t)(columns * rows);

  // Even without lines, the lump needs four header words, one offset per block and the shared
  // empty list.
  if (n + 6 > BLOCKMAP_MAX_WORDS) {
    snprintf(refusal, sizeof refusal,
             "Unable to create Blockmap!\tThe map needs %d x %d blocks; a\nblockmap holds at "
             "most %d words.",
             (int)columns, (int)rows, (int)BLOCKMAP_MAX_WORDS);
    *failure = refusal;
    return 0;
  }
  matrix_size = n;
  words = n + 6;
  get_mem(&blocklist, n * sizeof(uint16_t*), "blocklist");
  memset(blocklist, 0, n * sizeof(uint16_t*));

  for (int32_t i = 0; i < map.num_lines(); i++) {
    const linedef_rec& l = map.linedefs[i];
    int32_t xa = map.vertexes[l.vertex1].x - ox, ya = map.vertexes[l.vertex1].y - oy;
    int32_t xb = map.vertexes[l.vertex2].x - ox, yb = map.vertexes[l.vertex2].y - oy;
    // The ends are swapped so that ya <= yb, letting the rows be walked upward from by0 to by1.
    if (yb < ya) {
      int32_t t = xa;
      xa = xb;
      xb = t;
      t = ya;
      ya = yb;
      yb = t;
    }
    const int32_t bx0 = xa >> 7, by0 = ya >> 7, bx1 = xb >> 7, by1 = yb >> 7;
    if (by0 == by1) {
      int32_t lo = bx0 < bx1 ? bx0 : bx1, hi = bx0 < bx1 ? bx1 : bx0;
      for (int32_t c = lo; c <= hi; c++) add_block((uint16_t)i, (uint32_t)(by0 * columns + c));
    } else if (bx0 == bx1) {
      for (int32_t r = by0; r <= by1; r++) add_block((uint16_t)i, (uint32_t)(r * columns + bx0));
    } else {
      // For each row crossed, the line occupies the columns between where it enters at the row's
      // bottom (or its own start) and where it leaves at the row's top (or its own end). Line
      // (10,10) to (300,300) gives blocks (0,0), (1,1) and (2,2). Each block of a row is added
      // once, and lines come in ascending order, so every list stays sorted without duplicates.
      for (int32_t r = by0; r <= by1; r++) {
        const int32_t f = 128 * r;
        int32_t enter = ya > f ? bx0 : column_at(xa, ya, xb, yb, f);
        int32_t leave = yb < f + 127 ? bx1 : column_at(xa, ya, xb, yb, f + 127);
        int32_t lo = enter < leave ? enter : leave, hi = enter < leave ? leave : enter;
        for (int32_t c = lo; c <= hi; c++) add_block((uint16_t)i, (uint32_t)(r * columns + c));
      }
    }
    progress((int32_t)i + 1, map.num_lines(), x1, y);
  }

  // The total is only known after placement, so this refusal must free the lists it built.
  if (words > BLOCKMAP_MAX_WORDS) {
    snprintf(refusal, sizeof refusal,
             "Unable to create Blockmap!\tIt would need %u words; a\nblockmap holds at most %d.",
             (unsigned)words, (int)BLOCKMAP_MAX_WORDS);
    free_blocklist();
    *failure = refusal;
    return 0;
  }

  map.blockmap.assign(words, 0);
  int16_t* w = map.blockmap.data();
  w[0] = (int16_t)ox;
  w[1] = (int16_t)oy;
  w[2] = (int16_t)columns;
  w[3] = (int16_t)rows;
  // The shared empty list sits just after the offsets, and every empty block points to it by word
  // index.
  w[4 + n] = 0;
  w[5 + n] = -1;
  uint32_t at = n + 6;
  for (uint32_t i = 0; i < n; i++) {
    uint16_t* b = blocklist[i];
    if (b == nullptr) {
      w[4 + i] = (int16_t)(4 + n);
    } else {
      // Offsets are word indexes from the lump's start; they fit in 16 bits because words is at
      // most BLOCKMAP_MAX_WORDS.
      w[4 + i] = (int16_t)at;
      w[at++] = 0;
      for (uint32_t k = 0; k < b[0]; k++) w[at++] = (int16_t)b[2 + k];
      w[at++] = -1;
      free_mem(&blocklist[i], "block");
    }
    progress((int32_t)i + 1, (int32_t)n, x2, (short)(y + 9));
  }
  free_mem(&blocklist, "blocklist");
  // Noting the geometry key lets a later check tell whether this blockmap still matches the lines
  // and vertexes.
  blockmap_made_for = map_geometry_key();
  *failure = nullptr;
  return 1;
}

short generate_blockmap2(short y) {
  const char* failure = nullptr;
  if (build_blockmap(y, &failure)) return 1;
  error("%s", failure);
  return 0;
}

void generate_blockmap(void) {
  short top = 0, bottom = 0;
  build_shown.message("Generating Blockmap, please wait..\n\n\n\n", &top, &bottom);
  generate_blockmap2((short)(top + 20));
  build_shown.close();
}
