#include "platform/text.h"

#include <iconv.h>

#include <cerrno>

static bool AllAscii(const std::string& s) {
  for (char c : s)
    if ((unsigned char)c >= 0x80) return false;
  return true;
}

static std::string Convert(const char* to, const char* from, const std::string& in, char fallback) {
  // Both encodings spell ASCII alike; most paths and texts are nothing else, and opening a
  // converter costs more than a path's whole lookup.
  if (AllAscii(in)) return in;
  iconv_t cd = iconv_open(to, from);
  if (cd == (iconv_t)-1) return in;
  std::string out;
  out.resize(in.size() * 4 + 8);
  char* src = const_cast<char*>(in.data());
  size_t srcLeft = in.size();
  char* dst = out.data();
  size_t dstLeft = out.size();
  while (srcLeft > 0) {
    size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    if (r != (size_t)-1) break;
    if (errno == E2BIG) {
      size_t used = dst - out.data();
      out.resize(out.size() * 2);
      dst = out.data() + used;
      dstLeft = out.size() - used;
      continue;
    }
    // An invalid or incomplete sequence: skip one input byte and mark it.
    if (dstLeft == 0) {
      size_t used = dst - out.data();
      out.resize(out.size() * 2);
      dst = out.data() + used;
      dstLeft = out.size() - used;
    }
    *dst++ = fallback;
    --dstLeft;
    ++src;
    --srcLeft;
  }
  out.resize(dst - out.data());
  iconv_close(cd);
  return out;
}

std::string PlatformSjisToUtf8(const std::string& sjis) { return Convert("UTF-8", "CP932", sjis, '?'); }
std::string PlatformUtf8ToSjis(const std::string& utf8) { return Convert("CP932", "UTF-8", utf8, '?'); }
