/*
 * Creates textures from pack entries, image files or a bare size, draws them as screen-space quads
 * and carries them across device loss. A loaded picture goes into a temporary surface, from there
 * into a system-memory backup, and Update uploads the backup to the device texture. Lock, Fill,
 * SaveBitmap and CopyFromSurface work on the backup, while drawing and the render-target copies
 * use the device texture. width and height are the size the device gave, imageWidth and
 * imageHeight the size asked for. Creators return an object even when a step fails, with valid
 * left at 0.
 */
#include "engine/texture.h"

#include <cstdio>
#include <cstring>

#include "engine/app_frame.h"
#include "engine/graphics.h"
#include "engine/image_file.h"
#include "engine/present.h"
#include "engine/primitive2d.h"
#include "engine/random.h"
#include "engine/render_state.h"
#include "engine/surface.h"
#include "platform/device.h"

namespace {

// Direct3D of this generation puts pixel centres on whole coordinates, so quads move up and left
// by half a pixel to line texels up with pixels.
constexpr f32 kPixelOffset = -0.5f;
f32 g_texelInset = 0.0f;
// Shared by all textures: the text CopyFromD3DSurface returns lasts only until its next failure.
char g_copyMessage[256];

PlatformPixelFormat Fmt(u32 f) { return (PlatformPixelFormat)f; }

bool IsFormat32(u32 f) { return Fmt(f) == PlatformPixelFormat::A8R8G8B8 || Fmt(f) == PlatformPixelFormat::X8R8G8B8; }
bool IsFormat16(u32 f) {
  PlatformPixelFormat p = Fmt(f);
  return p == PlatformPixelFormat::R5G6B5 || p == PlatformPixelFormat::X1R5G5B5 || p == PlatformPixelFormat::A1R5G5B5 ||
         p == PlatformPixelFormat::A4R4G4B4;
}

// Rounds up: 300 gives 512, 256 stays 256 and 0 gives 1. The second condition stops the shift at
// the top bit, where p would otherwise become 0 and the loop would not end.
u32 NextPowerOfTwo(u32 v) {
  u32 p = 1;
  while (p < v && p < 0x80000000u) p <<= 1;
  return p;
}

// The byte estimate of the sizing loop, with its 10 % margin.
u32 EstimateBytes(i32 w, i32 h, u32 format) {
  // The product is formed in f64, so large sizes do not overflow an i32 on the way.
  if (IsFormat32(format)) return (u32)((f64)w * h * 4 * 1.1);
  if (IsFormat16(format)) return (u32)((f64)w * h * 2 * 1.1);
  // An unlisted format counts as 0 bytes, so the sizing loop accepts it whenever any free memory
  // is reported.
  return 0;
}

void ReleaseTex(PlatformTexture*& t) {
  if (t) {
    t->Release();
    t = nullptr;
  }
}

void Progress(ProgressCallback cb) {
  if (cb) cb(0);
}

f64 TallyMB() { return (f64)GetVideoMemoryUsed() / 1048576.0; }

// The loop that makes the drawable texture, halving it while the device's free memory is short.
// False when the device refused the texture.
bool SizingLoop(Texture* t, ProgressCallback cb) {
  t->width = t->imageWidth;
  t->height = t->imageHeight;
  // For example, a 1024 x 512 texture in a 32-bit format is estimated at 2,306,867 bytes. With 2
  // MB free (2,097,152) it is released and tried again at 512 x 256, whose 576,716 bytes fit.
  while (t->width != 0 && t->height != 0) {
    PlatformTexture* made = nullptr;
    i32 r = CreateDeviceTexture((u32)t->width, (u32)t->height, 0, t->format, DPOOL_DEFAULT, &made);
    if (r != DEV_OK) {
      WriteLog("エラー : テクスチャ生成に失敗 [%s]\n", GetResultText(r, nullptr));
      return false;
    }
    t->texture = made;
    // The device may have given another size than asked, so the estimate and the next halving
    // start from the real one.
    t->width = (i32)made->Width();
    t->height = (i32)made->Height();
    u64 available = (u64)GetFreeVideoMemoryMB() * 1048576u;
    if ((u64)EstimateBytes(t->width, t->height, t->format) < available) break;
    t->width >>= 1;
    t->height >>= 1;
    ReleaseTex(t->texture);
    Progress(cb);
  }
  // Also reached when halving brought a side to 0: the size is then zero and there is no texture.
  // Callers must check for that, or let CreateBackup refuse the size.
  return true;
}

// The last step of every creator: mark valid, count the memory and log the result.
void CompleteCreation(Texture* t) {
  t->valid = 1;
  // Kept in the object so that the destructor takes off exactly the amount added here.
  t->vramBytes = (i32)(GetBytesPerPixel(Fmt(t->format)) * (u32)t->width * (u32)t->height);
  AddVideoMemory(t->vramBytes);
  WriteLog("[%s] / [%dx%d] / %u KByteUse / Complete! [VRAM %.3lfMB]\n", GetFormatName(Fmt(t->format), nullptr), t->width,
           t->height, (u32)((t->GetByteSize() + sizeof(Texture)) / 1024), TallyMB());
  // Neither divisor is 0 here: a zero image size yields no texture or no backup, and the creators
  // stop before this call.
  t->invImageWidth = 1.0f / (f32)t->imageWidth;
  t->invImageHeight = 1.0f / (f32)t->imageHeight;
}

// Steps 4 and 5 of the loading creators: the picture into the backup, then complete.
void FillFromPicture(Texture* t, PlatformSurface* picture) {
  // The backup takes its size and format from the texture, so the device texture must have been
  // settled first. Leaving early anywhere in this function keeps valid at 0.
  if (!t->CreateBackup()) {
    WriteLog("エラー : バックアップ用テクスチャの生成に失敗\n");
    return;
  }
  if (t->width == t->imageWidth && t->height == t->imageHeight) {
    // The picture as it stands: the backup takes its pixels whole.
    if (t->backup->OverwriteFrom(0, picture) != DEV_OK) {
      WriteLog("エラー : テクスチャサーフェイスのロックに失敗\n");
      t->Update();
      return;
    }
    t->Update();
  } else if (const char* m = t->CopyFromD3DSurface(picture)) {
    WriteLog("エラー : %s\n", m);
    // CopyFromD3DSurface has already called Update itself, on failure as well as success, so this
    // branch does not.
    return;
  }
  CompleteCreation(t);
}


void DrawQuadVertices(Texture* t, TexturedScreenVertex v[4], u32 blend) {
  PlatformDevice* d = GetDevice();
  if (!d) return;
  // Sub adds inside the 2-D bracket, whose closing inversion needs the screen format again and
  // no texture: the batches' path puts both back.
  DrawBatchInBlendMode(
      blend, 1,
      [&] {
        // Must match TexturedScreenVertex field by field: x, y, z, rhw, colour, then one u, v
        // pair.
        d->SetVertexFormat(DFVF_XYZRHW | DFVF_DIFFUSE | DFVF_TEX(1));
        BindTexture(t, 0);
      },
      [&] {
        // The fan draws corners 0-1-2 and 0-2-3, so the four must run around the outline; a
        // crossed order would fold the quad.
        d->DrawPrimitiveUP(DPT_TRIANGLEFAN, 2, v, sizeof(TexturedScreenVertex));
        AddDrawnPolygons(2);
      });
}

}  // namespace

