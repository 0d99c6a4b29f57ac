// A look at the editor's window from outside, on an X display (Xvfb in the
// desktop smoke test and the launch-time script):
//
//   desktop_probe launch [--watch MS] [--log FILE] PROGRAM [ARGS...]
//       starts PROGRAM (its output going to FILE, or nowhere) and watches
//       the display: when its "Brackwen" window was mapped, when its first
//       frame showed (the menu bar drawn), and how many "Brackwen" windows
//       were mapped until MS milliseconds (default 1000) after that first
//       frame.  Prints "pid", "window", "mapped_ms", "first_frame_ms" and
//       "windows" lines, and "cpu_ms" and "runqueue_ms": the time the
//       program had spent on a processor, and waiting for one, when its
//       first frame showed.  The program keeps running.
//   desktop_probe picture WINDOW WIDTH HEIGHT [FILE.ppm]
//       reads the window's pixels: the editor's picture of a WIDTH x HEIGHT
//       screen within it, its whole-number factor, the editor's own pointer
//       (found in an empty map area beside the cross-hair and the
//       information box) and the host
//       pointer.  Prints "window", "picture", "factor", "pointer" and "host"
//       lines in window pixels; the pixels go to FILE.ppm when given.
//   desktop_probe size WINDOW W H
//       asks for the window to be resized to W x H, as a user dragging its
//       edge would.
//
// Exit status 0, or 2 when the display cannot be opened or nothing was found.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

Display* dpy = nullptr;

int ignore_errors(Display*, XErrorEvent*) { return 0; }

double now_ms() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

std::string window_name(Window w) {
  std::string name;
  char* n = nullptr;
  if (XFetchName(dpy, w, &n) && n != nullptr) {
    name = n;
    XFree(n);
  }
  return name;
}

// The editor's window: titled "Brackwen", or "Brackwen - FILE - MAP" with
// "* " in front while the map has unsaved changes.
bool editor_window(Window w) {
  std::string name = window_name(w);
  if (name.compare(0, 2, "* ") == 0) name.erase(0, 2);
  return name == "Brackwen" || name.compare(0, 11, "Brackwen - ") == 0;
}

struct pixels {
  int w = 0, h = 0;
  std::vector<unsigned> rgb;  // 0xRRGGBB, row by row
  unsigned at(int x, int y) const { return rgb[(size_t)y * w + x]; }
};

// The window's pixels from (x, y), w x h; false when they cannot be read
// (the window is gone or not viewable).
bool grab(Window win, int x, int y, int w, int h, pixels* out) {
  XImage* img = XGetImage(dpy, win, x, y, (unsigned)w, (unsigned)h, AllPlanes, ZPixmap);
  if (img == nullptr) return false;
  out->w = w;
  out->h = h;
  out->rgb.assign((size_t)w * h, 0);
  bool direct = img->bits_per_pixel == 32 && img->red_mask == 0xFF0000 &&
                img->green_mask == 0xFF00 && img->blue_mask == 0xFF && img->byte_order == LSBFirst;
  for (int j = 0; j < h; j++) {
    const uint32_t* row =
        reinterpret_cast<const uint32_t*>(img->data + (size_t)j * img->bytes_per_line);
    for (int i = 0; i < w; i++)
      out->rgb[(size_t)j * w + i] = (direct ? row[i] : (unsigned)XGetPixel(img, i, j)) & 0xFFFFFF;
  }
  XDestroyImage(img);
  return true;
}

bool window_size(Window win, int* w, int* h) {
  XWindowAttributes a;
  *w = *h = 0;
  if (!XGetWindowAttributes(dpy, win, &a)) return false;
  *w = a.width;
  *h = a.height;
  return a.map_state == IsViewable;
}

// The first frame has shown when the top rows of the window (the menu bar
// of a picture that fills it) are mostly not black.
bool first_frame_shown(Window win) {
  int w, h;
  if (!window_size(win, &w, &h) || w < 8 || h < 80) return false;
  pixels p;
  if (!grab(win, 0, h / 80, w, 1, &p)) return false;
  int lit = 0;
  for (unsigned c : p.rgb) lit += c != 0;
  return lit > w / 2;
}

