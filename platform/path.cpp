/*
 * Turns game paths into native ones and runs the file and folder calls on the result. Functions
 * that take a path send it through PlatformTranslatePath first, while those that take an open FILE
 * work on its descriptor. Folder names handed back to the game go the other way, through
 * PlatformNativeToWindowsPath. Translation reports no missing file: it returns the path matched as
 * far as the disk allows, and the call that uses it succeeds or fails.
 */
#include "platform/path.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <vector>

#include "platform/text.h"

// lstat does not follow links, so a link counts as existing even when its target is gone.
static bool Exists(const std::string& p) {
  struct stat st = {};
  return lstat(p.c_str(), &st) == 0;
}

// Only ASCII letters are folded; the bytes of other UTF-8 characters must match exactly.
static bool SameIgnoringAsciiCase(const std::string& a, const char* b) {
  size_t n = strlen(b);
  if (a.size() != n) return false;
  for (size_t i = 0; i < n; ++i) {
    unsigned char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x += 32;
    if (y >= 'A' && y <= 'Z') y += 32;
    if (x != y) return false;
  }
  return true;
}

// Finds 'name' in folder 'dir' without regard to case; returns the name as spelled on disk.
static bool FindIgnoringCase(const std::string& dir, const std::string& name, std::string* found) {
  DIR* d = opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return false;
  bool ok = false;
  while (dirent* e = readdir(d)) {
    if (SameIgnoringAsciiCase(name, e->d_name)) {
      *found = e->d_name;
      ok = true;
      break;
    }
  }
  closedir(d);
  return ok;
}

std::string PlatformTranslatePath(const char* windowsPath) {
  if (!windowsPath) return std::string();
  // Converted before the slashes are swapped, because the second byte of a Shift-JIS character can
  // be 0x5C, the backslash, and would be broken by the swap.
  std::string p = PlatformSjisToUtf8(windowsPath);
  for (char& c : p)
    if (c == '\\') c = '/';
  // A drive letter means nothing here.
  if (p.size() >= 2 && p[1] == ':' && ((p[0] | 32) >= 'a' && (p[0] | 32) <= 'z')) p.erase(0, 2);
  // An exact match wins and spares the folder scans below.
  if (Exists(p)) return p;

  // Walk the components, repairing the case of those that do not exist as spelled.
  std::string out;
  size_t i = 0;
  if (!p.empty() && p[0] == '/') {
    out = "/";
    i = 1;
  }
  // Once set, the remaining components are appended as spelled, so a file about to be created
  // still gets a full path.
  bool missing = false;
  // With mdl/city.x on disk, "Mdl/City.X" becomes "mdl" in the first round; the second searches
  // that folder and yields "mdl/city.x". Empty components from doubled slashes are skipped.
  while (i <= p.size()) {
    size_t j = p.find('/', i);
    if (j == std::string::npos) j = p.size();
    std::string comp = p.substr(i, j - i);
    i = j + 1;
    if (comp.empty()) continue;
    std::string dir = out.empty() ? std::string() : out;
    std::string candidate = (out.empty() || out.back() == '/') ? out + comp : out + "/" + comp;
    // Windows ignores dots and spaces at the end of a name ("C:\Game.\se.dat" is "C:\Game\se.dat").
    if (comp != "." && comp != ".." && (comp.back() == '.' || comp.back() == ' ') && !Exists(candidate)) {
      std::string trimmed = comp;
      while (!trimmed.empty() && (trimmed.back() == '.' || trimmed.back() == ' ')) trimmed.pop_back();
      // A name made only of dots and spaces would trim to nothing, so it stays as it is.
      if (!trimmed.empty()) {
        comp = trimmed;
        candidate = (out.empty() || out.back() == '/') ? out + comp : out + "/" + comp;
      }
    }
    if (!missing && comp != "." && comp != ".." && !Exists(candidate)) {
      std::string found;
      if (FindIgnoringCase(dir.empty() ? "." : dir, comp, &found)) {
        candidate = (out.empty() || out.back() == '/') ? out + found : out + "/" + found;
      } else {
        missing = true;  // nothing below a missing folder can exist
      }
    }
    out = candidate;
    if (j == p.size()) break;
  }
  // The walk drops a slash at the end; it is put back here.
  if (!p.empty() && p.back() == '/' && (out.empty() || out.back() != '/')) out += '/';
  return out;
}

std::string PlatformNativeToWindowsPath(const std::string& nativePath) {
  std::string s = PlatformUtf8ToSjis(nativePath);
  // Only single-byte slashes are separators; a Shift-JIS trail byte is never 0x2F.
  for (char& c : s)
    if (c == '/') c = '\\';
  return s;
}

FILE* PlatformFileOpen(const char* windowsPath, const char* mode) {
  std::string p = PlatformTranslatePath(windowsPath);
  if (p.empty()) return nullptr;
  return fopen(p.c_str(), mode);
}

bool PlatformFileExists(const char* windowsPath) { return Exists(PlatformTranslatePath(windowsPath)); }