f32 GetPixelOffset() { return kPixelOffset; }
void SetTexelInset(f32 inset) { g_texelInset = inset; }
f32 GetTexelInset() { return g_texelInset; }

void HoldValidTexture(Texture** slot, Texture* t) {
  Texture* taken = t && t->IsValid() ? t : nullptr;
  // The new reference is taken before the old one is released, so storing the texture already in
  // the slot cannot destroy it in between. An invalid texture empties the slot.
  if (taken) taken->AddRef();
  if (*slot) (*slot)->Release();
  *slot = taken;
}

// Divides by the image size, not the device size. An image of 200 texels may sit stretched in a
// texture of 256, yet texel 100 still maps to 0.5. A positive inset pulls all four edges inwards.
Rect2D TexelRectToUv(Texture* t, const Rect2D& texels) {
  const f32 e = GetTexelInset(), invW = t->GetInvImageWidth(), invH = t->GetInvImageHeight();
  return {(texels.left + e) * invW, (texels.top + e) * invH, (texels.right - e) * invW, (texels.bottom - e) * invH};
}

i32 CreateDeviceTexture(u32 width, u32 height, u32 usage, u32 format, u32 pool, PlatformTexture** out) {
  *out = nullptr;
  PlatformDevice* d = GetDevice();
  if (!d) return DEV_INVALID_CALL;
  if (width == 0 || height == 0) return DEV_INVALID_ARG;
  DevCaps caps = {};
  // If the capabilities cannot be read, the requested size goes to the device unchanged.
  if (d->GetCaps(&caps) == DEV_OK) {
    if (caps.textureCaps & DTCAPS_POW2) {
      width = NextPowerOfTwo(width);
      height = NextPowerOfTwo(height);
    }
    // Runs after the rounding, so the larger side is already a power of two: 300 x 100 becomes 512
    // x 128 and then 512 x 512. The maximum sizes are applied last.
    if (caps.textureCaps & DTCAPS_SQUAREONLY) width = height = (width > height ? width : height);
    if (caps.maxTextureWidth && width > caps.maxTextureWidth) width = caps.maxTextureWidth;
    if (caps.maxTextureHeight && height > caps.maxTextureHeight) height = caps.maxTextureHeight;
  }
  // One mip level only, which is why the rest of the code works on level 0.
  return d->CreateTexture(width, height, 1, usage, Fmt(format), (DevPool)pool, out);
}

