// Text of any bytes through the character-set reduction, glyph-sheet creation and layout.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/app_frame.h"
#include "engine/font_sprite.h"
#include "engine/graphics.h"
#include "platform/backend.h"
#include "platform/device.h"
#include "platform/glyph_font.h"

namespace {

// The sheets are textures and the batches sprites: both want a device, the recording one here.
bool StartRecordingDevice() {
  PlatformSelectBackend(PlatformBackend::Headless);
  PlatformSelectDeviceBackend(PlatformDeviceBackend::Recording);
  SetWindowMode(1);
  Enable32BitTexture();
  return InitializeGraphics() == 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 4096) return 0;
  static const bool started = StartRecordingDevice();
  (void)started;
  PlatformSelectGlyphSource(PlatformGlyphSource::Synthetic);
  i32 fontSize = 1 + data[0] % 40;
  FontBuffer* buffer = CreateFontBuffer(nullptr, 0);
  buffer->Append(data + 1, (u32)(size - 1));
  buffer->MakeCharacterSet();
  FontSprite* fs = CreateFontSprite(buffer, 64, 1, "", fontSize, 1);
  buffer->Release();
  std::string text((const char*)data + 1, size - 1);  // stops at the first zero byte when read
  fs->DrawText(text.c_str(), 0, 0, 0, 0xFFFFFFFF);
  fs->DrawTextProportional(text.c_str(), 0, 0, 0, 0xFFFFFFFF);
  fs->GetTextWidth(text.c_str());
  fs->GetTextWidthProportional(text.c_str());
  RECT dst{0, 0, 8, 8};
  for (const char* p = text.c_str(); *p;) {
    u32 n = fs->DrawChar((const u8*)p, &dst, 0, 0);
    p += n ? n : 1;
  }
  fs->Render();
  fs->Release();
  PlatformRecordingCalls().clear();  // the device writes down every call
  return 0;
}
