// Wall textures and flats on screen, and the patch cache behind them.
#include "textures/texdraw.h"

#include <cstring>

#include "mapdata/memory.h"
#include "platform/errors.h"
#include "platform/raster.h"
#include "textures/textures.h"
#include "wad/wad.h"

// Starts at 1, so by default each finished or abandoned wall texture gives back the least recently
// used cached patch.
short no_tx_draw = 1;
uint8_t doom_color[256];
// Both ends are -1 together when the list is empty; a patch is linked only while it holds an
// image, from use_patch's load until free_patch drops it.
short first_patch = -1, last_patch = -1;
uint32_t texture_steps = 0;
void (*texture_draw_begin_hook)(void) = nullptr;
void (*texture_draw_end_hook)(void) = nullptr;

// The texture being composed: the step (-1 idle), its record and its image.
static short tx_step = -1;
static texture_rec* tx_rec = nullptr;
static uint8_t* tx_image = nullptr;

// The allocator gives memory back through the cache when it runs short.
static short release_one_patch(void) { return free_patch() == 0 ? 1 : 0; }
// Set during static initialisation, before main runs; release_one_patch returns 1 while it freed a
// patch and 0 once the cache is empty, so a caller can loop on the hook to drain the cache.
static const bool patch_hook_set = [] {
  free_patch_hook = release_one_patch;
  return true;
}();

// ---- the patch cache ------------------------------------------------------

static void unlink_patch(short p) {
  // Precondition: p is linked; an unlinked record has prev and next -1 and would reset both list
  // ends.
  pname_rec& r = ptable[p];
  if (r.prev != -1)
    ptable[r.prev].next = r.next;
  else
    first_patch = r.next;
  if (r.next != -1)
    ptable[r.next].prev = r.prev;
  else
    last_patch = r.prev;
  // Leaves the record marked as unlinked for the next append_patch.
  r.prev = r.next = -1;
}

// Precondition: p is not already linked, or the list would gain a cycle.
static void append_patch(short p) {
  pname_rec& r = ptable[p];
  r.prev = last_patch;
  r.next = -1;
  if (last_patch != -1)
    ptable[last_patch].next = p;
  else
    first_patch = p;
  last_patch = p;
}

// Takes the least recently used end; the ptable record keeps its name, so use_patch reloads the
// lump on its next use.
short free_patch(void) {
  if (first_patch == -1) return -1;
  short p = first_patch;
  unlink_patch(p);
  if (ptable[p].image != nullptr) free_mem(&ptable[p].image, "texture patch");
  ptable[p].image_size = 0;
  return 0;
}

short cached_patches(void) {
  short n = 0;
  for (short p = first_patch; p != -1; p = ptable[p].next) n++;
  return n;
}

// ---- finding and reading patches --------------------------------------------

// The size of a lump at `offset`, cut to what the file open in fp holds.
static uint32_t seek_lump(uint32_t offset, uint32_t size) {
  // A lump cut by the file end is shortened: file 1000 bytes, offset 900, size 200 gives 100; an
  // offset at or past the end gives 0, which callers treat as nothing to read.
  if (offset >= wad_file_size) return 0;
  if (size > wad_file_size - offset) size = (uint32_t)(wad_file_size - offset);
  if (fseek(fp, (long)offset, SEEK_SET) != 0) return 0;
  return size;
}

uint32_t position_to_patch(const char* name) {
  // The edited PWAD is searched first, so a patch it replaces wins over the IWAD's.
  if (editing_pwad && pwad_dir != nullptr) {
    for (uint32_t i = 0; i < pwad_dir_size; i++) {
      if (!name_equal(pwad_dir[i].name, name)) continue;
      if (pwad == nullptr || !open_wad_file(pwad, "rb")) fatal_error("Cannot open PWAD file!");
      return seek_lump(pwad_dir[i].offset, pwad_dir[i].size);
    }
  }
  bool doom2 = mission < 0;
  for (uint32_t i = 0; i < patch_max; i++) {
    const patch_entry& e = patch_list[i];
    if (!name_equal(e.name, name)) continue;
    uint32_t offset = doom2 ? e.doom2_offset : e.doom_offset;
    // Leaves the loop for the general search below instead of reading from the wrong IWAD.
    if (offset == 0) break;  // not in this game's IWAD
    const char* file = doom2 ? iwad2 : iwad;
    if (file == nullptr || !open_wad_file(file, "rb")) fatal_error("Cannot open IWAD file!");
    return seek_lump(offset, doom2 ? e.doom2_size : e.doom_size);
  }
  // When found, entry_ptr and entry_len hold the lump's position and length.
  if (open_wad_seekto("rb", name) != 0) {
    close_wad();
    fatal_error("Texture patch \"%.8s\" couldn't be found in the IWAD or PWAD", name);
  }
  return seek_lump(entry_ptr, entry_len);
}