// ---------------------------------------------------------------------------------------------

Texture::Texture()
    : isRenderTarget(0),
      lockSucceeded(0),
      valid(0),
      texture(nullptr),
      backup(nullptr),
      width(0),
      height(0),
      format(0),
      imageWidth(0),
      imageHeight(0),
      invImageWidth(0.0f),
      invImageHeight(0.0f),
      vramBytes(0) {
  g_textureList.PushFront(this);
  // Left without a newline; the creator finishes the line with its outcome.
  WriteLog("○ CreateTexture / ID [0x%08X] / ", ObjectLogId(this));
}

Texture::~Texture() {
  ReleaseTex(texture);
  ReleaseTex(backup);
  // The state cache must not keep naming a texture that is gone.
  ForgetTexture(this);
  // Only what the creation counted is taken off: a texture that never completed added nothing.
  AddVideoMemory(-vramBytes);
  WriteLog("● ReleaseTexture / ID [0x%08X] / [VRAM %.3lfMB]\n", ObjectLogId(this), TallyMB());
}

// Only the device copy goes. The system-memory backup survives and is what the reset uploads from,
// and valid stays 1 meanwhile.
void Texture::OnDeviceLost() { ReleaseTex(texture); }

void Texture::OnDeviceReset() {
  // A creation that left neither texture nor backup has nothing to rebuild.
  if (!valid && !texture && !backup) return;
  PlatformTexture* made = nullptr;
  PlatformDevice* d = GetDevice();
  // width and height already hold what the device granted, so the fitting in CreateDeviceTexture
  // is not repeated.
  i32 r = d ? d->CreateTexture((u32)width, (u32)height, 1, isRenderTarget ? (u32)DUSAGE_RENDERTARGET : 0u, Fmt(format),
                               DPOOL_DEFAULT, &made)
            : DEV_INVALID_CALL;
  if (r != DEV_OK) {
    ReleaseTex(texture);
    ReleaseTex(backup);
    // The object lives on as an invalid texture, so holders' pointers stay usable and its draws
    // return early. vramBytes is kept and comes off the tally in the destructor.
    valid = 0;
    isRenderTarget = 0;
    WriteLog("テクスチャの復帰に失敗 [%s]\n", GetResultText(r, nullptr));
    return;
  }
  ReleaseTex(texture);
  texture = made;
  // A render target is not refilled: nothing here copies drawn pixels into its backup, so they
  // have to be drawn again.
  if (!isRenderTarget) Update();
}

// Replaces any earlier backup. Refusing a zero size also catches a sizing loop that ran out of
// memory.
u32 Texture::CreateBackup() {
  ReleaseTex(backup);
  PlatformDevice* d = GetDevice();
  if (!d || width <= 0 || height <= 0) return 0;
  return d->CreateTexture((u32)width, (u32)height, 1, 0, Fmt(format), DPOOL_SYSTEMMEM, &backup) == DEV_OK ? 1 : 0;
}

// Returns null on success, otherwise a message in the shared buffer. The whole picture is
// stretched over the whole backup, for example 300 x 200 onto 512 x 256; TexelRectToUv depends on
// that.
const char* Texture::CopyFromD3DSurface(PlatformSurface* picture) {
  const char* message = nullptr;
  if (!backup) {
    message = "テクスチャが不正です";
  } else if (!picture) {
    message = "サーフェイスが不正です";
  } else {
    DevLockedRect dst = {}, src = {};
    if (backup->LockRect(0, &dst, nullptr) != DEV_OK) {
      message = "テクスチャサーフェイスのロックに失敗";
    } else {
      if (picture->LockRect(&src, nullptr) != DEV_OK) {
        message = "サーフェイスのロックに失敗";
      } else {
        ImageView to = {dst.bits, dst.pitch, width, height};
        ImageView from = {src.bits, src.pitch, imageWidth, imageHeight};
        StretchImage(&to, &from, Fmt(format), nullptr);
        picture->UnlockRect();
      }
      // Every lock taken is undone before Update hands the backup to the device.
      backup->UnlockRect(0);
    }
  }
  Update();
  if (!message) return nullptr;
  snprintf(g_copyMessage, sizeof g_copyMessage, "%s", message);
  return g_copyMessage;
}

