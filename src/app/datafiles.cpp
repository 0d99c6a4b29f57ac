// The editor's data files: formats, limits and messages.
#include "app/datafiles.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "app/main.h"
#include "mapdata/memory.h"

// Parallel tables filled by load_item_list: entry i of each array describes the same thing type,
// for i below thing_max.
short thing_types[THING_TYPES_MAX];
short thing_shapes[THING_TYPES_MAX];
short thing_rad[THING_TYPES_MAX];
short thing_height[THING_TYPES_MAX];
short thing_dvalue[THING_TYPES_MAX];
char* thing_names[THING_TYPES_MAX];
short thing_max = 0;
short thing_name_size = 0;

// Parallel tables filled by load_linetypes; linetype_text_index of an entry is the linetype_text
// line where its text starts, and the entry just past linetype_max holds the terminator's index.
short linetypes[LINETYPES_MAX];
char linetype_code[LINETYPES_MAX][4];
uint8_t linetype_text_index[LINETYPES_MAX];
char* linetype_text[LINETYPES_MAX];
short linetype_max = 0;
short linetype_name_size = 0;

// Left at zero and null until load_shapes has read and checked the whole file.
uint16_t no_shapes = 0;
uint16_t* shp_offsets = nullptr;
uint8_t* shapes = nullptr;
uint16_t shapes_length = 0;

