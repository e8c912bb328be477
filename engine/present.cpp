/*
 * Runs the frame-level side of the device: scenes, clears, presentation, recovery and access to
 * the back buffer. A present that reports a lost device leads straight into RestoreDevice, which
 * calls the registered walkers around the device reset, so modules must have registered theirs
 * before a loss can happen. The shader mark, the back-buffer lock flag and the memory tally live
 * in the shared graphics state. LockBackBuffer and UnlockBackBuffer work as a pair through that
 * flag, and SaveScreenshot reads its pixels between the two.
 */
#include "engine/present.h"

#include <cstdio>
#include <cstring>

#include "engine/app_frame.h"
#include "engine/render_state.h"
#include "platform/clock.h"
#include "platform/path.h"

namespace {

struct LossWalkers {
  DeviceLossWalker lost, reset;
};
// Indexed by DeviceLossSlot, so the enum's order is the walk order both before and after a reset.
// Static storage starts as nulls, which RestoreDevice skips.
LossWalkers g_walkers[LOSS_SLOT_COUNT];

// Writes the low byte first whatever the host's byte order, as the bitmap header needs: 0x1234
// becomes 34 12.
void PutU16(u8* p, u16 v) {
  p[0] = (u8)v;
  p[1] = (u8)(v >> 8);
}
void PutU32(u8* p, u32 v) {
  for (int i = 0; i < 4; ++i) p[i] = (u8)(v >> (8 * i));
}

DevRect ToDev(const RECT* r) { return {r->left, r->top, r->right, r->bottom}; }

void PresentWith(const RECT* destination, const RECT* source) {
  PlatformDevice* d = GetDevice();
  if (d) {
    DevRect s, t;
    if (source) s = ToDev(source);
    if (destination) t = ToDev(destination);
    DevResult r = d->Present(source ? &s : nullptr, destination ? &t : nullptr);
    if (r == DEV_DEVICE_LOST) RestoreDevice(0);
  }
  // The frame is counted even when there is no device or the present failed.
  AddPresentedFrames(1);
}

}  // namespace

// A slot holds one pair, so registering again replaces the earlier walkers; a slot number out of
// range is ignored.
void RegisterDeviceLossWalker(DeviceLossSlot slot, DeviceLossWalker lost, DeviceLossWalker reset) {
  if (slot < LOSS_SLOT_COUNT) g_walkers[slot] = {lost, reset};
}
void ClearDeviceLossWalkers() {
  for (auto& w : g_walkers) w = {nullptr, nullptr};
}

u32 BeginScene() {
  Graphics().shaderMark = 0;
  PlatformDevice* d = GetDevice();
  return (d && d->BeginScene() == DEV_OK) ? 1 : 0;
}

i32 EndScene() {
  PlatformDevice* d = GetDevice();
  return d ? d->EndScene() : DEV_INVALID_CALL;
}

// Tests and sets in one step: after BeginScene has zeroed the mark, keys 5, 5, 7, 5 answer 0, 1,
// 0, 0. On a 0 the caller's key is already recorded as current.
u32 IsShaderMarkCurrent(u32 key) {
  if (Graphics().shaderMark == key) return 1;
  Graphics().shaderMark = key;
  return 0;
}

void ClearTarget(u32 colour) {
  if (PlatformDevice* d = GetDevice()) d->Clear(DCLEAR_TARGET, colour, 0.0f, 0);
}

void ClearZBuffer(f32 z) {
  if (PlatformDevice* d = GetDevice()) d->Clear(DCLEAR_ZBUFFER, 0, z, 0);
}

void ResetRenderTarget() {
  PlatformDevice* d = GetDevice();
  PlatformSurface* back = nullptr;
  if (!d || d->GetBackBuffer(&back) != DEV_OK) return;
  d->SetRenderTarget(back, nullptr);
  back->Release();
}

void Present() { PresentWith(nullptr, nullptr); }
void PresentRect(const RECT* destination, const RECT* source) { PresentWith(destination, source); }

// Without force, a device that reports itself usable is left untouched. Otherwise the lost walkers
// run once, before the first reset attempt, and the reset walkers run only after an attempt has
// succeeded.
void RestoreDevice(u32 force) {
  PlatformDevice* d = GetDevice();
  if (!d) return;
  if (!force && d->TestCooperativeLevel() == DEV_OK) return;
  BuildPresentParameters(IsWindowed());
  for (const auto& w : g_walkers)
    if (w.lost) w.lost();
  bool reset = false;
  // Ten attempts at most, with PlatformSleep(100) after each failure, the tenth included.
  for (int attempt = 0; attempt < 10; ++attempt) {
    if (d->Reset(Graphics().presentParameters) == DEV_OK) {
      reset = true;
      break;
    }
    PlatformSleep(100);
  }
  if (!reset) {
    WriteLog("--------------------------------------------------\n");
    WriteLog("         デバイスの復旧が出来ませんでした         \n");
    WriteLog("--------------------------------------------------\n");
    QuitApplication();
    return;
  }
  d->DiscardManagedResources();
  for (const auto& w : g_walkers)
    if (w.reset) w.reset();
  // A reset puts the device's render states back to their defaults, so the cached values are sent
  // again.
  ReplayRenderStateCache();
}