i32 Texture::GetWidth() { return width; }
i32 Texture::GetHeight() { return height; }
i32 Texture::GetImageWidth() { return imageWidth; }
i32 Texture::GetImageHeight() { return imageHeight; }
f32 Texture::GetInvImageWidth() { return invImageWidth; }
f32 Texture::GetInvImageHeight() { return invImageHeight; }
u32 Texture::GetFormat() { return format; }
PlatformTexture* Texture::GetD3DTexture() { return texture; }

u32 Texture::SetAsRenderTarget() {
  if (!isRenderTarget || !texture) return 0;
  PlatformSurface* level = nullptr;
  i32 r = texture->GetSurfaceLevel(0, &level);
  if (r == DEV_OK) {
    r = GetDevice()->SetRenderTarget(level, nullptr);
    // GetSurfaceLevel handed over a reference, which is given back whether or not the device took
    // the target.
    level->Release();
  }
  if (r != DEV_OK) {
    WriteLog("  エラー : レンダリングターゲットに設定できませんでした [%s]\n", GetResultText(r, nullptr));
    return 0;
  }
  return 1;
}

// Gives access to the backup, not to the device texture. Changes show only after Unlock and a call
// to Update, and pixels drawn into a render target are not seen here.
u32 Texture::Lock(void** bits, i32* pitch) {
  if (!valid) return 0;
  DevLockedRect r = {};
  lockSucceeded = (backup && backup->LockRect(0, &r, nullptr) == DEV_OK) ? 1 : 0;
  if (lockSucceeded) {
    if (bits) *bits = r.bits;
    if (pitch) *pitch = r.pitch;
  }
  return lockSucceeded;
}

void Texture::Unlock() {
  // The flag makes an Unlock without a successful Lock harmless.
  if (lockSucceeded && backup) backup->UnlockRect(0);
  lockSucceeded = 0;
}

// Uploads the backup over the device texture, replacing whatever was drawn or copied there. While
// either copy is missing, as during a device loss, it does nothing.
void Texture::Update() {
  if (!backup || !texture) return;
  i32 r = GetDevice()->UpdateTexture(backup, texture);
  if (r != DEV_OK) WriteLog("テクスチャの更新に失敗 [%s]\n", GetResultText(r, nullptr));
}

// Clips a rectangle copy as every copy of the texture and the surface does.
void ClipRectangleCopy(i32* dx, i32* dy, i32* left, i32* top, i32* right, i32* bottom, i32 destW, i32 destH) {
  // Source and destination move together: with dy = -16, top = 0, bottom = 256 and destH = 128,
  // bottomEdge is 240. top becomes 16, dy 0 and bottom 144, which leaves 128 rows.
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
  if (rightEdge > destW) *right -= rightEdge - destW;
  if (bottomEdge > destH) *bottom -= bottomEdge - destH;
}

void CopySurfaceRect(PlatformSurface* from, PlatformSurface* to, i32 dx, i32 dy, i32 l, i32 t, i32 r, i32 b) {
  // Clipping a rectangle that lies wholly outside the destination leaves it empty or reversed, and
  // it is dropped here.
  if (!from || !to || r <= l || b <= t) return;
  DevRect src = {l, t, r, b};
  DevPoint at = {dx, dy};
  GetDevice()->CopyRects(from, &src, to, &at);  // its result is not looked at
}

void Texture::CopyToRenderTarget(i32 dx, i32 dy, i32 left, i32 top, i32 right, i32 bottom) {
  if (!valid || !texture) return;
  PlatformSurface* target = nullptr;
  if (GetDevice()->GetRenderTarget(&target) != DEV_OK) return;
  ClipRectangleCopy(&dx, &dy, &left, &top, &right, &bottom, (i32)target->Width(), (i32)target->Height());
  PlatformSurface* level = nullptr;
  if (texture->GetSurfaceLevel(0, &level) == DEV_OK) {
    CopySurfaceRect(level, target, dx, dy, left, top, right, bottom);
    level->Release();
  }
  target->Release();
}

// Shared by the two copies from the screen. The pixels reach the device texture only: Lock does
// not see them, and the next Update or device reset puts the backup's pixels over them.
static void CopyIntoTexture(Texture* t, bool backBuffer, i32 dx, i32 dy, i32 left, i32 top, i32 right, i32 bottom) {
  if (!t->valid || !t->texture) return;
  // Clips against the device size, since the copy works on real texels rather than image
  // coordinates.
  ClipRectangleCopy(&dx, &dy, &left, &top, &right, &bottom, t->width, t->height);
  PlatformSurface* from = nullptr;
  i32 r = backBuffer ? GetDevice()->GetBackBuffer(&from) : GetDevice()->GetRenderTarget(&from);
  if (r != DEV_OK) return;
  PlatformSurface* level = nullptr;
  if (t->texture->GetSurfaceLevel(0, &level) == DEV_OK) {
    CopySurfaceRect(from, level, dx, dy, left, top, right, bottom);
    level->Release();
  }
  from->Release();
}

