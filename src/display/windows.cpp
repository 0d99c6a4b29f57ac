// Window text.
#include "display/windows.h"

#include "display/graphics.h"
#include "platform/raster.h"

short text_color = 255;
short grey = 128;

void text(short x, short y, const char* string) {
  int w = gr_textwidth(string), h = gr_textheight(string);
  int tx = x < 0 ? x + maxx - w + 1 : x;
  int ty = y < 0 ? y + maxy - h + 1 : y;
  int left = tx > 0 ? tx - 1 : tx, top = ty > 0 ? ty - 1 : ty;
  int right = tx + w > maxx ? maxx : tx + w, bottom = ty + h > maxy ? maxy : ty + h;
  gr_bar(left, top, right, bottom);
  int saved = gr_getcolor();
  gr_setcolor(text_color);
  gr_outtextxy(tx, ty, string);
  gr_setcolor(saved);
}
