// The file-system adapter: slashes, case-insensitive lookup of existing
// paths, the program directory.
#include "platform/platform.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

std::string host_slashes(const std::string& name) {
  std::string s = name;
  for (char& c : s)
    if (c == '\\') c = '/';
  return s;
}

// The entry of `dir` whose name equals `want` ignoring case, preferring an
// exact match; empty when there is none.
static std::string match_entry(const std::string& dir, const std::string& want) {
  // An empty dir means the current directory: it is listed as ".", while the entry is tried by its
  // bare name.
  std::string probe = (dir.empty() ? std::string(".") : dir);
  std::string full = (dir.empty() ? want : (dir.back() == '/' ? dir + want : dir + "/" + want));
  struct stat st;
  // A name spelled exactly as asked is taken without listing the directory; lstat also finds a
  // symbolic link whose target is missing.
  if (lstat(full.c_str(), &st) == 0) return want;
  DIR* d = opendir(probe.c_str());
  if (d == nullptr) return std::string();
  std::string found;
  while (dirent* e = readdir(d)) {
    // Reached only when the exact spelling is absent; the first case-insensitive match in readdir
    // order wins.
    if (strcasecmp(e->d_name, want.c_str()) == 0) {
      found = e->d_name;
      break;
    }
  }
  closedir(d);
  return found;
}

std::string host_find_path(const std::string& name) {
  std::string s = host_slashes(name);
  if (s.empty()) return s;
  std::string out;
  size_t i = 0;
  // A leading slash starts the walk at the root; otherwise out starts empty and the first
  // component is looked up in the current directory.
  if (s[0] == '/') {
    out = "/";
    i = 1;
  }
  bool lost = false;  // once a component is missing, the rest stays as spelled
  while (i <= s.size()) {
    size_t j = s.find('/', i);
    if (j == std::string::npos) j = s.size();
    std::string comp = s.substr(i, j - i);
    if (!comp.empty()) {
      std::string use = comp;
      if (!lost && comp != "." && comp != "..") {
        std::string m = match_entry(out, comp);
        // After a missing component nothing below it can exist, so later ones are not searched:
        // for DATA/New/x.wad with no New, and data on disk, the result is data/New/x.wad.
        if (m.empty())
          lost = true;
        else
          use = m;
      }
      if (!out.empty() && out.back() != '/') out += '/';
      out += use;
    }
    if (j == s.size()) break;
    i = j + 1;
  }
  // A trailing slash of the input is kept, except for a bare root.
  if (s.size() > 1 && s.back() == '/' && (out.empty() || out.back() != '/')) out += '/';
  return out;
}

bool host_exists(const std::string& name) {
  struct stat st;
  return stat(host_find_path(name).c_str(), &st) == 0;
}

bool host_is_directory(const std::string& name) {
  struct stat st;
  return stat(host_find_path(name).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

FILE* host_fopen(const std::string& name, const char* mode) {
  // Existing files keep the user's spelling; a new one is created under the
  // resolved directory with the name as given.
  return fopen(host_find_path(name).c_str(), mode);
}

int host_remove(const std::string& name) { return remove(host_find_path(name).c_str()); }

bool host_same_file(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  if (stat(host_find_path(a).c_str(), &sa) != 0 || stat(host_find_path(b).c_str(), &sb) != 0)
    return false;
  // The same device and inode means both names reach one file, whatever spelling or link leads to
  // it.
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

int host_rename(const std::string& from, const std::string& to) {
  return rename(host_find_path(from).c_str(), host_find_path(to).c_str());
}

int host_sync_file(FILE* f) {
  if (fflush(f) != 0) return -1;
  // fflush only passes the data to the kernel; fsync waits for it to be stored, and either failure
  // gives -1.
  return fsync(fileno(f)) == 0 ? 0 : -1;
}

std::string host_getcwd(void) {
  char buf[PATH_MAX];
  if (getcwd(buf, sizeof buf) == nullptr) return std::string();
  return std::string(buf);
}

int host_chdir(const std::string& dir) { return chdir(host_find_path(dir).c_str()); }

std::string host_real_path(const std::string& name) {
  char buf[PATH_MAX];
  if (realpath(host_find_path(name.empty() ? std::string(".") : name).c_str(), buf) == nullptr)
    return std::string();
  return std::string(buf);
}

std::string path;

std::string host_program_dir(const char* argv0) {
  char buf[PATH_MAX];
  // readlink does not terminate its output, hence the room kept for the zero; argv0 is the
  // fallback, and a name without a slash gives an empty directory.
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  std::string exe;
  if (n > 0) {
    buf[n] = 0;
    exe = buf;
  } else if (argv0 != nullptr) {
    exe = host_slashes(argv0);
  }
  size_t slash = exe.rfind('/');
  if (slash == std::string::npos) return std::string();
  // The result keeps its trailing slash, so a file name can be appended directly, as path +
  // "error.log" does.
  return exe.substr(0, slash + 1);
}

bool host_list_dir(const std::string& dir, std::vector<host_dir_entry>& out) {
  std::string d = host_find_path(dir.empty() ? std::string(".") : dir);
  DIR* h = opendir(d.c_str());
  if (h == nullptr) return false;
  while (dirent* e = readdir(h)) {
    if (strcmp(e->d_name, ".") == 0) continue;
    std::string full = (d.back() == '/' ? d : d + "/") + e->d_name;
    struct stat st;
    // stat follows links, so a link to a directory lists as a directory; an entry stat cannot read
    // lists as a file.
    bool is_dir = stat(full.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    out.push_back({e->d_name, is_dir});
  }
  closedir(h);
  return true;
}