void Texture::CopyFromRenderTarget(i32 dx, i32 dy, i32 left, i32 top, i32 right, i32 bottom) {
  CopyIntoTexture(this, false, dx, dy, left, top, right, bottom);
}

void Texture::CopyFromBackBuffer(i32 dx, i32 dy, i32 left, i32 top, i32 right, i32 bottom) {
  CopyIntoTexture(this, true, dx, dy, left, top, right, bottom);
}

void Texture::CopyFromSurface(i32 dx, i32 dy, i32 left, i32 top, i32 right, i32 bottom, Surface* source) {
  // Pixels are copied without conversion, so the formats must be equal.
  if (!valid || !source || !source->IsValid() || source->GetFormat() != format) return;
  ClipRectangleCopy(&dx, &dy, &left, &top, &right, &bottom, width, height);
  void* dstBits = nullptr;
  void* srcBits = nullptr;
  i32 dstPitch = 0, srcPitch = 0;
  u32 dstLocked = Lock(&dstBits, &dstPitch);
  u32 srcLocked = source->Lock(&srcBits, &srcPitch);
  if (dstLocked && srcLocked && right > left && bottom > top) {
    // The source rectangle is kept inside the source surface, and the copy inside the backup.
    i32 sw = source->GetWidth(), sh = source->GetHeight();
    // The clipping above looks only at the destination. A source rectangle that reaches outside
    // the surface is dropped whole, not trimmed.
    if (left >= 0 && top >= 0 && right <= sw && bottom <= sh) {
      ImageView to = {dstBits, dstPitch, width, height};
      ImageView from = {srcBits, srcPitch, sw, sh};
      POINT at = {dx, dy};
      RECT rect = {left, top, right, bottom};
      BlitRect(&to, &at, &from, &rect, Fmt(format), nullptr);
    }
  }
  // Each side is unlocked only if its own lock succeeded, and both before the upload.
  if (srcLocked) source->Unlock();
  if (dstLocked) Unlock();
  Update();
}

void Texture::Draw(const RECT* destination, f32 depth, const RECT* source, u32 colour, u32 blend) {
  if (!valid || !destination || !source) return;
  Rect2D d = {(f32)destination->left, (f32)destination->top, (f32)destination->right, (f32)destination->bottom};
  Rect2D s = {(f32)source->left, (f32)source->top, (f32)source->right, (f32)source->bottom};
  DrawF(&d, depth, &s, colour, blend);
}

// The four corners of a quad, before any rotation, with their texture coordinates.
static void QuadCorners(Texture* t, const Rect2D* d, f32 depth, const Rect2D* s, u32 colour, TexturedScreenVertex v[4]) {
  const Rect2D uv = TexelRectToUv(t, *s);
  const f32 uLeft = uv.left, vTop = uv.top, uRight = uv.right, vBottom = uv.bottom;
  f32 xLeft = d->left + kPixelOffset, yTop = d->top + kPixelOffset;
  f32 xRight = d->right + kPixelOffset, yBottom = d->bottom + kPixelOffset;
  // Depth arrives on a scale of 65,536, so 32,768 becomes z = 0.5. An rhw of 1 marks flat
  // screen-space vertices without perspective.
  f32 z = depth / 65536.0f;
  v[0] = {xLeft, yTop, z, 1.0f, colour, uLeft, vTop};
  v[1] = {xRight, yTop, z, 1.0f, colour, uRight, vTop};
  v[2] = {xRight, yBottom, z, 1.0f, colour, uRight, vBottom};
  v[3] = {xLeft, yBottom, z, 1.0f, colour, uLeft, vBottom};
}

void Texture::DrawF(const Rect2D* destination, f32 depth, const Rect2D* source, u32 colour, u32 blend) {
  if (!valid || !destination || !source) return;
  TexturedScreenVertex v[4];
  QuadCorners(this, destination, depth, source, colour, v);
  DrawQuadVertices(this, v, blend);
}

void Texture::DrawRotate(const RECT* destination, f32 depth, const RECT* source, i32 angle, u32 colour, u32 blend) {
  if (!valid || !destination || !source) return;
  Rect2D d = {(f32)destination->left, (f32)destination->top, (f32)destination->right, (f32)destination->bottom};
  Rect2D s = {(f32)source->left, (f32)source->top, (f32)source->right, (f32)source->bottom};
  DrawRotateF(&d, depth, &s, angle, colour, blend);
}