// A return of 0 leaves both outputs unwritten. The surface reference is given back at once;
// UnlockBackBuffer fetches the surface again.
u32 LockBackBuffer(void** bits, i32* pitch) {
  GraphicsState& g = Graphics();
  if (g.backBufferLocked) return 1;
  PlatformSurface* back = nullptr;
  if (!GetBackBuffer(&back)) return 0;
  DevLockedRect r;
  g.backBufferLocked = back->LockRect(&r, nullptr) == DEV_OK ? 1 : 0;
  if (g.backBufferLocked) {
    *bits = r.bits;
    *pitch = r.pitch;
  }
  back->Release();
  return g.backBufferLocked;
}

void UnlockBackBuffer() {
  GraphicsState& g = Graphics();
  if (!g.backBufferLocked) return;
  PlatformSurface* back = nullptr;
  if (!GetBackBuffer(&back)) return;
  back->UnlockRect();
  back->Release();
  g.backBufferLocked = 0;
}

void SaveScreenshot(const char* path) {
  u32 width = 0, height = 0;
  GetScreenSize(&width, &height);
  // Bitmap rows are padded to a multiple of 4 bytes: a width of 5 needs 15 bytes and takes 16.
  u32 rowBytes = (3 * width + 3) & ~3u;
  u8 header[54] = {};
  header[0] = 'B';
  header[1] = 'M';
  // The pixels follow 14 bytes of file header and 40 of info header, hence 54. A 640 x 480 picture
  // has 1920-byte rows and a file size of 921654.
  PutU32(header + 2, 54 + rowBytes * height);
  PutU32(header + 10, 54);
  PutU32(header + 14, 40);
  PutU32(header + 18, width);
  PutU32(header + 22, height);
  PutU16(header + 26, 1);
  PutU16(header + 28, 24);

  void* bits = nullptr;
  i32 pitch = 0;
  // The lock comes before the file is opened, so a failed lock leaves no file behind; each exit
  // after this point must unlock.
  if (!LockBackBuffer(&bits, &pitch)) return;
  FILE* f = PlatformFileOpen(path, "wb");
  if (!f) {
    UnlockBackBuffer();
    return;
  }
  fwrite(header, 1, sizeof header, f);
  // Only the formats the screenshot understands are written; a 16-bit value p expands each
  // field to 0..255.
  PlatformPixelFormat format = GetBackBufferFormat();
  u32 bpp = 0;
  if (format == PlatformPixelFormat::A8R8G8B8 || format == PlatformPixelFormat::X8R8G8B8) bpp = 4;
  if (format == PlatformPixelFormat::X1R5G5B5 || format == PlatformPixelFormat::R5G6B5) bpp = 2;
  // The back buffer is as large as the screen; rows wider than the lock's pitch are not read.
  if (bpp && (u32)pitch >= width * bpp) {
    std::vector<u8> row(rowBytes, 0);
    // A positive height in the header means the rows are stored bottom first. The padding bytes
    // keep the zeros the row buffer started with.
    for (i32 y = (i32)height - 1; y >= 0; --y) {
      const u8* src = (const u8*)bits + (size_t)y * pitch;
      for (u32 x = 0; x < width; ++x) {
        u8* o = &row[3 * x];
        if (bpp == 4) {
          o[0] = src[4 * x];
          o[1] = src[4 * x + 1];
          o[2] = src[4 * x + 2];
        } else {
          // Output order is blue, green, red. Scaling by 255/31 or 255/63 maps a full field to 255
          // exactly; a 5-bit 16 becomes 131.
          u32 p = (u32)src[2 * x] | (u32)src[2 * x + 1] << 8;
          if (format == PlatformPixelFormat::X1R5G5B5) {
            o[0] = (u8)((p & 0x1F) * 255 / 31);
            o[1] = (u8)(((p >> 5) & 0x1F) * 255 / 31);
            o[2] = (u8)(((p >> 10) & 0x1F) * 255 / 31);
          } else {
            o[0] = (u8)((p & 0x1F) * 255 / 31);
            o[1] = (u8)(((p >> 5) & 0x3F) * 255 / 63);
            o[2] = (u8)((p >> 11) * 255 / 31);
          }
        }
      }
      fwrite(row.data(), 1, rowBytes, f);
    }
  }
  fclose(f);
  UnlockBackBuffer();
}

u32 GetFreeVideoMemoryMB() {
  PlatformDevice* d = GetDevice();
  return d ? d->GetAvailableTextureMem() >> 20 : 0;
}

void GetViewportRect(RECT* out) {
  const DevViewport& v = Graphics().viewport;
  *out = {(i32)v.x, (i32)v.y, (i32)(v.x + v.width), (i32)(v.y + v.height)};
}

// A negative count gives memory back, while the peak only rises: +300, -100, +50 leaves 250 in use
// and a peak of 300.
void AddVideoMemory(i32 bytes) {
  GraphicsState& g = Graphics();
  g.videoMemoryUsed += bytes;
  if (g.videoMemoryUsed > g.videoMemoryPeak) g.videoMemoryPeak = g.videoMemoryUsed;
}
i32 GetVideoMemoryUsed() { return Graphics().videoMemoryUsed; }
i32 GetVideoMemoryPeak() { return Graphics().videoMemoryPeak; }
