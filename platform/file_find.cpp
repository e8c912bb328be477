/*
 * Splits the Shift-JIS pattern at its last backslash, opens the translated folder and keeps the
 * regular files whose UTF-8 names pass a recursive matcher. Sorting goes by the UTF-8 bytes,
 * before the names are turned back into Shift-JIS. The output list is cleared first, so a folder
 * that cannot be opened leaves it empty.
 */
#include "platform/file_find.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>

#include "platform/path.h"
#include "platform/text.h"

static char Lower(char c) { return (c >= 'A' && c <= 'Z') ? (char)(c + 32) : c; }

static bool WildMatch(const char* pat, const char* s) {
  if (*pat == 0) return *s == 0;
  if (*pat == '*') {
    // The star tries every tail, the empty one included: "*.rpl" against "a.rpl" succeeds once t
    // reaches ".rpl".
    for (const char* t = s;; ++t) {
      if (WildMatch(pat + 1, t)) return true;
      if (*t == 0) return false;
    }
  }
  if (*s == 0) return false;
  if (*pat == '?' || Lower(*pat) == Lower(*s)) return WildMatch(pat + 1, s + 1);
  return false;
}

bool PlatformFindFiles(const char* windowsPattern, std::vector<std::string>* names) {
  names->clear();
  std::string pattern = windowsPattern ? windowsPattern : "";
  size_t cut = pattern.find_last_of('\\');
  std::string folder = cut == std::string::npos ? std::string(".") : pattern.substr(0, cut);
  std::string mask = PlatformSjisToUtf8(cut == std::string::npos ? pattern : pattern.substr(cut + 1));
  std::string native = PlatformTranslatePath(folder.c_str());
  DIR* d = opendir(native.empty() ? "." : native.c_str());
  if (!d) return false;
  std::vector<std::string> found;
  while (dirent* e = readdir(d)) {
    if (!WildMatch(mask.c_str(), e->d_name)) continue;
    struct stat st = {};
    std::string full = native + "/" + e->d_name;
    if (stat(full.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    found.push_back(e->d_name);
  }
  closedir(d);
  std::sort(found.begin(), found.end());
  for (const std::string& n : found) names->push_back(PlatformUtf8ToSjis(n));
  return true;
}