void Texture::DrawRotateF(const Rect2D* destination, f32 depth, const Rect2D* source, i32 angle, u32 colour,
                          u32 blend) {
  if (!valid || !destination || !source) return;
  // Zeroed because the draw below goes out even when the corners are not computed, so the state
  // changes and the polygon count stay the same.
  TexturedScreenVertex v[4] = {};
  // The corners' only reader is the device, and a device that reads no vertices reads none.
  PlatformDevice* d = GetDevice();
  if (d && d->ReadsVertices()) {
    QuadCorners(this, destination, depth, source, colour, v);
    f32 cx = (destination->left + destination->right) / 2.0f;
    f32 cy = (destination->top + destination->bottom) / 2.0f;
    for (TexturedScreenVertex& p : v) {
      // Turns about the destination's centre: move the centre to the origin, rotate, move back.
      // The cast keeps the low 16 bits of the angle, so -1 turns as 65535.
      f32 x = p.x - cx, y = p.y - cy;
      RotatePoint(&x, &y, (u16)angle);
      p.x = x + cx;
      p.y = y + cy;
    }
  }
  DrawQuadVertices(this, v, blend);
}

// Eight integers as x, y pairs, in the corner order DrawQuadF expects.
void Texture::DrawQuad(const i32 corners[8], f32 depth, const RECT* source, u32 colour, u32 blend) {
  if (!valid || !corners || !source) return;
  Point2D p[4];
  for (int i = 0; i < 4; ++i) p[i] = {(f32)corners[i * 2], (f32)corners[i * 2 + 1]};
  Rect2D s = {(f32)source->left, (f32)source->top, (f32)source->right, (f32)source->bottom};
  DrawQuadF(p, depth, &s, colour, blend);
}

void Texture::DrawQuadF(const Point2D corners[4], f32 depth, const Rect2D* source, u32 colour, u32 blend) {
  if (!valid || !corners || !source) return;
  // The empty rectangle only lets QuadCorners fill in depth, colour and texture coordinates; the
  // positions are replaced below. corners must therefore run top left, top right, bottom right,
  // bottom left of the source.
  Rect2D d = {0, 0, 0, 0};
  TexturedScreenVertex v[4];
  QuadCorners(this, &d, depth, source, colour, v);
  for (int i = 0; i < 4; ++i) {
    v[i].x = corners[i].x + kPixelOffset;
    v[i].y = corners[i].y + kPixelOffset;
  }
  DrawQuadVertices(this, v, blend);
}

u32 Texture::GetByteSize() {
  u32 n = (u32)width * (u32)height;
  // Twice the pixel size, for the device texture and its backup: 100 x 50 in a 32-bit format gives
  // 40,000. The video memory tally, by contrast, counts one copy.
  if (IsFormat32(format)) return n * 8;
  if (IsFormat16(format)) return n * 4;
  return n * 2;
}

u32 Texture::IsValid() { return valid; }

// Writes out the backup, so anything drawn into the device texture is not in the picture.
u32 Texture::SaveBitmap(const char* path) {
  void* bits = nullptr;
  i32 pitch = 0;
  if (!valid || !Lock(&bits, &pitch)) return 0;
  // A file that cannot be opened or written is a failure, and the rows are padded to four
  // bytes, as every reader of the format expects.
  LockedRect rect;
  rect.bits = bits;
  rect.pitch = pitch;
  rect.width = width;
  rect.height = height;
  rect.format = format;
  u32 ok = SaveLockedRectBitmap(path, &rect);
  Unlock();
  return ok;
}

// Changes the backup only; the caller has to call Update before the colour is drawn.
void Texture::Fill(u32 colour) {
  void* bits = nullptr;
  i32 pitch = 0;
  if (!valid || !Lock(&bits, &pitch)) return;
  u32 r = (colour >> 16) & 0xFF, g = (colour >> 8) & 0xFF, b = colour & 0xFF;
  if (r == g && g == b) {
    memset(bits, (int)r, (size_t)pitch * (size_t)height);
  } else {
    u32 word = 0;
    PlatformPixelFormat pf = Fmt(format);
    if (IsFormat32(format)) {
      word = colour | 0xFF000000u;
    } else if (pf == PlatformPixelFormat::R5G6B5) {
      // Keeps the top 5, 6 and 5 bits: 0xFF8040 packs to 0xFC08, and doubling it gives the word
      // 0xFC08FC08, two pixels per 32-bit store.
      u32 p = (r >> 3) << 11 | (g >> 2) << 5 | b >> 3;
      word = p | p << 16;
    } else if (pf == PlatformPixelFormat::X1R5G5B5 || pf == PlatformPixelFormat::A1R5G5B5) {
      // The top bit is the alpha bit where the format has one, set for opaque.
      u32 p = 0x8000 | (r >> 3) << 10 | (g >> 3) << 5 | b >> 3;
      word = p | p << 16;
    } else if (pf == PlatformPixelFormat::A4R4G4B4 || pf == PlatformPixelFormat::X4R4G4B4) {
      // The top four bits are alpha, set to full: 0xFF8040 packs to 0xFF84.
      u32 p = 0xF000 | (r >> 4) << 8 | (g >> 4) << 4 | b >> 4;
      word = p | p << 16;
    }
    u32* w = (u32*)bits;
    size_t n = (size_t)(pitch / 4) * (size_t)height;
    for (size_t i = 0; i < n; ++i) w[i] = word;
  }
  Unlock();
}