// Reads one line; false at the end of the file.  The line end (a DOS line
// end included) is removed, and a line longer than 79 characters keeps its
// first 79: the rest is not taken for a line of its own.
static bool read_text_line(FILE* f, std::string& line) {
  line.clear();
  int c;
  // Set by any character, so a line holding only a line end still counts as a line and only a true
  // end of file returns false.
  bool any = false;
  while ((c = fgetc(f)) != EOF) {
    any = true;
    if (c == '\n') break;
    line += (char)c;
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (line.size() > 79) line.resize(79);
  return any;
}

static void free_item_list(void) {
  // Frees the names of an earlier load, so load_item_list can be called again without leaking
  // them.
  for (short i = 0; i < thing_max; i++) free_mem(&thing_names[i], "thing_names");
  thing_max = 0;
  thing_name_size = 0;
}

void load_item_list(void) {
  printf("Reading Thing information tables (itemlist.bkw)...\n");
  free_item_list();
  FILE* f = open_prog_file("itemlist.bkw", "r");
  std::string line;
  while (read_text_line(f, line)) {
    // Checked before comments are skipped: once 130 entries are stored, any further line, even a
    // comment, is fatal.
    if (thing_max >= THING_TYPES_MAX) {
      fclose(f);
      fatal_error("Item list is too big");
    }
    if (line.empty() || line[0] == '*') continue;
    int type, shape, radius, height, dvalue, used = -1;
    // The five numbers must each be followed by a comma; %n then gives where the name starts. For
    // "3004,12,20,56,1,Zombie", used is 16 and the name is "Zombie". Without the fifth comma, used
    // stays -1.
    if (sscanf(line.c_str(), "%d,%d,%d,%d,%d,%n", &type, &shape, &radius, &height, &dvalue, &used) <
            5 ||
        used < 0) {
      fclose(f);
      fatal_error("Bad line in \"itemlist.bkw\": \"%s\"", line.c_str());
    }
    short i = thing_max;
    thing_types[i] = (short)type;
    thing_shapes[i] = (short)shape;
    thing_rad[i] = (short)radius;
    thing_height[i] = (short)height;
    thing_dvalue[i] = (short)dvalue;
    const char* name = line.c_str() + used;
    size_t len = strlen(name);
    thing_names[i] = nullptr;
    get_mem(&thing_names[i], (uint32_t)len + 1, "thing_names");
    memcpy(thing_names[i], name, len + 1);
    // The longest name seen, in characters.
    if ((short)len > thing_name_size) thing_name_size = (short)len;
    thing_max++;
  }
  fclose(f);
}

static short linetype_lines = 0;  // text lines stored

static void free_linetypes(void) {
  // Goes one past the stored lines to reach the terminator slot, which only gets its pointer
  // cleared.
  for (short i = 0; i <= linetype_lines && i < LINETYPES_MAX; i++) {
    if (linetype_text[i] == nullptr) continue;
    // The terminator line is a constant, not a heap block.
    if (i == linetype_lines) {
      linetype_text[i] = nullptr;
      continue;
    }
    // Each line is freed under the block name it was taken with: header lines begin with "$".
    free_mem(&linetype_text[i], linetype_text[i][0] == '$' ? "linetype_header" : "linetype_text");
  }
  linetype_max = 0;
  linetype_lines = 0;
  linetype_name_size = 0;
}

static void store_text_line(FILE* f, const char* text, const char* name) {
  if (linetype_lines >= LINETYPES_MAX) {
    fclose(f);
    fatal_error("Linetype text list is too big");
  }
  size_t len = strlen(text);
  char* p = nullptr;
  get_mem(&p, (uint32_t)len + 1, name);
  memcpy(p, text, len + 1);
  // Grows linetype_lines by one per call.
  linetype_text[linetype_lines++] = p;
}

void load_linetypes(void) {
  static char terminator[] = "'";
  printf("Reading linetypes list (linetype.bkw)...\n");
  free_linetypes();
  FILE* f = open_prog_file("linetype.bkw", "r");
  std::string line;
  short block = 0;        // first text line of the current description block
  // While it is true, further description lines join the current block instead of starting a new
  // one.
  bool in_block = false;  // a description line came since the last entry
  while (read_text_line(f, line)) {
    if (linetype_max >= LINETYPES_MAX) {
      fclose(f);
      fatal_error("Linetype list is too big");
    }
    if (line.empty() || line[0] == '*') continue;
    if (line[0] == '$') {
      short index = linetype_lines;
      store_text_line(f, line.c_str(), "linetype_header");
      linetypes[linetype_max] = LINETYPE_HEADER;
      memset(linetype_code[linetype_max], 0, 4);
      // A header entry points at its own "$" line.
      linetype_text_index[linetype_max] = (uint8_t)index;
      linetype_max++;
    } else if (line[0] == '\'' || line[0] == ';') {
      if (!in_block) {
        // The first line of a block keeps its leading "'" or ";"; following lines drop that
        // character.
        block = linetype_lines;
        store_text_line(f, line.c_str(), "linetype_text");
        in_block = true;
      } else {
        store_text_line(f, line.c_str() + 1, "linetype_text");
      }
      // The width counts the text without its one-character marker.
      if ((short)line.size() - 1 > linetype_name_size)
        linetype_name_size = (short)(line.size() - 1);
    } else {
      char* end = nullptr;
      long number = strtol(line.c_str(), &end, 10);
      if (end == line.c_str()) {
        fclose(f);
        fatal_error("Bad line in \"linetype.bkw\": \"%s\"", line.c_str());
      }
      linetypes[linetype_max] = (short)number;
      memset(linetype_code[linetype_max], 0, 4);
      const char* comma = strchr(end, ',');
      // Up to four characters after the first comma, not terminated: "62,WR1S" gives code "WR1S".
      // Any leading blanks of the number are skipped by strtol.
      if (comma != nullptr) strncpy(linetype_code[linetype_max], comma + 1, 4);
      // Every number gets the most recent description block, so numbers with no text between them
      // share one block.
      linetype_text_index[linetype_max] = (uint8_t)block;
      linetype_max++;
      in_block = false;
    }
  }
  fclose(f);
  // The loop tests the entry count only before each line, and the two writes below index one past
  // the last entry and the last text line.
  if (linetype_max >= LINETYPES_MAX) fatal_error("Linetype list is too big");
  if (linetype_lines >= LINETYPES_MAX) fatal_error("Linetype text list is too big");
  linetype_text_index[linetype_max] = (uint8_t)linetype_lines;
  // A constant "'", shaped like the first line of one more block.
  linetype_text[linetype_lines] = terminator;
}

// Little-endian: the low byte comes first.
static uint16_t read16(const uint8_t* p) { return (uint16_t)(p[0] | (p[1] << 8)); }

void load_shapes(void) {
  printf("Loading shape tables (shapes.bkw)...\n");
  if (shp_offsets) free_mem(&shp_offsets, "shp_offsets");
  if (shapes) free_mem(&shapes, "shapes");
  no_shapes = 0;
  shapes_length = 0;
  FILE* f = open_prog_file("shapes.bkw", "rb");
  uint8_t head[4];
  bool ok = fread(head, 1, 4, f) == 4;
  uint16_t count = ok ? read16(head) : 0;
  uint16_t length = ok ? read16(head + 2) : 0;
  if (ok) {
    // The offset table gets one spare entry and the image data four spare bytes.
    get_mem(&shp_offsets, 2u * count + 2, "shp_offsets");
    get_mem(&shapes, (uint32_t)length + 4, "shapes");
    for (uint16_t i = 0; ok && i < count; i++) {
      uint8_t b[2];
      ok = fread(b, 1, 2, f) == 2;
      shp_offsets[i] = ok ? read16(b) : 0;
    }
    ok = ok && fread(shapes, 1, length, f) == length;
    // Every image must lie whole inside the data: a short or damaged file is
    // reported here rather than read past when a shape is drawn.
    for (uint16_t i = 0; ok && i < count; i++) {
      uint32_t at = shp_offsets[i];
      if (at + 4 > length) {
        ok = false;
        break;
      }
      // Width and height are stored minus one: w 7 and h 3 at offset 100 need 100 + 4 + 8 * 4 =
      // 136 bytes of data.
      int w = (int16_t)read16(shapes + at), h = (int16_t)read16(shapes + at + 2);
      ok = w >= 0 && h >= 0 && w <= 255 && h <= 255 &&
           at + 4 + (uint32_t)(w + 1) * (uint32_t)(h + 1) <= length;
    }
  }
  fclose(f);
  if (!ok) fatal_error("file \"shapes.bkw\" is corrupt");
  // The shapes become usable only here, so shape_image refuses every number until a load has
  // succeeded.
  no_shapes = count;
  shapes_length = length;
}

const uint8_t* shape_image(int n) {
  if (n < 0 || n >= no_shapes) fatal_error("shape # out of bounds");
  return shapes + shp_offsets[n];
}

void load_color_table(void) {
  printf("Loading Doom-to-Brackwen color convertion table (coltable.bkw)...\n");
  FILE* f = open_prog_file("coltable.bkw", "rb");
  // doom_color must get exactly 256 bytes; a shorter file is fatal.
  size_t n = fread(doom_color, 1, 256, f);
  fclose(f);
  if (n != 256) fatal_error("file \"coltable.bkw\" is corrupt");
}

void load_data_files(void) {
  // Each loader prints its own progress line, so start-up shows them in this order.
  load_item_list();
  load_linetypes();
  load_shapes();
  load_color_table();
}
