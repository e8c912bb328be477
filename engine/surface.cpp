/*
 * Makes and manages the engine's plain device surfaces: pictures converted from an image pack,
 * depth buffers and render targets. The creators hand back a Surface even when a step fails, so
 * callers test IsValid before relying on it. Depth buffers and render targets count towards the
 * shared video memory tally; they are dropped on device loss and rebuilt, without their contents,
 * on reset. Pack pictures do neither and stay as loaded. Copies are clipped against the
 * destination and then go through one helper that refuses empty rectangles.
 */
#include "engine/surface.h"

#include "engine/app_frame.h"
#include "engine/graphics.h"
#include "engine/image_file.h"
#include "engine/present.h"
#include "engine/render_state.h"
#include "platform/device.h"

namespace {

PlatformPixelFormat Fmt(u32 f) { return (PlatformPixelFormat)f; }
f64 TallyMB() { return (f64)GetVideoMemoryUsed() / 1048576.0; }

// Takes the pointer by reference and nulls it, so a second call does nothing; a reset that follows
// a loss relies on this.
void ReleaseSurf(PlatformSurface*& s) {
  if (s) {
    s->Release();
    s = nullptr;
  }
}

// Reads isDepthBuffer to choose the kind, so the flags, size and format must be set before the
// call.
i32 MakeDeviceSurface(Surface* s) {
  PlatformDevice* d = GetDevice();
  if (!d) return DEV_INVALID_CALL;
  if (s->isDepthBuffer)
    return d->CreateDepthStencilSurface((u32)s->width, (u32)s->height, Fmt(s->format), &s->surface);
  return d->CreateRenderTarget((u32)s->width, (u32)s->height, Fmt(s->format), true, &s->surface);
}

// Clips a rectangle copy against the destination as the texture copies do.
void ClipCopy(i32* dx, i32* dy, i32* left, i32* top, i32* right, i32* bottom, i32 destW, i32 destH) {
  // For example, dx = -10, left = 0, right = 100 and destW = 50 give rightEdge = 90. The left clip
  // moves left to 10 and dx to 0, the right clip takes 40 off right, and the 50 columns from 10 to
  // 60 remain.
  i32 rightEdge = *dx - *left + *right;
  i32 bottomEdge = *dy - *top + *bottom;
  if (*dx < 0) {
    *left -= *dx;
    *dx = 0;
  }
  if (*dy < 0) {
    *top -= *dy;
    *dy = 0;
  }
  // A rectangle wholly past the edge comes out with right <= left, which CopyBetween turns away.
  if (rightEdge > destW) *right -= rightEdge - destW;
  if (bottomEdge > destH) *bottom -= bottomEdge - destH;
}

void CopyBetween(PlatformSurface* from, PlatformSurface* to, i32 dx, i32 dy, i32 l, i32 t, i32 r, i32 b) {
  if (!from || !to || r <= l || b <= t) return;
  DevRect src = {l, t, r, b};
  DevPoint at = {dx, dy};
  GetDevice()->CopyRects(from, &src, to, &at);
}

}  // namespace

Surface::Surface()
    : isRenderTarget(0), isDepthBuffer(0), lockSucceeded(0), valid(0), surface(nullptr), width(0), height(0), format(0) {
  g_surfaceList.PushFront(this);
  // The log line is left open: the creator carries on with names, size and outcome, and ends it.
  WriteLog("○ CreateSurface / ID [0x%08X] / ", ObjectLogId(this));
}

Surface::~Surface() {
  ReleaseSurf(surface);
  ForgetDepthSurface(this);
  // Takes off only what was counted. Pack pictures have neither flag, and a failed creation or
  // reset has cleared both.
  if ((isRenderTarget || isDepthBuffer) && valid)
    AddVideoMemory(-(i32)(GetBytesPerPixel(Fmt(format)) * (u32)width * (u32)height));
  WriteLog("● ReleaseSurface / ID [0x%08X] / [VRAM %.3lfMB]\n", ObjectLogId(this), TallyMB());
}

void Surface::OnDeviceLost() {
  // valid, size and format stay, so the reset can build the same surface again. Until then valid
  // is 1 while surface is null, which is why Lock and the copies test both.
  if (isRenderTarget || isDepthBuffer) ReleaseSurf(surface);
}