// ---------------------------------------------------------------------------------------------
// Creators.

Texture* CreateTextureFromPack(const char* packPath, const char* entryName, u32 alpha, ProgressCallback cb) {
  Texture* t = new Texture();
  WriteLog("\"%s\" (\"%s\") / ", entryName ? entryName : "", packPath ? packPath : "");
  SetCurrentFolderToExecutable();
  ImageFile* image = CreateImageFile();
  const u32 format = (u32)(alpha ? GetAlphaTextureFormat() : GetTextureFormat());
  // A picture for a 32-bit texture is unpacked straight into the picture surface, without a
  // copy of its own in between (a progress hook keeps the load that reports as it goes).
  const bool straight = cb == nullptr && (format == FMT_A8R8G8B8 || format == FMT_X8R8G8B8);
  // Both loads report failure as a message and success as null. After a failure the texture is
  // returned invalid, with no size or format set.
  if (const char* m = straight ? image->LoadFromPackForSurface(packPath, entryName)
                               : image->LoadFromPack(packPath, entryName, cb)) {
    WriteLog("エラー : %s\n", m);
    image->Release();
    return t;
  }
  u32 w = 0, h = 0;
  image->GetSize(&w, &h);
  t->imageWidth = (i32)w;
  t->imageHeight = (i32)h;
  WriteLog("(%d x %d) / ", t->imageWidth, t->imageHeight);
  t->format = format;
  Progress(cb);
  // Here a sizing loop that ended at size 0 is not tested for separately: CreateBackup in
  // FillFromPicture refuses it and the texture stays invalid.
  if (SizingLoop(t, cb)) {
    PlatformSurface* picture = nullptr;
    // Made at the image's size, not the texture's; any scaling happens later, on the way into the
    // backup.
    i32 r = GetDevice()->CreateImageSurface(w, h, Fmt(t->format), &picture);
    if (r != DEV_OK) {
      WriteLog("エラー : テンポラリサーフェイスの生成に失敗 [%s]\n", GetResultText(r, nullptr));
    } else {
      DevLockedRect lr = {};
      // The picture is as large as the image, whose conversion writes every pixel of it (or
      // fails, and the picture is dropped unread). A picture still packed unpacks when its
      // pixels are first used: its stream was walked by the load, so it fills the picture, and a
      // texture that nothing reads back on a device that keeps pixels in memory never unpacks.
      if (!image->pixels) {
        PlatformSurface::PixelWriter unpack = image->TakeUnpacker();
        if (!unpack)
          WriteLog("エラー : サーフェイスへのデータ展開に失敗\n");
        else if (picture->WriteLater(std::move(unpack)) != DEV_OK)
          WriteLog("エラー : サーフェイスのロックに失敗\n");
        else
          FillFromPicture(t, picture);
      } else if (picture->LockToOverwrite(&lr) != DEV_OK) {
        WriteLog("エラー : サーフェイスのロックに失敗\n");
      } else {
        u32 converted = image->ConvertToTextureFormat((u8*)lr.bits, lr.pitch, t->format, cb);
        picture->UnlockRect();
        if (!converted)
          WriteLog("エラー : サーフェイスへのデータ展開に失敗\n");
        else
          FillFromPicture(t, picture);
      }
      // Dropped on every path once the picture exists, whether or not it reached the backup.
      picture->Release();
    }
  }
  image->Release();
  return t;
}

