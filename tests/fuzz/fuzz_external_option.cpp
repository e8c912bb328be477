// external_option.txt as the keyboard option reader scans it.
#include "game/shell/input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  KeyBordOption o = {0x26, 0x28, 0x25, 0x27, 0x5A, 0x58, 0x41, 0x56, 0x53, 0x43, 0x54, 60536, 0};
  KeyBordOptionParse((const char*)data, size, &o);
  if (o.SimpleStageSelect > 1) __builtin_trap();
  return 0;
}