void Surface::OnDeviceReset() {
  if (!isRenderTarget && !isDepthBuffer) return;
  ReleaseSurf(surface);
  if (MakeDeviceSurface(this) != DEV_OK) {
    ReleaseSurf(surface);
    // The count comes off here; clearing the flags and valid afterwards keeps the destructor from
    // taking it off a second time and makes later resets skip the object.
    if (valid) AddVideoMemory(-(i32)(GetBytesPerPixel(Fmt(format)) * (u32)width * (u32)height));
    isRenderTarget = 0;
    isDepthBuffer = 0;
    valid = 0;
  }
}

i32 Surface::GetWidth() { return width; }
i32 Surface::GetHeight() { return height; }
u32 Surface::GetFormat() { return format; }

u32 Surface::SetAsRenderTarget() {
  if (!isRenderTarget || !surface) return 0;
  i32 r = GetDevice()->SetRenderTarget(surface, nullptr);
  if (r != DEV_OK) {
    WriteLog("  ERROR Can't set RenderTarget [%s]\n", GetResultText(r, nullptr));
    return 0;
  }
  return 1;
}

u32 Surface::SetAsDepthBuffer() {
  if (!isDepthBuffer || !surface) return 0;
  if (GetDevice()->SetRenderTarget(nullptr, surface) != DEV_OK) return 0;
  // Recorded only once the device has accepted the surface; the destructor's ForgetDepthSurface is
  // the counterpart.
  SetCurrentDepthSurface(this);
  return 1;
}

u32 Surface::Lock(void** bits, i32* pitch) {
  // A surface that never came to be cannot be locked; say so instead of repeating an old result.
  if (!valid || !surface) return 0;
  DevLockedRect r = {};
  // The result is kept for Unlock, which releases only a lock that was obtained. On failure the
  // caller's bits and pitch are left untouched.
  lockSucceeded = surface->LockRect(&r, nullptr) == DEV_OK ? 1 : 0;
  if (lockSucceeded) {
    if (bits) *bits = r.bits;
    if (pitch) *pitch = r.pitch;
  }
  return lockSucceeded;
}

void Surface::Unlock() {
  if (lockSucceeded && surface) surface->UnlockRect();
  lockSucceeded = 0;
}

void Surface::CopyToRenderTarget(i32 dx, i32 dy, i32 left, i32 top, i32 right, i32 bottom) {
  if (!valid || !surface) return;
  PlatformSurface* target = nullptr;
  if (GetDevice()->GetRenderTarget(&target) != DEV_OK) return;
  ClipCopy(&dx, &dy, &left, &top, &right, &bottom, (i32)target->Width(), (i32)target->Height());
  CopyBetween(surface, target, dx, dy, left, top, right, bottom);
  // GetRenderTarget handed over a reference, so it is given back whether or not anything was
  // copied.
  target->Release();
}

void Surface::CopyFromRenderTarget(i32 dx, i32 dy, i32 left, i32 top, i32 right, i32 bottom) {
  if (!valid || !surface) return;
  ClipCopy(&dx, &dy, &left, &top, &right, &bottom, width, height);
  PlatformSurface* from = nullptr;
  if (GetDevice()->GetRenderTarget(&from) != DEV_OK) return;
  CopyBetween(from, surface, dx, dy, left, top, right, bottom);
  from->Release();
}

void Surface::CopyFromBackBuffer(i32 dx, i32 dy, i32 left, i32 top, i32 right, i32 bottom) {
  if (!valid || !surface) return;
  // Here the surface itself is the destination, so its own size is the limit.
  ClipCopy(&dx, &dy, &left, &top, &right, &bottom, width, height);
  PlatformSurface* from = nullptr;
  if (GetDevice()->GetBackBuffer(&from) != DEV_OK) return;
  CopyBetween(from, surface, dx, dy, left, top, right, bottom);
  from->Release();
}

u32 Surface::IsValid() { return valid; }