Texture* CreateTextureFromFile(const char* path, u32 colorKey, u32 alpha, ProgressCallback cb) {
  Texture* t = new Texture();
  WriteLog("%s / ", path ? path : "");
  SetCurrentFolderToExecutable();
  ImageFile* image = CreateImageFile();
  const char* m = image->LoadFromFile(path, colorKey);
  if (m) {
    WriteLog("エラー : %s\n", m);
    image->Release();
    return t;
  }
  u32 w = 0, h = 0;
  image->GetSize(&w, &h);
  t->imageWidth = (i32)w;
  t->imageHeight = (i32)h;
  t->format = (u32)(alpha ? GetAlphaTextureFormat() : GetTextureFormat());
  PlatformSurface* picture = nullptr;
  if (GetDevice()->CreateImageSurface(w, h, Fmt(t->format), &picture) != DEV_OK) {
    WriteLog("エラー : テンポラリサーフェイスの生成に失敗\n");
    image->Release();
    return t;
  }
  DevLockedRect lr = {};
  bool loaded = false;
  if (picture->LockRect(&lr, nullptr) == DEV_OK) {
    // The conversion comes before the sizing loop, so a file that cannot be converted costs no
    // device texture.
    loaded = image->ConvertToTextureFormat((u8*)lr.bits, lr.pitch, t->format, cb) != 0;
    picture->UnlockRect();
  }
  if (!loaded) {
    WriteLog("エラー : ファイル読み込みに失敗\n");
  } else if (SizingLoop(t, cb)) {
    // The loop reports success even after halving down to nothing, so a zero side is how a
    // shortage of memory shows.
    if (t->width == 0 || t->height == 0)
      WriteLog("エラー : ビデオメモリが足りないようです\n");
    else
      FillFromPicture(t, picture);
  }
  picture->Release();
  image->Release();
  return t;
}

Texture* CreateBlankTexture(u32 width, u32 height, u32 alpha, ProgressCallback cb) {
  Texture* t = new Texture();
  t->imageWidth = (i32)width;
  t->imageHeight = (i32)height;
  t->format = (u32)(alpha ? GetAlphaTextureFormat() : GetTextureFormat());
  if (!SizingLoop(t, cb)) return t;
  if (t->width == 0 || t->height == 0 || !t->texture) {
    WriteLog("エラー : ビデオメモリが足りないようです\n");
    return t;
  }
  t->width = (i32)t->texture->Width();
  t->height = (i32)t->texture->Height();
  // Size and format are read back from the texture actually made, because the backup must match it
  // for Update to work.
  t->format = (u32)t->texture->Format();
  if (!t->CreateBackup()) {
    WriteLog("エラー : バックアップ用テクスチャの生成に失敗\n");
    return t;
  }
  // No pixels are written here; the caller fills the texture through Lock or Fill, followed by
  // Update.
  CompleteCreation(t);
  return t;
}

static Texture* CreateTargetTexture(u32 width, u32 height, u32 format, bool renderTarget) {
  Texture* t = new Texture();
  t->imageWidth = (i32)width;
  t->imageHeight = (i32)height;
  t->format = format;
  PlatformTexture* made = nullptr;
  // Calls the device once and skips the sizing loop, so the size is not halved for lack of memory,
  // though the device's limits may still change it.
  i32 r = CreateDeviceTexture(width, height, renderTarget ? (u32)DUSAGE_RENDERTARGET : 0u, format, DPOOL_DEFAULT, &made);
  if (r != DEV_OK) {
    WriteLog("エラー : テクスチャ生成に失敗 [%s]\n", GetResultText(r, nullptr));
    return t;
  }
  t->texture = made;
  t->width = (i32)made->Width();
  t->height = (i32)made->Height();
  t->format = (u32)made->Format();
  if (!t->CreateBackup()) {
    WriteLog("エラー : バックアップ用テクスチャの生成に失敗\n");
    return t;
  }
  // Set only once the backup exists, so a half-made texture cannot be chosen as a target.
  // OnDeviceReset reads the flag to ask for the same usage again.
  if (renderTarget) t->isRenderTarget = 1;
  CompleteCreation(t);
  return t;
}

Texture* CreateScreenTexture(u32 width, u32 height, ProgressCallback) {
  // Uses the back buffer's format, so copies from the screen are between like formats.
  return CreateTargetTexture(width, height, (u32)GetBackBufferFormat(), false);
}

Texture* CreateRenderTexture(u32 width, u32 height, u32 alpha, ProgressCallback) {
  return CreateTargetTexture(width, height, alpha ? (u32)PlatformPixelFormat::A8R8G8B8 : (u32)GetBackBufferFormat(), true);
}

u32 InitializeTexture() {
  g_textureList.Clear();
  return 1;
}

void DestroyTexture() {
  WriteLog("\n============================================== Destroy Texture\n");
  g_textureList.ReleaseAll();
}

void OnDeviceLostTextures() {
  // Has to run before the device is reset, since default-pool textures must be gone by then;
  // OnDeviceResetTextures follows once the device works again.
  for (EngineObject* o = g_textureList.GetHead(); o; o = o->next) static_cast<Texture*>(o)->OnDeviceLost();
}

void OnDeviceResetTextures() {
  // A texture that cannot be rebuilt is marked invalid but stays in the list, so the walk goes on
  // to the next one.
  for (EngineObject* o = g_textureList.GetHead(); o; o = o->next) static_cast<Texture*>(o)->OnDeviceReset();
}
