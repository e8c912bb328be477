// The text-input ring: characters from WM_CHAR collected as one pending line of Shift-JIS text
// with backspace editing. Nothing reads the line; the service exists for the input context.
#pragma once
#include <string>

#include "engine/app_frame.h"
#include "engine/types.h"

struct TextInputRing {
  WindowHandle window;
  u32 inputContext;  // 1 while the window's input context is held
  u32 readPosition;  // where the pending text begins, 0 to 4095
  u8 ring[4096];     // pending text from readPosition (wrapping) to the first zero, at most 256 bytes
};

u32 TextInputInit();
void TextInputExit();
void TextInputChar(u32 ch);
void TextInputBackspace();

// Tests: start the ring without a window, with or without an input context.
void TextInputInitForTest(bool withContext);
// The pending text (at most 256 bytes).
std::string TextInputPendingText();