Surface* CreateSurfaceFromPack(const char* packPath, const char* entryName, u32 kind, ProgressCallback cb) {
  Surface* s = new Surface();
  WriteLog("\"%s\" (\"%s\") / ", entryName ? entryName : "", packPath ? packPath : "");
  SetCurrentFolderToExecutable();
  ImageFile* image = CreateImageFile();
  if (const char* m = image->LoadFromPack(packPath, entryName, cb)) {
    WriteLog("Error %s\n", m);
    image->Release();
    return s;
  }
  u32 w = 0, h = 0;
  image->GetSize(&w, &h);
  s->width = (i32)w;
  s->height = (i32)h;
  WriteLog("(%d x %d) / ", s->width, s->height);
  switch (kind) {
    case FORMAT_BACKBUFFER: s->format = (u32)GetBackBufferFormat(); break;
    case FORMAT_TEXTURE: s->format = (u32)GetTextureFormat(); break;
    case FORMAT_ALPHATEXTURE: s->format = (u32)GetAlphaTextureFormat(); break;
    case FORMAT_WIDEUSE: s->format = (u32)PlatformPixelFormat::A8R8G8B8; break;
    // An unlisted kind gives format 0, which the test below turns into a failed creation.
    default: s->format = 0; break;
  }
  PlatformDevice* d = GetDevice();
  if (!d || s->format == 0 || d->CreateImageSurface(w, h, Fmt(s->format), &s->surface) != DEV_OK) {
    WriteLog("Error Can't CreateSurface\n");
    image->Release();
    return s;
  }
  DevLockedRect lr = {};
  // A failure from here on leaves surface set but valid 0; the destructor still releases it.
  if (s->surface->LockRect(&lr, nullptr) != DEV_OK) {
    WriteLog("Can't lock surface\n");
    image->Release();
    return s;
  }
  image->ConvertToTextureFormat((u8*)lr.bits, lr.pitch, s->format, cb);
  s->surface->UnlockRect();
  WriteLog("[%dx%d] / [%s] / %u ByteUse / Complete!\n", s->width, s->height, GetFormatName(Fmt(s->format), nullptr),
           (u32)sizeof(Surface));
  // Neither kind flag is set for a picture, so it is not added to the video memory tally and the
  // destructor subtracts nothing.
  s->valid = 1;
  image->Release();
  return s;
}

static Surface* CreateDeviceSurface(u32 width, u32 height, bool depth) {
  Surface* s = new Surface();
  s->width = (i32)width;
  s->height = (i32)height;
  s->format = depth ? (u32)PlatformPixelFormat::D16 : (u32)GetBackBufferFormat();
  // The flags come first because MakeDeviceSurface chooses by them; the failure branch clears them
  // again so that a reset does not try to build this object.
  s->isDepthBuffer = depth ? 1 : 0;
  s->isRenderTarget = depth ? 0 : 1;
  if (MakeDeviceSurface(s) != DEV_OK) {
    s->isDepthBuffer = 0;
    s->isRenderTarget = 0;
    WriteLog(depth ? "Error Can't Create DepthBuffer\n" : "Error Can't Create RenderTarget\n");
    return s;
  }
  // Bytes per pixel times area: 640 x 480 at 2 bytes adds 614,400. The destructor and a failed
  // reset work out the same product, so format and size must not change after this.
  AddVideoMemory((i32)(GetBytesPerPixel(Fmt(s->format)) * width * height));
  WriteLog("[%dx%d] / [%s] / %u ByteUse / Complete! [VRAM %.3lfMB]\n", s->width, s->height,
           GetFormatName(Fmt(s->format), nullptr), (u32)sizeof(Surface), TallyMB());
  s->valid = 1;
  return s;
}

Surface* CreateDepthBuffer(u32 width, u32 height, ProgressCallback) { return CreateDeviceSurface(width, height, true); }
Surface* CreateRenderTarget(u32 width, u32 height, ProgressCallback) { return CreateDeviceSurface(width, height, false); }

u32 InitializeSurface() {
  g_surfaceList.Clear();
  return 1;
}

void DestroySurface() {
  WriteLog("\n============================================== Destroy Surface\n");
  g_surfaceList.ReleaseAll();
}

void OnDeviceLostSurfaces() {
  // OnDeviceLost and OnDeviceReset change only the surface's own state and do not unlink it, so
  // o->next stays good during the walk.
  for (EngineObject* o = g_surfaceList.GetHead(); o; o = o->next) static_cast<Surface*>(o)->OnDeviceLost();
}

void OnDeviceResetSurfaces() {
  for (EngineObject* o = g_surfaceList.GetHead(); o; o = o->next) static_cast<Surface*>(o)->OnDeviceReset();
}
