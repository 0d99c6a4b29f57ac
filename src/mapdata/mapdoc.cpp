// The map document's records and their conversion to and from lump bytes.
#include "mapdata/mapdoc.h"

#include <cstring>

// The map being edited and the clipboard, both empty until loaded or filled; the clipboard uses
// the same record arrays, so these conversions serve it too.
map_doc map;
map_doc clipboard;

// ---- little-endian fields -------------------------------------------------

int16_t get_le16(const uint8_t* p) { return (int16_t)(uint16_t)(p[0] | (p[1] << 8)); }

// The value goes through uint16_t so the shifts work on its bit pattern: -1 is stored as FF FF,
// and get_le16 reads it back as -1.
void put_le16(uint8_t* p, int16_t v) {
  uint16_t u = (uint16_t)v;
  p[0] = (uint8_t)(u & 0xFF);
  p[1] = (uint8_t)(u >> 8);
}

// Reads the two bytes unsigned (0 to 65535). 0xFFFF becomes -1 only when may_be_none is set;
// otherwise it reads as 65535, a real index.
int32_t get_index16(const uint8_t* p, bool may_be_none) {
  int32_t v = (int32_t)(p[0] | (p[1] << 8));
  return may_be_none && v == 0xFFFF ? -1 : v;
}

// Keeps the low 16 bits, so -1 is written as FF FF.
void put_index16(uint8_t* p, int32_t v) {
  p[0] = (uint8_t)(v & 0xFF);
  p[1] = (uint8_t)((v >> 8) & 0xFF);
}

// Each byte is widened to uint32_t before shifting, so p[3] << 24 cannot overflow a signed int
// when the top bit is set.
uint32_t get_le32(const uint8_t* p) {
  return (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24);
}

void put_le32(uint8_t* p, uint32_t v) {
  p[0] = (uint8_t)(v & 0xFF);
  p[1] = (uint8_t)((v >> 8) & 0xFF);
  p[2] = (uint8_t)((v >> 16) & 0xFF);
  p[3] = (uint8_t)(v >> 24);
}

// Records made only of 16-bit fields convert field by field in order.
static void words_from_bytes(int16_t* w, int n, const uint8_t* b) {
  for (int i = 0; i < n; i++) w[i] = get_le16(b + 2 * i);
}
static void words_to_bytes(const int16_t* w, int n, uint8_t* b) {
  for (int i = 0; i < n; i++) put_le16(b + 2 * i, w[i]);
}

void thing_from_bytes(thing_rec* r, const uint8_t* b) {
  r->x = get_le16(b);
  r->y = get_le16(b + 2);
  r->angle = get_le16(b + 4);
  r->type = get_le16(b + 6);
  r->flags = get_le16(b + 8);
}
void thing_to_bytes(const thing_rec* r, uint8_t* b) {
  put_le16(b, r->x);
  put_le16(b + 2, r->y);
  put_le16(b + 4, r->angle);
  put_le16(b + 6, r->type);
  put_le16(b + 8, r->flags);
}

void vertex_from_bytes(vertex_rec* r, const uint8_t* b) {
  r->x = get_le16(b);
  r->y = get_le16(b + 2);
}
void vertex_to_bytes(const vertex_rec* r, uint8_t* b) {
  put_le16(b, r->x);
  put_le16(b + 2, r->y);
}

// The record is zeroed first so its filler bytes hold zero, because the arrays are compared byte
// by byte. A vertex index cannot be none, so 0xFFFF reads as 65535.
void linedef_from_bytes(linedef_rec* r, const uint8_t* b) {
  *r = linedef_rec{};
  r->vertex1 = get_index16(b, false);
  r->vertex2 = get_index16(b + 2, false);
  r->attrib = get_le16(b + 4);
  r->type = get_le16(b + 6);
  r->trig = get_le16(b + 8);
  r->sd1 = get_index16(b + 10, true);
  r->sd2 = get_index16(b + 12, true);
}
void linedef_to_bytes(const linedef_rec* r, uint8_t* b) {
  put_index16(b, r->vertex1);
  put_index16(b + 2, r->vertex2);
  put_le16(b + 4, r->attrib);
  put_le16(b + 6, r->type);
  put_le16(b + 8, r->trig);
  put_index16(b + 10, r->sd1);
  put_index16(b + 12, r->sd2);
}