// The time the process has spent on a processor and waiting for one, in
// milliseconds, summed over its threads (/proc/PID/task/*/schedstat).
void scheduler_times(pid_t pid, double* cpu, double* wait) {
  *cpu = *wait = -1;
  std::string dir = "/proc/" + std::to_string(pid) + "/task";
  DIR* d = opendir(dir.c_str());
  if (d == nullptr) return;
  double on = 0, queued = 0;
  while (dirent* e = readdir(d)) {
    if (e->d_name[0] == '.') continue;
    FILE* f = fopen((dir + "/" + e->d_name + "/schedstat").c_str(), "r");
    if (f == nullptr) continue;
    unsigned long long a = 0, b = 0;
    if (fscanf(f, "%llu %llu", &a, &b) == 2) {
      on += a / 1e6;
      queued += b / 1e6;
    }
    fclose(f);
  }
  closedir(d);
  *cpu = on;
  *wait = queued;
}

// A viewable window named "Brackwen" under `w` (two levels down, where a
// window manager's frame holds it), or 0.
Window find_viewable(Window w, int depth) {
  Window root, parent, *children = nullptr;
  unsigned n = 0;
  if (!XQueryTree(dpy, w, &root, &parent, &children, &n)) return 0;
  Window found = 0;
  for (unsigned i = 0; i < n && found == 0; i++) {
    int cw, ch;
    if (editor_window(children[i]) && window_size(children[i], &cw, &ch))
      found = children[i];
    else if (depth < 2)
      found = find_viewable(children[i], depth + 1);
  }
  if (children != nullptr) XFree(children);
  return found;
}

