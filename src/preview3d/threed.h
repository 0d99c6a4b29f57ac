// The 3D preview: the map's walls in perspective, seen from a point that the
// user turns, moves and zooms by dragging with the mouse buttons.  Three
// pictures: a wire frame of every wall, the outlines of the walls that face
// the viewer, and those walls filled, drawn back to front.
//
// A panel is one flat vertical wall rectangle: a middle wall, or the step
// between two sectors' floors or ceilings.  The projection keeps the view
// origin (x_offset, y_offset, z_offset) at the screen's centre; the eye sits
// eyeDist map units behind it, and refOut / eyeDist is the magnification at
// the origin (1.0025 to the power scale3d).
#ifndef BRACKWEN_THREED_H
#define BRACKWEN_THREED_H

#include <cstdint>

struct panel_rec {
  int16_t x1, x2, y1, y2;   // map position of the wall's start and end
  int16_t z1, z2;           // bottom and top height (z1 may be the larger)
  int16_t nx, ny;           // a point behind the wall, for the facing test
  int32_t corners[4][2];    // screen positions of (1, z1), (1, z2), (2, z2), (2, z1)
  float near_key, far_key;  // the smaller and the larger end key of the filled picture
};

extern panel_rec* panelArray;  // "panel array", grown by PANEL_STEP panels
extern int32_t panelNum, panelMax;
enum { PANEL_STEP = 50 };

// ---- view state --------------------------------------------------------------------------
extern float x_offset, y_offset, z_offset;  // the view origin (z_offset lasts between previews)
extern double theta, phi;                   // turn and tilt, radians
extern double ctheta, stheta, cphi, sphi;
extern int32_t scale3d;  // zoom step
extern double refOut;
extern float vpDist, eyeDist;
extern double M[12];  // the projection: k*R, 0, k*U, 0, D, e
// 0 wire frame, 1 the faced pictures; in those, solid 1 fills, 0 outlines.
extern short render_mode, solid;
extern short display_origin;  // the axes through the origin are drawn
// The control each mouse button drives in the preview (lasts between
// previews).
enum { CONTROL_ROTATE = 1, CONTROL_POSITION = 2, CONTROL_ZOOM = 4 };
extern short left_func, right_func, mid_func;
extern int32_t vx, vy;  // the viewer's map position in the faced pictures

// The colours of the preview.
enum {
  THREED_COLOUR_WALL = 252,
  THREED_COLOUR_OUTLINE = 255,
  THREED_COLOUR_BAR = 236,
  THREED_COLOUR_BAR_TOP = 144,
  THREED_COLOUR_BAR_BOTTOM = 221,
  THREED_COLOUR_LABEL = 80,
  THREED_COLOUR_VALUE = 254,
  THREED_COLOUR_BUTTON = 255,
  THREED_COLOUR_X_AXIS = 96,
  THREED_COLOUR_Y_AXIS = 47,
  THREED_COLOUR_Z_AXIS = 80,
};
enum { THREED_BAR_BOTTOM = 41 };  // the control bar's last row

// The marked line list (word 0 the count, entries from word 2) that the
// preview shows instead of every line when it holds any; marking points it
// at its list's owning pointer.  Null: nothing is marked.
extern short** marked_lines;

// ---- operations --------------------------------------------------------------------------

// Runs the preview with the view origin at map (x, y) until Escape (or the
// demo viewer's cancel, CMD_DEMO_CANCEL), then redraws the map.  Returns the
// key that ended it.
short view_3d(short x, short y);

// The zoom step at which the preview starts for the map view's zoom step.
int32_t start_zoom(short map_scale);

// Fills the panel array from the map's lines (the marked ones when any are).
void build_panels(void);
void free_panels(void);

// The projection matrix from theta, phi, the eye's distance e and the view
// plane's v; Set3D does it for the preview's distances from scale3d.
void Set3DEye(double e, double v);
void Set3D(void);
// Projects a map point: out[0], out[1] the screen x and y.
void Transform3D(int32_t* out, double x, double y, double z);
void TransformPanel(panel_rec* p);
// Moves the view origin in the screen plane: along screen left (along) and
// screen up (up), in map units.
void reposition(double along, double up);

// 1 when the panel faces the viewer (vx, vy).
bool panel_faces_viewer(const panel_rec* p);
// 1 when Q stays in front of P in the filled picture (see render_solid).
short closest_panel(const panel_rec* p, const panel_rec* q);
// Sets vx, vy from the view.
void set_viewer(void);

void render_wireframe(void);
void render_solid(void);
void DrawAxes(void);
void MoveTo(int32_t x, int32_t y);
void LineTo(int32_t x, int32_t y);
// A pen line to the projection of a map point.
void DrawTo(double x, double y, double z);

// Gives `function` to the physical button (MB_LEFT, MB_RIGHT, MB_MIDDLE)
// alone held, the button that had it taking that button's old function:
// 1 when done, 0 for any other combination of buttons.
short new_button_function(short button, short function);
// The control bar across the top: the three controls with their values and
// the button under each.
void draw_control_bar(void);
void print_mb_func(short function, const char* name);

#endif