// Patch `p` in the cache, at its most recently used end; null when its
// lump holds no picture.
static const uint8_t* use_patch(short p) {
  pname_rec& r = ptable[p];
  if (r.image != nullptr) {
    // A cache hit moves the patch to the most recently used end unless it is already there.
    if (last_patch != p) {
      unlink_patch(p);
      append_patch(p);
    }
    return r.image;
  }
  uint32_t size = position_to_patch(r.name);
  // Fewer than 8 bytes cannot hold a picture header; the patch stays uncached and is looked up
  // again on its next use.
  if (size < 8) {
    close_wad();
    return nullptr;
  }
  // The allocation may give back other cached patches; this one is not in
  // the list yet.
  get_mem(&r.image, size, "texture patch");
  // A failed read leaves zeros, which buffer_pic reads as zero columns and draws nothing from.
  if (far_read(r.image, size) != 0) memset(r.image, 0, size);
  close_wad();
  r.image_size = size;
  append_patch(p);
  return r.image;
}

// ---- pictures and images ----------------------------------------------------

void buffer_pic(uint8_t* pixels, short width, short height, short x, short y,
                const uint8_t* picture, uint32_t size) {
  // A picture starts with an 8-byte header whose first 16-bit value is its column count, followed
  // by one 32-bit offset per column.
  if (size < 8 || width <= 0 || height <= 0) return;
  int columns = get_le16(picture);
  if (columns <= 0) return;
  // Keeps only offsets that fit: size 40 allows (40 - 8) / 4 = 8 columns.
  if ((uint32_t)columns > (size - 8) / 4) columns = (int)((size - 8) / 4);
  for (int c = 0; c < columns; c++) {
    int tx = x + c;
    if (tx < 0 || tx >= width) continue;
    uint32_t off = get_le32(picture + 8 + 4 * c);
    // A post is top row, length, one pad byte, length pixels and one more pad byte; a top of 255
    // ends the column.
    while (off < size && picture[off] != 255) {
      if (size - off < 3) break;
      int top = picture[off];
      int length = picture[off + 1];
      uint32_t data = off + 3;
      int available = (int)(size - data < (uint32_t)length ? size - data : (uint32_t)length);
      int ty = y + top;
      int skip = 0;
      // A post starting above the image loses its first rows: y -5 and top 2 give ty -3, so 3
      // pixels are skipped and copying starts at row 0.
      if (ty < 0) {
        skip = -ty;
        ty = 0;
      }
      if (ty < height && skip < available) {
        int n = available - skip;
        if (n > height - ty) n = height - ty;
        const uint8_t* src = picture + data + skip;
        uint8_t* dst = pixels + (size_t)ty * width + tx;
        for (int i = 0; i < n; i++) dst[(size_t)i * width] = src[i];
      }
      // Steps by the stated length even when fewer bytes were available; the off < size test then
      // ends the column.
      off = data + (uint32_t)length + 1;
    }
  }
}

static void begin_drawing(void) {
  if (texture_draw_begin_hook != nullptr) texture_draw_begin_hook();
}
static void end_drawing(void) {
  if (texture_draw_end_hook != nullptr) texture_draw_end_hook();
}

void draw_textr(const uint8_t* image, short x, short y, short w, short h) {
  if (h <= 0 || w <= 0) return;
  // Stored sizes are size - 1.
  int iw = get_le16(image) + 1, ih = get_le16(image + 2) + 1;
  if (iw <= 0 || ih <= 0) return;
  begin_drawing();
  int rows = h < ih ? h : ih;
  // w 150 and iw 64 give 2 whole copies and a 22-column rest; whole copies are drawn straight from
  // the image only when all of its rows fit.
  int whole = w / iw, rest = w % iw;
  if (rows == ih) {
    for (int i = 0; i < whole; i++) gr_putimage(x + i * iw, y, image);
  }
  if (rest != 0 || rows < ih) {
    // A cut copy: the first `rest` columns, or whole columns cut to `rows`.
    int cw = rows < ih ? iw : rest;
    uint8_t* cut = nullptr;
    get_mem(&cut, 4 + (uint32_t)cw * rows, "cropped texture image buffer");
    put_le16(cut, (int16_t)(cw - 1));
    put_le16(cut + 2, (int16_t)(rows - 1));
    for (int r = 0; r < rows; r++) memcpy(cut + 4 + (size_t)r * cw, image + 4 + (size_t)r * iw, cw);
    if (rows < ih) {
      for (int i = 0; i < whole; i++) gr_putimage(x + i * iw, y, cut);
      if (rest != 0) {
        // The last, narrower piece out of the same rows.
        for (int r = 0; r < rows; r++)
          memmove(cut + 4 + (size_t)r * rest, cut + 4 + (size_t)r * cw, rest);
        put_le16(cut, (int16_t)(rest - 1));
        gr_putimage(x + whole * iw, y, cut);
      }
    } else {
      gr_putimage(x + whole * iw, y, cut);
    }
    free_mem(&cut, "cropped texture image buffer");
  }
  // The fill covers the box below the image in the current fill settings.
  if (h > ih) gr_bar(x, y + ih, x + w - 1, y + h - 1);
  end_drawing();
}