int launch(int argc, char** argv) {
  double watch = 1000;
  const char* log = "/dev/null";
  int i = 0;
  while (i + 1 < argc && argv[i][0] == '-') {
    if (strcmp(argv[i], "--watch") == 0) watch = atof(argv[i + 1]);
    if (strcmp(argv[i], "--log") == 0) log = argv[i + 1];
    i += 2;
  }
  if (i >= argc) {
    fprintf(stderr, "launch: no program\n");
    return 2;
  }
  Window root = DefaultRootWindow(dpy);
  XSelectInput(dpy, root, SubstructureNotifyMask);
  XSync(dpy, False);
  double t0 = now_ms();
  pid_t pid = fork();
  if (pid == 0) {
    int fd = open(log, O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (fd >= 0) {
      dup2(fd, 1);
      dup2(fd, 2);
      close(fd);
    }
    execvp(argv[i], argv + i);
    _exit(127);
  }
  printf("pid %d\n", (int)pid);
  fflush(stdout);

  std::set<Window> mapped;  // "Brackwen" windows mapped so far
  Window shown = 0;
  double mapped_at = -1, frame_at = -1, cpu = -1, queued = -1, next_scan = 100;
  for (;;) {
    while (XPending(dpy)) {
      XEvent e;
      XNextEvent(dpy, &e);
      if (e.type == CreateNotify) {
        // Watch every new top-level window: its own map events reach us
        // even after a window manager has put it into a frame, and a
        // frame's tell of the window put into it.
        XSelectInput(dpy, e.xcreatewindow.window, StructureNotifyMask | SubstructureNotifyMask);
      } else if (e.type == MapNotify) {
        Window w = e.xmap.window;
        if (editor_window(w) && mapped.insert(w).second) {
          printf("map 0x%lx %.0f\n", (unsigned long)w, now_ms() - t0);
          if (shown == 0) {
            mapped_at = now_ms() - t0;
            shown = w;
          }
        }
      } else if (e.type == DestroyNotify && mapped.count(e.xdestroywindow.window)) {
        printf("destroy 0x%lx %.0f\n", (unsigned long)e.xdestroywindow.window, now_ms() - t0);
      }
      if (e.type == DestroyNotify && e.xdestroywindow.window == shown) {
        // The shown window went away: the replacement, if any, is the one.
        shown = 0;
        frame_at = -1;
      }
    }
    if (shown == 0 && mapped.empty() && now_ms() - t0 > next_scan) {
      // Events can be missed when the window was mapped before we watched
      // it: look for it in the tree as well.
      next_scan += 100;
      Window w = find_viewable(root, 0);
      if (w != 0) {
        mapped.insert(w);
        mapped_at = now_ms() - t0;
        printf("found 0x%lx %.0f\n", (unsigned long)w, mapped_at);
      }
    }
    if (shown == 0 && !mapped.empty()) {
      // Look for a mapped window of ours that is still there.
      for (Window w : mapped) {
        int ww, hh;
        if (window_size(w, &ww, &hh)) shown = w;
      }
    }
    if (shown != 0 && frame_at < 0 && first_frame_shown(shown)) {
      frame_at = now_ms() - t0;
      scheduler_times(pid, &cpu, &queued);
    }
    double t = now_ms() - t0;
    if (frame_at >= 0 && t > frame_at + watch) break;
    if (t > 20000) break;
    int status;
    if (waitpid(pid, &status, WNOHANG) == pid) {
      fprintf(stderr, "launch: the program ended (status %d)\n", status);
      break;
    }
    usleep(2000);
  }
  printf("window 0x%lx\n", (unsigned long)shown);
  printf("mapped_ms %.0f\n", mapped_at);
  printf("first_frame_ms %.0f\n", frame_at);
  printf("windows %zu\n", mapped.size());
  printf("cpu_ms %.0f\n", cpu);
  printf("runqueue_ms %.0f\n", queued);
  return frame_at >= 0 ? 0 : 2;
}

// The widest run of lit pixels along a row or a column of the picture.
int lit_run(const pixels& p, int x0, int y0, int dx, int dy, int n) {
  int best = 0, run = 0;
  for (int k = 0; k < n; k++) {
    bool lit = p.at(x0 + k * dx, y0 + k * dy) != 0;
    run = lit ? run + 1 : 0;
    if (run > best) best = run;
  }
  return best;
}

void save_ppm(const pixels& p, const char* name) {
  FILE* f = fopen(name, "wb");
  if (f == nullptr) return;
  fprintf(f, "P6\n%d %d\n255\n", p.w, p.h);
  std::vector<unsigned char> bytes;
  bytes.reserve(p.rgb.size() * 3);
  for (unsigned c : p.rgb) {
    bytes.push_back((unsigned char)(c >> 16));
    bytes.push_back((unsigned char)(c >> 8));
    bytes.push_back((unsigned char)c);
  }
  fwrite(bytes.data(), 1, bytes.size(), f);
  fclose(f);
}

int picture(int argc, char** argv) {
  if (argc < 3) {
    fprintf(stderr, "picture: WINDOW WIDTH HEIGHT [FILE.ppm]\n");
    return 2;
  }
  Window win = (Window)strtoul(argv[0], nullptr, 0);
  int fw = atoi(argv[1]), fh = atoi(argv[2]);
  int w = 0, h = 0;
  window_size(win, &w, &h);
  printf("window %d %d\n", w, h);
  pixels p;
  if (!grab(win, 0, 0, w, h, &p)) {
    fprintf(stderr, "picture: cannot read the window\n");
    return 2;
  }
  if (argc > 3) save_ppm(p, argv[3]);
  // The picture: every lit pixel lies within it, and its top row (the menu
  // bar) and bottom row (the status line) are lit from edge to edge.
  int left = w, right = -1, top = h, bottom = -1;
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++)
      if (p.at(x, y) != 0) {
        if (x < left) left = x;
        if (x > right) right = x;
        if (y < top) top = y;
        if (y > bottom) bottom = y;
      }
  if (right < 0) {
    printf("picture none\n");
    return 2;
  }
  int pw = right - left + 1, ph = bottom - top + 1;
  printf("picture %d %d %d %d\n", left, top, pw, ph);
  int f = pw / fw;
  if (f < 1 || pw != f * fw || ph != f * fh) {
    printf("factor none\n");
  } else {
    printf("factor %d\n", f);
  }
  // The host pointer, relative to the window.
  Window r, c;
  int rx, ry, hx = -1, hy = -1;
  unsigned m;
  XQueryPointer(dpy, win, &r, &c, &rx, &ry, &hx, &hy, &m);
  if (f < 1 || pw != f * fw || ph != f * fh) {
    printf("pointer none\nhost %d %d\n", hx, hy);
    return 0;
  }
  // The map area (rows 42 .. height - 13) of an empty map is black but for
  // the cross-hair's two lines and the pointer.
  int mt = top + 42 * f, mb = top + (fh - 13) * f + f - 1;
  // The information box at the bottom left (thing mode shows the default
  // thing there) is left out: its inside is one colour along its bottom row
  // and its left column, which give its extent.
  int box_right = -1, box_top = h;
  {
    int bx = left + 3 * f, by = top + (fh - 17) * f;
    unsigned fill = p.at(bx, by);
    if (fill != 0 && fill == p.at(bx + f, by) && fill == p.at(bx, by - f)) {
      int x = bx, y = by;
      while (x + 1 <= right && p.at(x + 1, by) == fill) x++;
      while (y - 1 >= mt && p.at(bx, y - 1) == fill) y--;
      box_right = x + 4 * f;
      box_top = y - 4 * f;
    }
  }
  std::vector<char> cross_row((size_t)h, 0), cross_col((size_t)w, 0);
  for (int y = mt; y <= mb; y++) {
    int x0 = y >= box_top ? box_right + 1 : left;
    cross_row[y] = lit_run(p, x0, y, 1, 0, right - x0 + 1) > (right - x0 + 1) / 3;
  }
  for (int x = left; x <= right; x++)
    cross_col[x] = lit_run(p, x, mt, 0, 1, mb - mt + 1) > (mb - mt) / 3;
  int pl = w, pt = h, count = 0;
  for (int y = mt; y <= mb; y++)
    for (int x = left; x <= right; x++) {
      if (p.at(x, y) == 0 || cross_row[y] || cross_col[x]) continue;
      if (x <= box_right && y >= box_top) continue;
      count++;
      if (x < pl) pl = x;
      if (y < pt) pt = y;
    }
  if (count == 0) {
    printf("pointer none\n");
  } else {
    // The pointer's tip is the top-left pixel of its box, one pixel up and
    // left of its hot spot.
    printf("pointer %d %d\n", pl + f, pt + f);
  }
  printf("host %d %d\n", hx, hy);
  return 0;
}

int size(int argc, char** argv) {
  if (argc < 3) return 2;
  Window win = (Window)strtoul(argv[0], nullptr, 0);
  XResizeWindow(dpy, win, (unsigned)atoi(argv[1]), (unsigned)atoi(argv[2]));
  XSync(dpy, False);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  signal(SIGCHLD, SIG_DFL);
  dpy = XOpenDisplay(nullptr);
  if (dpy == nullptr) {
    fprintf(stderr, "desktop_probe: cannot open the display\n");
    return 2;
  }
  XSetErrorHandler(ignore_errors);
  // The program launched must not share this connection.
  fcntl(ConnectionNumber(dpy), F_SETFD, FD_CLOEXEC);
  int result = 2;
  if (argc >= 2 && strcmp(argv[1], "launch") == 0) result = launch(argc - 2, argv + 2);
  if (argc >= 2 && strcmp(argv[1], "picture") == 0) result = picture(argc - 2, argv + 2);
  if (argc >= 2 && strcmp(argv[1], "size") == 0) result = size(argc - 2, argv + 2);
  XCloseDisplay(dpy);
  return result;
}
