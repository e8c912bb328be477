// A check both device backends' texture tests share: what a texture's lock reads back, and
// what it draws with, through writes, updates and a device loss and reset.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/texture.h"
#include "platform/device.h"

// Every byte of level 0 of a device texture, rows without padding.
inline std::vector<u8> DeviceTextureBytes(PlatformTexture* t) {
  std::vector<u8> out;
  DevLockedRect r = {};
  if (!t || t->LockRect(0, &r, nullptr) != DEV_OK) return out;
  const u32 row = t->Width() * PlatformPixelFormatBytes(t->Format());
  for (u32 y = 0; y < t->Height(); ++y) {
    const u8* p = (const u8*)r.bits + (size_t)y * r.pitch;
    out.insert(out.end(), p, p + row);
  }
  t->UnlockRect(0);
  return out;
}

// Every byte Texture::Lock shows, rows without padding.
inline std::vector<u8> LockedBytes(Texture* t) {
  std::vector<u8> out;
  void* bits = nullptr;
  i32 pitch = 0;
  if (!t->Lock(&bits, &pitch)) return out;
  const u32 row = u32(t->GetWidth()) * PlatformPixelFormatBytes(PlatformPixelFormat(t->GetFormat()));
  for (i32 y = 0; y < t->GetHeight(); ++y) {
    const u8* p = (const u8*)bits + (size_t)y * pitch;
    out.insert(out.end(), p, p + row);
  }
  t->Unlock();
  return out;
}

// Writes a pattern through Texture::Lock (every byte its own value from seed).
inline void WritePattern(Texture* t, u32 seed) {
  void* bits = nullptr;
  i32 pitch = 0;
  ASSERT_EQ(t->Lock(&bits, &pitch), 1u);
  const u32 row = u32(t->GetWidth()) * PlatformPixelFormatBytes(PlatformPixelFormat(t->GetFormat()));
  for (i32 y = 0; y < t->GetHeight(); ++y)
    for (u32 i = 0; i < row; ++i) ((u8*)bits + (size_t)y * pitch)[i] = u8((y * row + i) * 7 + seed * 31);
  t->Unlock();
}

// loseAndReset makes the device lose and reset its textures (the device-loss walk).
template <typename LoseAndReset>
void ExpectLocksShowTheTexturesPixels(Texture* t, LoseAndReset loseAndReset) {
  ASSERT_EQ(t->IsValid(), 1u);
  const std::vector<u8> picture = LockedBytes(t);
  ASSERT_FALSE(picture.empty());
  EXPECT_EQ(DeviceTextureBytes(t->GetD3DTexture()), picture) << "the loaded picture is what it draws with";
  loseAndReset();
  ASSERT_EQ(t->IsValid(), 1u);
  EXPECT_EQ(LockedBytes(t), picture) << "the lock reads the same pixels after the reset";
  EXPECT_EQ(DeviceTextureBytes(t->GetD3DTexture()), picture);

  WritePattern(t, 1);
  const std::vector<u8> written = LockedBytes(t);
  EXPECT_NE(written, picture);
  EXPECT_EQ(DeviceTextureBytes(t->GetD3DTexture()), picture) << "drawn with the old pixels until the update";
  t->Update();
  EXPECT_EQ(DeviceTextureBytes(t->GetD3DTexture()), written);
  // Written again after the update: the drawn pixels stay those of the update.
  WritePattern(t, 2);
  EXPECT_EQ(DeviceTextureBytes(t->GetD3DTexture()), written);
  const std::vector<u8> second = LockedBytes(t);
  loseAndReset();
  EXPECT_EQ(LockedBytes(t), second);
  EXPECT_EQ(DeviceTextureBytes(t->GetD3DTexture()), second) << "the reset refills from the copy";
}