// Texture names are copied as 8 raw bytes with no terminator added. The sector index at offset 28
// ends the 30-byte lump record, while the record in memory is 32 bytes.
void sidedef_from_bytes(sidedef_rec* r, const uint8_t* b) {
  r->xoffset = get_le16(b);
  r->yoffset = get_le16(b + 2);
  memcpy(r->upper, b + 4, 8);
  memcpy(r->lower, b + 12, 8);
  memcpy(r->middle, b + 20, 8);
  r->sector = get_index16(b + 28, true);
}
void sidedef_to_bytes(const sidedef_rec* r, uint8_t* b) {
  put_le16(b, r->xoffset);
  put_le16(b + 2, r->yoffset);
  memcpy(b + 4, r->upper, 8);
  memcpy(b + 12, r->lower, 8);
  memcpy(b + 20, r->middle, 8);
  put_index16(b + 28, r->sector);
}

void sector_from_bytes(sector_rec* r, const uint8_t* b) {
  r->floorz = get_le16(b);
  r->ceilingz = get_le16(b + 2);
  memcpy(r->floor_name, b + 4, 8);
  memcpy(r->ceiling_name, b + 12, 8);
  r->light = get_le16(b + 20);
  r->type = get_le16(b + 22);
  r->trig = get_le16(b + 24);
}
void sector_to_bytes(const sector_rec* r, uint8_t* b) {
  put_le16(b, r->floorz);
  put_le16(b + 2, r->ceilingz);
  memcpy(b + 4, r->floor_name, 8);
  memcpy(b + 12, r->ceiling_name, 8);
  put_le16(b + 20, r->light);
  put_le16(b + 22, r->type);
  put_le16(b + 24, r->trig);
}

// The six words are in lump order, which is also the field order of seg_rec, so the brace list
// fills vertex1 through offset.
void seg_from_bytes(seg_rec* r, const uint8_t* b) {
  int16_t w[6];
  words_from_bytes(w, 6, b);
  *r = {w[0], w[1], w[2], w[3], w[4], w[5]};
}
void seg_to_bytes(const seg_rec* r, uint8_t* b) {
  const int16_t w[6] = {r->vertex1, r->vertex2, r->angle, r->linedef, r->side, r->offset};
  words_to_bytes(w, 6, b);
}

void ssector_from_bytes(ssector_rec* r, const uint8_t* b) {
  r->count = get_le16(b);
  r->first = get_le16(b + 2);
}
void ssector_to_bytes(const ssector_rec* r, uint8_t* b) {
  put_le16(b, r->count);
  put_le16(b + 2, r->first);
}

// Fourteen words make the 28-byte record: the partition, then four right-box words, four left-box
// words, then the two children.
void node_from_bytes(node_rec* r, const uint8_t* b) {
  int16_t w[14];
  words_from_bytes(w, 14, b);
  r->x = w[0];
  r->y = w[1];
  r->dx = w[2];
  r->dy = w[3];
  for (int i = 0; i < 4; i++) {
    r->right_box[i] = w[4 + i];
    r->left_box[i] = w[8 + i];
  }
  // The children are cast to uint16_t so bit 15, the subsector flag, stays a plain bit instead of
  // a sign.
  r->right_child = (uint16_t)w[12];
  r->left_child = (uint16_t)w[13];
}
void node_to_bytes(const node_rec* r, uint8_t* b) {
  // The fields not listed start at zero. The loop then fills the two boxes before the whole array
  // is written out.
  int16_t w[14] = {r->x, r->y, r->dx, r->dy};
  for (int i = 0; i < 4; i++) {
    w[4 + i] = r->right_box[i];
    w[8 + i] = r->left_box[i];
  }
  w[12] = (int16_t)r->right_child;
  w[13] = (int16_t)r->left_child;
  words_to_bytes(w, 14, b);
}

// True only for a field that is exactly "-" followed by a NUL. A name such as "-A" is a real name.
bool no_texture(const char* field) { return field[0] == '-' && field[1] == 0; }

void set_texture(char* field, const char* name) {
  int i = 0;
  // Copies up to the first NUL or 8 characters, then pads the rest with NULs. "STEP6" fills 5
  // bytes plus 3 NULs; an 8-character name gets no terminator.
  for (; i < 8 && name[i] != 0; i++) field[i] = name[i];
  for (; i < 8; i++) field[i] = 0;
}