bool PlatformFileSize(FILE* f, uint64_t* size) {
  struct stat info;
  const int fd = f ? fileno(f) : -1;
  if (fd < 0 || fstat(fd, &info) != 0) return false;
  *size = (uint64_t)info.st_size;
  return true;
}

bool PlatformFileGetVersion(FILE* f, PlatformFileVersion* version) {
  struct stat info;
  const int fd = f ? fileno(f) : -1;
  if (fd < 0 || fstat(fd, &info) != 0) return false;
  version->device = (uint64_t)info.st_dev;
  version->inode = (uint64_t)info.st_ino;
  version->size = (uint64_t)info.st_size;
  version->modifiedSeconds = (int64_t)info.st_mtim.tv_sec;
  version->modifiedNanoseconds = (int64_t)info.st_mtim.tv_nsec;
  return true;
}

bool PlatformFileReadAt(FILE* f, void* to, size_t n, uint64_t offset) {
  const int fd = f ? fileno(f) : -1;
  if (fd < 0) return false;
  size_t done = 0;
  while (done < n) {
    // Each pass asks for what is still lacking, so a short read carries on where it stopped.
    ssize_t got = pread(fd, (uint8_t*)to + done, n - done, (off_t)(offset + done));
    if (got < 0 && errno == EINTR) continue;
    // Zero means the file ended before n bytes came, which counts as failure; the buffer may then
    // be partly filled.
    if (got <= 0) return false;
    done += (size_t)got;
  }
  return true;
}


bool PlatformFileRename(const char* fromWindowsPath, const char* toWindowsPath) {
  return rename(PlatformTranslatePath(fromWindowsPath).c_str(), PlatformTranslatePath(toWindowsPath).c_str()) == 0;
}

bool PlatformFileRemove(const char* windowsPath) { return unlink(PlatformTranslatePath(windowsPath).c_str()) == 0; }

PlatformDirResult PlatformCreateDirectory(const char* windowsPath) {
  std::string p = PlatformTranslatePath(windowsPath);
  struct stat st = {};
  // stat follows links, unlike Exists, so a link to a folder counts as that folder.
  if (stat(p.c_str(), &st) == 0) return PlatformDirResult::AlreadyExists;
  return mkdir(p.c_str(), 0755) == 0 ? PlatformDirResult::Created : PlatformDirResult::Failed;
}

bool PlatformSetCurrentFolder(const char* windowsPath) {
  std::string p = PlatformTranslatePath(windowsPath);
  if (p.empty()) return false;
  return chdir(p.c_str()) == 0;
}

std::string PlatformGetCurrentFolder() {
  std::vector<char> buf(4096);
  if (!getcwd(buf.data(), buf.size())) return std::string();
  return PlatformNativeToWindowsPath(buf.data());
}

std::string PlatformGetExecutablePath() {
  // The program's own file does not change while it runs, and every load asks for it: the link
  // is read once.
  static const std::string path = [] {
    std::vector<char> buf(4096);
    // readlink writes no terminator; the byte held back leaves room for the one added below.
    ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size() - 1);
    if (n <= 0) return std::string();
    buf[n] = 0;
    return PlatformNativeToWindowsPath(buf.data());
  }();
  return path;
}

static std::string HomeFolder() {
  const char* h = getenv("HOME");
  return (h && *h) ? h : "/tmp";
}

// Takes the first XDG_DOCUMENTS_DIR line, strips its quotes and replaces a leading $HOME: with
// HOME=/home/me, "$HOME/Docs" gives /home/me/Docs. Returns an empty string when the file or the
// line is missing, and the caller then falls back.
static std::string DocumentsFromUserDirs() {
  const char* cfg = getenv("XDG_CONFIG_HOME");
  std::string file = (cfg && *cfg) ? std::string(cfg) : HomeFolder() + "/.config";
  file += "/user-dirs.dirs";
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    const std::string key = "XDG_DOCUMENTS_DIR=";
    if (line.compare(0, key.size(), key) != 0) continue;
    std::string v = line.substr(key.size());
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
    if (v.compare(0, 5, "$HOME") == 0) v = HomeFolder() + v.substr(5);
    return v;
  }
  return std::string();
}

std::string PlatformGetDocumentsFolder() {
  std::string d;
  if (const char* e = getenv("XDG_DOCUMENTS_DIR"); e && *e) d = e;
  if (d.empty()) d = DocumentsFromUserDirs();
  if (d.empty()) d = HomeFolder() + "/Documents";
  while (d.size() > 1 && d.back() == '/') d.pop_back();
  // Like the system call it stands for, this names a folder that exists.
  std::string partial;
  // Creates each prefix in turn, since mkdir makes one level only: /home, /home/me,
  // /home/me/Documents. The result is ignored because a folder that is already there makes mkdir
  // fail too. The test i > 0 skips the empty prefix before a leading slash.
  for (size_t i = 0; i <= d.size(); ++i) {
    if (i == d.size() || (d[i] == '/' && i > 0)) {
      partial = d.substr(0, i);
      mkdir(partial.c_str(), 0755);
    }
  }
  return PlatformNativeToWindowsPath(d);
}