// ---- wall textures ------------------------------------------------------------

static void reset_composer(void) {
  if (tx_image != nullptr) free_mem(&tx_image, "texture image buffer");
  tx_rec = nullptr;
  tx_step = -1;
}

void reset_texture_composer(void) { reset_composer(); }

// A texture with n patches takes n + 2 calls: one allocates the blank image, one places each
// patch, and the last converts and draws, returning 1.
short draw_wall_texture(short x, short y, short w, short h, short, short, const char* name) {
  if (name == nullptr || no_tx_draw == 2) {
    reset_composer();
    if (no_tx_draw == 1) free_patch();
    return 1;
  }
  // A different name abandons the half-composed texture and starts over.
  if (tx_step >= 0 && !name_equal(tx_rec->name, name)) reset_composer();
  if (tx_step < 0) {
    texture_rec* t = find_texture(name);
    if (t == nullptr || t->width <= 0 || t->height <= 0) return 1;
    uint32_t pixels = (uint32_t)t->width * (uint32_t)t->height;
    get_mem(&tx_image, 4 + pixels, "texture image buffer");
    put_le16(tx_image, (int16_t)(t->width - 1));
    put_le16(tx_image + 2, (int16_t)(t->height - 1));
    // Pixels no patch covers stay index 0 and go through doom_color like the rest.
    memset(tx_image + 4, 0, pixels);
    tx_rec = t;
    tx_step = 0;
    return 0;
  }
  if (tx_step < tx_rec->patch_count) {
    // Each placement is three shorts: x origin, y origin and the PNAMES index.
    const int16_t* placement = tx_rec->patches + 3 * tx_step;
    int p = placement[2];
    if (p < 0 || p >= pnames_max)
      fatal_error("Illegal pnames index %d for wall texture \"%.8s\"", p, tx_rec->name);
    const uint8_t* picture = use_patch((short)p);
    // The allocation inside use_patch may evict other cached patches but not this one, which is
    // appended after it.
    if (picture != nullptr)
      buffer_pic(tx_image + 4, tx_rec->width, tx_rec->height, placement[0], placement[1], picture,
                 ptable[p].image_size);
    tx_step++;
    texture_steps++;
    return 0;
  }
  uint32_t pixels = (uint32_t)tx_rec->width * (uint32_t)tx_rec->height;
  // Patches are composed in game palette indexes and converted once at the end.
  for (uint32_t i = 0; i < pixels; i++) tx_image[4 + i] = doom_color[tx_image[4 + i]];
  draw_textr(tx_image, x, y, w, h);
  reset_composer();
  if (no_tx_draw == 1) free_patch();
  return 1;
}

// ---- flats ----------------------------------------------------------------------

void draw_fc_texture(short x, short y, short w, short h, short flat) {
  if (flat < 0 || flat >= fc_textr_max) return;
  bool doom2 = mission < 0;
  uint32_t offset = doom2 ? fc_textures[flat].doom2_offset : fc_textures[flat].doom_offset;
  // A flat absent from the current game's IWAD draws nothing.
  if (offset == 0) return;
  const char* file = doom2 ? iwad2 : iwad;
  if (file == nullptr || !open_wad_file(file, "rb")) fatal_error("Cannot open IWAD file!");
  uint8_t* image = nullptr;
  get_mem(&image, 4 + 4096, "texture image buffer");
  put_le16(image, 63);
  put_le16(image + 2, 63);
  // A flat is 64 x 64 bytes; a short lump leaves the rest zero, and a failed read zeros it all.
  uint32_t n = seek_lump(offset, 4096);
  memset(image + 4, 0, 4096);
  if (n > 0 && fread(image + 4, 1, n, fp) != n) memset(image + 4, 0, 4096);
  close_wad();
  for (int i = 0; i < 4096; i++) image[4 + i] = doom_color[image[4 + i]];
  // Draws 64-row bands: h 150 gives calls of height 150, 86 and 22 at y, y + 64 and y + 128; the
  // fill drawn below the first two bands is drawn over by the next.
  for (int n_rows = h; n_rows > 0; n_rows -= 64, y = (short)(y + 64))
    draw_textr(image, x, y, w, (short)n_rows);
  free_mem(&image, "texture image buffer");
}

// The frame is drawn in copy mode whatever the current write mode, and the previous colour and
// mode are put back.
void box_textr(short x, short y, short colour) {
  begin_drawing();
  int saved = gr_getcolor();
  gr_setcolor(colour);
  int mode = gr_getwritemode();
  gr_setwritemode(COPY_PUT);
  gr_rectangle(x - 19, y - 19, x + 18, y + 18);
  gr_setwritemode(mode);
  gr_setcolor(saved);
  end_drawing();
}
