#include "engine/text_input.h"

#include <cstring>

namespace {

constexpr u32 kRingSize = 4096;
constexpr u32 kLineLimit = 256;

TextInputRing g_textInput;

u8& RingAt(u32 offset) { return g_textInput.ring[(g_textInput.readPosition + offset) & (kRingSize - 1)]; }

// Length of the pending text; a full line has no terminator within the limit, so stop there.
u32 PendingLength() {
  u32 n = 0;
  while (n < kLineLimit && RingAt(n) != 0) ++n;
  return n;
}

void ResetRing() {
  memset(g_textInput.ring, 0, sizeof g_textInput.ring);
  g_textInput.readPosition = 0;
}

}  // namespace

u32 TextInputInit() {
  g_textInput.window = GetWindowHandle();
  ResetRing();
  // There is no input-method window to close here; the context is the window's own and is held
  // for as long as the window exists.
  g_textInput.inputContext = g_textInput.window != 0 ? 1 : 0;
  return 1;
}

void TextInputExit() {
  g_textInput.inputContext = 0;
  g_textInput.window = 0;
}

void TextInputChar(u32 ch) {
  if (!g_textInput.inputContext) return;
  if (ch == 8) {
    TextInputBackspace();
    return;
  }
  if (ch == 13 || ch == 27) return;
  for (u32 i = 0; i < kLineLimit; ++i) {
    if (RingAt(i) == 0) {
      RingAt(i) = (u8)(ch & 0xFF);
      RingAt(i + 1) = 0;
      return;
    }
  }
  // The line is full: the character is dropped.
}

void TextInputBackspace() {
  if (!g_textInput.inputContext) return;
  const u32 length = PendingLength();
  if (length == 0) return;
  if (length == 1) {
    memset(g_textInput.ring, 0, kLineLimit);
    g_textInput.readPosition = 0;
    return;
  }
  // Trail bytes can look like lead bytes, so find the last character by walking from the start.
  u32 last = 0;
  for (u32 i = 0; i < length; i += IsShiftJisLeadByte(RingAt(i)) ? 2 : 1) last = i;
  RingAt(last) = 0;
}

void TextInputInitForTest(bool withContext) {
  g_textInput.window = 0;
  ResetRing();
  g_textInput.inputContext = withContext ? 1 : 0;
}

std::string TextInputPendingText() {
  std::string text;
  for (u32 i = 0, n = PendingLength(); i < n; ++i) text.push_back((char)RingAt(i));
  return text;
}
