// The OpenGL device: a 2.1 compatibility context on the program's window, fixed-function
// drawing into an off-screen frame (a framebuffer object) that keeps its picture after it was
// shown, so the screenshot and the blur can read it. Rows are kept top-down in every GL image
// (screen row 0 is GL row 0), so locks read straight and only the present flips.
//
// Screen positions follow the convention the engine was written for: pixel centres sit on whole
// coordinates, so a quad from -0.5 to 639.5 covers exactly the 640 pixels.
#include <SDL.h>
#define GL_GLEXT_PROTOTYPES 0
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/device_internal.h"
#include "platform/sdl_window.h"

namespace {

// Entry points looked up at run time through SDL. One table serves all devices, and a device is
// created only after LoadFunctions has filled every entry, so the code below calls them without
// null checks.
struct GlFunctions {
  PFNGLGENFRAMEBUFFERSPROC GenFramebuffers;
  PFNGLDELETEFRAMEBUFFERSPROC DeleteFramebuffers;
  PFNGLBINDFRAMEBUFFERPROC BindFramebuffer;
  PFNGLFRAMEBUFFERTEXTURE2DPROC FramebufferTexture2D;
  PFNGLFRAMEBUFFERRENDERBUFFERPROC FramebufferRenderbuffer;
  PFNGLCHECKFRAMEBUFFERSTATUSPROC CheckFramebufferStatus;
  PFNGLGENRENDERBUFFERSPROC GenRenderbuffers;
  PFNGLDELETERENDERBUFFERSPROC DeleteRenderbuffers;
  PFNGLBINDRENDERBUFFERPROC BindRenderbuffer;
  PFNGLRENDERBUFFERSTORAGEPROC RenderbufferStorage;
  PFNGLBLITFRAMEBUFFERPROC BlitFramebuffer;
  PFNGLACTIVETEXTUREPROC ActiveTexture;
  void(APIENTRY* ClientActiveTexture)(GLenum);
  void(APIENTRY* MultiTexCoord2f)(GLenum, GLfloat, GLfloat);
  PFNGLBLENDEQUATIONPROC BlendEquation;
  PFNGLFOGCOORDPOINTERPROC FogCoordPointer;
};
GlFunctions gl;

template <typename T>
bool Load(T* out, const char* name) {
  *out = reinterpret_cast<T>(SDL_GL_GetProcAddress(name));
  return *out != nullptr;
}
// Needs a current GL context, which CreateDevice sets up first. A false result makes CreateDevice
// give up the context, so a driver without framebuffer objects gets no device.
bool LoadFunctions() {
  return Load(&gl.GenFramebuffers, "glGenFramebuffers") && Load(&gl.DeleteFramebuffers, "glDeleteFramebuffers") &&
         Load(&gl.BindFramebuffer, "glBindFramebuffer") &&
         Load(&gl.FramebufferTexture2D, "glFramebufferTexture2D") &&
         Load(&gl.FramebufferRenderbuffer, "glFramebufferRenderbuffer") &&
         Load(&gl.CheckFramebufferStatus, "glCheckFramebufferStatus") &&
         Load(&gl.GenRenderbuffers, "glGenRenderbuffers") && Load(&gl.DeleteRenderbuffers, "glDeleteRenderbuffers") &&
         Load(&gl.BindRenderbuffer, "glBindRenderbuffer") &&
         Load(&gl.RenderbufferStorage, "glRenderbufferStorage") && Load(&gl.BlitFramebuffer, "glBlitFramebuffer") &&
         Load(&gl.ActiveTexture, "glActiveTexture") && Load(&gl.ClientActiveTexture, "glClientActiveTexture") &&
         Load(&gl.MultiTexCoord2f, "glMultiTexCoord2f") &&
         Load(&gl.BlendEquation, "glBlendEquation") && Load(&gl.FogCoordPointer, "glFogCoordPointer");
}

// Formats that can live in a GL texture here: 2 or 4 bytes a pixel, and known to PackColour, which
// is tested by packing opaque white and expecting some bit set.
bool Holdable(PlatformPixelFormat f) {
  uint32_t b = PlatformPixelFormatBytes(f);
  return (b == 2 || b == 4) && PackColour(f, 0xFFFFFFFF) != 0;
}

class GlDevice;

// A colour image that lives in a GL texture: the back buffer, a render target, or level 0 of a
// render-target texture. A lock reads it into memory; the unlock writes it back.
class GlColourSurface : public PlatformSurface {
 public:
  // The device's context must be current, since the constructor creates a texture at once. With an
  // owner, the surface is level 0 of that texture: counting goes to the owner, whose destructor
  // ends it through Destroy.
  GlColourSurface(GlDevice* dev, uint32_t w, uint32_t h, PlatformPixelFormat f, PlatformTexture* owner);
  uint32_t AddRef() override { return owner_ ? owner_->AddRef() : ++refs_; }
  uint32_t Release() override;
  uint32_t Width() const override { return w_; }
  uint32_t Height() const override { return h_; }
  PlatformPixelFormat Format() const override { return f_; }
  DevResult LockRect(DevLockedRect* out, const DevRect* rect) override;
  DevResult UnlockRect() override;
  GLuint Texture() const { return tex_; }
  void Destroy() { delete this; }

 private:
  ~GlColourSurface() override;
  GlDevice* dev_;
  uint32_t refs_ = 1;
  uint32_t w_, h_;
  PlatformPixelFormat f_;
  // Not counted: a reference back to the owner would keep the texture alive for ever.
  PlatformTexture* owner_;
  GLuint tex_ = 0;
  MemSurface* copy_ = nullptr;  // the pixels while locked
};

// Depth storage for drawing only, so both locks are refused. The renderbuffer has 24-bit depth
// whatever format was asked for, while Format answers with the requested one. Creating it needs
// the context current, which CreateDepthStencilSurface sees to.
class GlDepthSurface : public RefCounted<PlatformSurface> {
 public:
  GlDepthSurface(uint32_t w, uint32_t h, PlatformPixelFormat f) : w_(w), h_(h), f_(f) {
    gl.GenRenderbuffers(1, &rb_);
    gl.BindRenderbuffer(GL_RENDERBUFFER, rb_);
    gl.RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, (GLsizei)w, (GLsizei)h);
    gl.BindRenderbuffer(GL_RENDERBUFFER, 0);
    ++g_deviceLiveObjects;
  }
  uint32_t Width() const override { return w_; }
  uint32_t Height() const override { return h_; }
  PlatformPixelFormat Format() const override { return f_; }
  DevResult LockRect(DevLockedRect*, const DevRect*) override { return DEV_INVALID_CALL; }
  DevResult UnlockRect() override { return DEV_INVALID_CALL; }
  GLuint Renderbuffer() const { return rb_; }

 private:
  ~GlDepthSurface() override {
    gl.DeleteRenderbuffers(1, &rb_);
    --g_deviceLiveObjects;
  }
  uint32_t w_, h_;
  PlatformPixelFormat f_;
  GLuint rb_ = 0;
};

// Replaces the whole of level 0, whose storage MakeGlTexture must already have made in the same
// size. Each 32-bit word is read as a value: 0x80FF4020 becomes alpha 128, red 255, green 64, blue
// 32. Leaves the texture bound on the active unit.
void UploadRgba(GLuint tex, uint32_t w, uint32_t h, const std::vector<uint32_t>& bgra) {
  glBindTexture(GL_TEXTURE_2D, tex);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, (GLsizei)w, (GLsizei)h, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, bgra.data());
}

// Memory pixels of any held format to 0xAARRGGBB words (which GL reads as BGRA bytes).
std::vector<uint32_t> ToArgb(MemSurface* s) {
  std::vector<uint32_t> out((size_t)s->Width() * s->Height());
  uint32_t b = PlatformPixelFormatBytes(s->Format());
  for (uint32_t y = 0; y < s->Height(); ++y) {
    const uint8_t* row = s->ReadRow(y);
    for (uint32_t x = 0; x < s->Width(); ++x) {
      uint32_t p = 0;
      memcpy(&p, row + x * b, b);
      out[(size_t)y * s->Width() + x] = UnpackColour(s->Format(), p);
    }
  }
  return out;
}

void FromArgb(const std::vector<uint32_t>& in, MemSurface* s) {
  uint32_t b = PlatformPixelFormatBytes(s->Format());
  for (uint32_t y = 0; y < s->Height(); ++y) {
    uint8_t* row = s->Row(y);
    for (uint32_t x = 0; x < s->Width(); ++x) {
      uint32_t p = PackColour(s->Format(), in[(size_t)y * s->Width() + x]);
      memcpy(row + x * b, &p, b);
    }
  }
}

// Allocates storage without filling it, so callers upload a whole image before anything reads it.
// The maximum level is pinned to 0, so the texture is complete without mipmaps. The nearest
// filters are only a start; ApplyStage sets others for a bound texture at each draw.
GLuint MakeGlTexture(uint32_t w, uint32_t h) {
  GLuint t = 0;
  glGenTextures(1, &t);
  glBindTexture(GL_TEXTURE_2D, t);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, (GLsizei)w, (GLsizei)h, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  return t;
}

// The pixels of a texture as GL holds them: 0xAARRGGBB words from which the format's pixels
// come back unchanged (the 16-bit channels widened so that narrowing them again is exact). The
// unused bits of the X formats are held as ones, the opaque alpha that drawing reads.
void ToTextureWords(MemSurface* s, uint32_t* out) {
  const PlatformPixelFormat f = s->Format();
  const uint32_t w = s->Width(), b = PlatformPixelFormatBytes(f);
  for (uint32_t y = 0; y < s->Height(); ++y, out += w) {
    const uint8_t* row = s->ReadRow(y);
    // 4-byte pixels are copied as they stand, so stored alpha survives bit for bit. Only X8R8G8B8
    // has its top byte forced: 0x00123456 goes up as 0xFF123456.
    if (b == 4) {
      memcpy(out, row, (size_t)w * 4);
      if (f == PlatformPixelFormat::X8R8G8B8)
        for (uint32_t x = 0; x < w; ++x) out[x] |= 0xFF000000u;
      continue;
    }
    for (uint32_t x = 0; x < w; ++x) {
      uint32_t p = 0;
      memcpy(&p, row + x * b, b);
      out[x] = UnpackColour(f, p);
    }
  }
}

void FromTextureWords(const uint32_t* in, MemSurface* s) {
  const PlatformPixelFormat f = s->Format();
  const uint32_t w = s->Width(), b = PlatformPixelFormatBytes(f);
  for (uint32_t y = 0; y < s->Height(); ++y, in += w) {
    uint8_t* row = s->Row(y);
    if (b == 4) {
      memcpy(row, in, (size_t)w * 4);
      if (f == PlatformPixelFormat::X8R8G8B8)
        for (uint32_t x = 0; x < w; ++x) row[4 * x + 3] = 0xFF;
      continue;
    }
    for (uint32_t x = 0; x < w; ++x) {
      uint32_t p = PackColour(f, in[x]);
      memcpy(row + x * b, &p, b);
    }
  }
}

// One GL texture's pixels, which a texture and its copy share until either is written.
struct GlPixels {
  // Freed by the destructor, so the struct must not be copied: two copies would delete one name
  // twice. Sharing goes through shared_ptr, whose use count tells a writer whether another texture
  // still shows these pixels.
  GLuint name = 0;
  GlPixels(uint32_t w, uint32_t h) { name = MakeGlTexture(w, h); }
  ~GlPixels() { glDeleteTextures(1, &name); }
  GlPixels(const GlPixels&) = delete;
  GlPixels& operator=(const GlPixels&) = delete;
};

class GlTexture;

// Level 0 of a texture whose pixels live in GL: its locks are the texture's.
class GlTextureLevel : public PlatformSurface {
 public:
  // Counting is forwarded to the texture, so a caller holding the level keeps the whole texture
  // alive and the level needs no count of its own.
  explicit GlTextureLevel(GlTexture* owner) : owner_(owner) { ++g_deviceLiveObjects; }
  uint32_t AddRef() override;
  uint32_t Release() override;
  uint32_t Width() const override;
  uint32_t Height() const override;
  PlatformPixelFormat Format() const override;
  DevResult LockRect(DevLockedRect* out, const DevRect* rect) override;
  DevResult UnlockRect() override;
  void Destroy() { delete this; }
  GlTexture* Owner() const { return owner_; }

 private:
  ~GlTextureLevel() override { --g_deviceLiveObjects; }
  GlTexture* owner_;
};

// A texture. Its pixels are held on the GL side: a lock reads them back into memory and the
// unlock writes them again, and the update of a default-pool texture from its system-memory
// copy lets both name the same GL pixels until either is written. A system-memory texture,
// which is never drawn, keeps what its locks wrote in memory instead until the next update
// takes it to GL, so that writing it lock after lock (a font's glyphs) costs no transfers. A
// render-target texture keeps its pixels in its colour surface.
class GlTexture : public RefCounted<PlatformTexture> {
 public:
  // Exactly one of target_ and level_ is set, by the render-target usage, and later paths ask
  // target_ which kind this is. The level count is only remembered for Levels; storage exists for
  // level 0 alone. A render target makes its GL texture here, so the context must be current;
  // other textures wait until pixels go to GL.
  GlTexture(GlDevice* dev, uint32_t w, uint32_t h, uint32_t levels, uint32_t usage, PlatformPixelFormat f,
            DevPool pool)
      : dev_(dev), levels_(levels), usage_(usage), pool_(pool), w_(w), h_(h), f_(f) {
    if (usage & DUSAGE_RENDERTARGET) {
      target_ = new GlColourSurface(dev, w, h, f, this);
    } else {
      level_ = new GlTextureLevel(this);
    }
    ++g_deviceLiveObjects;
  }
  uint32_t Width() const override { return w_; }
  uint32_t Height() const override { return h_; }
  PlatformPixelFormat Format() const override { return f_; }
  uint32_t Levels() const override { return levels_; }
  DevPool Pool() const override { return pool_; }
  uint32_t Usage() const override { return usage_; }
  DevResult GetSurfaceLevel(uint32_t level, PlatformSurface** out) override {
    if (level != 0 || !out) return DEV_INVALID_CALL;
    AddRef();
    *out = target_ ? static_cast<PlatformSurface*>(target_) : level_;
    return DEV_OK;
  }
  DevResult LockRect(uint32_t level, DevLockedRect* out, const DevRect* rect) override;
  DevResult UnlockRect(uint32_t level) override;
  // Whether the pixels are the texture's own (not a render target's).
  bool HoldsPixels() const { return target_ == nullptr; }
  // Takes the pixels of another texture of the same size and format.
  void TakePixelsOf(GlTexture* source);
  // Writes a rectangle of a surface of the same format at a point, straight into GL pixels of
  // the texture's own (false when it has none to write into: the caller copies through locks).
  bool CopyRectFrom(PlatformSurface* source, const DevRect& rect, const DevPoint& at);
  GLuint GlName();

 private:
  // Both kinds of level end through Destroy, since their Release would count down this texture
  // again.
  ~GlTexture() override {
    pixels_.reset();
    if (memory_) memory_->Release();
    if (level_) level_->Destroy();
    if (target_) target_->Destroy();
    --g_deviceLiveObjects;
  }
  // Writes memory pixels into GL pixels of this texture's own.
  void Store(MemSurface* m);
  // Takes pixels written in memory to GL, ending the memory copy unless it is locked.
  void StoreMemory();
  GlDevice* dev_;
  uint32_t levels_, usage_;
  DevPool pool_;
  uint32_t w_, h_;
  PlatformPixelFormat f_;
  GlTextureLevel* level_ = nullptr;
  GlColourSurface* target_ = nullptr;
  std::shared_ptr<GlPixels> pixels_;  // null until first written: all zero
  MemSurface* memory_ = nullptr;      // the pixels while locked, and written ones not yet in GL
  bool locked_ = false;
};

uint32_t GlTextureLevel::AddRef() { return owner_->AddRef(); }
uint32_t GlTextureLevel::Release() { return owner_->Release(); }
uint32_t GlTextureLevel::Width() const { return owner_->Width(); }
uint32_t GlTextureLevel::Height() const { return owner_->Height(); }
PlatformPixelFormat GlTextureLevel::Format() const { return owner_->Format(); }
DevResult GlTextureLevel::LockRect(DevLockedRect* out, const DevRect* rect) { return owner_->LockRect(0, out, rect); }
DevResult GlTextureLevel::UnlockRect() { return owner_->UnlockRect(0); }

// The values every state has on a fresh or reset device, as the engine expects of its device.
void DefaultStates(uint32_t rs[256], uint32_t tss[4][256]) {
  // States not named below start as 0, which leaves blending, alpha test and fog off.
  std::fill(rs, rs + 256, 0u);
  rs[DRS_ZENABLE] = 0;
  rs[DRS_FILLMODE] = DFILL_SOLID;
  rs[DRS_SHADEMODE] = DSHADE_GOURAUD;
  rs[DRS_ZWRITEENABLE] = 1;
  rs[DRS_SRCBLEND] = DBLEND_ONE;
  rs[DRS_DESTBLEND] = DBLEND_ZERO;
  rs[DRS_CULLMODE] = DCULL_CCW;
  rs[DRS_ZFUNC] = DCMP_LESSEQUAL;
  rs[DRS_ALPHAFUNC] = DCMP_ALWAYS;
  // States that hold a float carry its bits in the 32-bit slot; BitsToFloat turns them back when
  // ApplyStates reads them.
  rs[DRS_FOGEND] = 0x3F800000u;   // 1.0
  rs[DRS_FOGDENSITY] = 0x3F800000u;
  rs[DRS_TEXTUREFACTOR] = 0xFFFFFFFFu;
  rs[DRS_LIGHTING] = 1;
  rs[DRS_COLORVERTEX] = 1;
  rs[DRS_POINTSIZE] = 0x3F800000u;
  rs[DRS_BLENDOP] = DBLENDOP_ADD;
  for (uint32_t s = 0; s < 4; ++s) {
    std::fill(tss[s], tss[s] + 256, 0u);
    // Only stage 0 is on at first: it multiplies texture and current colour but takes alpha from
    // the texture alone. With stage 1 disabled, ApplyTextureStages stops after the first.
    tss[s][DTSS_COLOROP] = s == 0 ? DTOP_MODULATE : DTOP_DISABLE;
    tss[s][DTSS_ALPHAOP] = s == 0 ? DTOP_SELECTARG1 : DTOP_DISABLE;
    tss[s][DTSS_COLORARG1] = tss[s][DTSS_ALPHAARG1] = DTA_TEXTURE;
    tss[s][DTSS_COLORARG2] = tss[s][DTSS_ALPHAARG2] = DTA_CURRENT;
    tss[s][DTSS_TEXCOORDINDEX] = s;
    tss[s][DTSS_ADDRESSU] = tss[s][DTSS_ADDRESSV] = DTADDRESS_WRAP;
    tss[s][DTSS_MAGFILTER] = tss[s][DTSS_MINFILTER] = DTEXF_POINT;
    tss[s][DTSS_MIPFILTER] = DTEXF_NONE;
  }
}

GLenum GlBlend(uint32_t b) {
  switch (b) {
    case DBLEND_ZERO: return GL_ZERO;
    case DBLEND_ONE: return GL_ONE;
    case DBLEND_SRCCOLOR: return GL_SRC_COLOR;
    case DBLEND_INVSRCCOLOR: return GL_ONE_MINUS_SRC_COLOR;
    case DBLEND_SRCALPHA: return GL_SRC_ALPHA;
    case DBLEND_INVSRCALPHA: return GL_ONE_MINUS_SRC_ALPHA;
    case DBLEND_DESTALPHA: return GL_DST_ALPHA;
    case DBLEND_INVDESTALPHA: return GL_ONE_MINUS_DST_ALPHA;
    case DBLEND_DESTCOLOR: return GL_DST_COLOR;
    case DBLEND_INVDESTCOLOR: return GL_ONE_MINUS_DST_COLOR;
    case DBLEND_SRCALPHASAT: return GL_SRC_ALPHA_SATURATE;
    default: return GL_ONE;
  }
}
// Shared by the depth and alpha tests. DCMP_ALWAYS has no case of its own and, like an unknown
// value, lets everything pass.
GLenum GlCmp(uint32_t c) {
  switch (c) {
    case DCMP_NEVER: return GL_NEVER;
    case DCMP_LESS: return GL_LESS;
    case DCMP_EQUAL: return GL_EQUAL;
    case DCMP_LESSEQUAL: return GL_LEQUAL;
    case DCMP_GREATER: return GL_GREATER;
    case DCMP_NOTEQUAL: return GL_NOTEQUAL;
    case DCMP_GREATEREQUAL: return GL_GEQUAL;
    default: return GL_ALWAYS;
  }
}
GLenum GlAddress(uint32_t a) {
  switch (a) {
    case DTADDRESS_MIRROR: return GL_MIRRORED_REPEAT;
    case DTADDRESS_CLAMP: return GL_CLAMP_TO_EDGE;
    case DTADDRESS_BORDER: return GL_CLAMP_TO_BORDER;
    default: return GL_REPEAT;
  }
}
GLenum GlPrimitive(DevPrimitive p) {
  switch (p) {
    case DPT_POINTLIST: return GL_POINTS;
    case DPT_LINELIST: return GL_LINES;
    case DPT_LINESTRIP: return GL_LINE_STRIP;
    case DPT_TRIANGLELIST: return GL_TRIANGLES;
    case DPT_TRIANGLESTRIP: return GL_TRIANGLE_STRIP;
    case DPT_TRIANGLEFAN: return GL_TRIANGLE_FAN;
  }
  return GL_TRIANGLES;
}
// Copies the bits without converting: 0x3F800000 gives 1.0, where a plain cast would give
// 1065353216.
float BitsToFloat(uint32_t u) {
  float f;
  memcpy(&f, &u, 4);
  return f;
}
// Splits 0xAARRGGBB into red, green, blue and alpha, each divided by 255: 0x80FF0000 gives 1, 0, 0
// and about 0.502.
void SetColour4(float out[4], uint32_t argb) {
  out[0] = ((argb >> 16) & 0xFF) / 255.0f;
  out[1] = ((argb >> 8) & 0xFF) / 255.0f;
  out[2] = (argb & 0xFF) / 255.0f;
  out[3] = (argb >> 24) / 255.0f;
}

// The vertex as GL reads it.
struct GlVertex {
  // Each caller layout is unpacked into this one, so the array pointers in DrawPrimitiveUP need a
  // single stride. Parts a layout lacks get neutral values there: white, coordinates 0, no fog.
  float pos[4];
  uint8_t rgba[4];
  float uv[4][2];
  float fog;  // the fog coordinate for a vertex's own fog factor: 1 - factor over the range 0..1
};

// States, textures, transforms and buffers are only recorded when set; DrawPrimitiveUP applies
// them to GL at each draw. All draws end in that one method, the buffer draws by way of
// GatherVertices. Colour images are GL textures attached in turn to a single framebuffer object.
class GlDevice : public Counted<PlatformDevice> {
 public:
  // The context must be current and the function table loaded. The device takes the context over
  // and deletes it at the end. BuildFrame runs here so that back_ and target_ are set before the
  // first draw.
  GlDevice(SDL_GLContext ctx, const DevPresentParams& p) : ctx_(ctx) {
    gl.GenFramebuffers(1, &fbo_);
    white_ = MakeGlTexture(1, 1);
    std::vector<uint32_t> w(1, 0xFFFFFFFFu);
    UploadRgba(white_, 1, 1, w);
    BuildFrame(p);
    DefaultStates(rs_, tss_);
    ++g_deviceLiveObjects;
  }
  DevResult TestCooperativeLevel() override { return DEV_OK; }
  DevResult Reset(const DevPresentParams& p) override {
    BuildFrame(p);
    DefaultStates(rs_, tss_);
    for (uint32_t s = 0; s < 4; ++s) SetTexture(s, nullptr);
    return DEV_OK;
  }
  DevResult Present(const DevRect* source, const DevRect* destination) override;
  uint32_t GetAvailableTextureMem() override { return 256u << 20; }
  DevResult GetCaps(DevCaps* out) override;
  DevResult DiscardManagedResources() override { return DEV_OK; }
  DevResult BeginScene() override {
    if (inScene_) return DEV_INVALID_CALL;
    inScene_ = true;
    return DEV_OK;
  }
  DevResult EndScene() override {
    if (!inScene_) return DEV_INVALID_CALL;
    inScene_ = false;
    return DEV_OK;
  }
  DevResult Clear(uint32_t flags, uint32_t colour, float z, uint32_t stencil) override;
  DevResult SetViewport(const DevViewport& vp) override {
    vp_ = vp;
    return DEV_OK;
  }
  // The value is stored unchecked and interpreted at the next draw. The index limit matches the
  // table, so a higher state is refused rather than written past the end.
  DevResult SetRenderState(DevRenderState s, uint32_t v) override {
    if (s >= 256) return DEV_INVALID_CALL;
    rs_[s] = v;
    return DEV_OK;
  }
  DevResult SetTextureStageState(uint32_t stage, DevTextureStageState t, uint32_t v) override {
    if (stage >= 4 || t >= 256) return DEV_INVALID_CALL;
    tss_[stage][t] = v;
    return DEV_OK;
  }
  DevResult SetTexture(uint32_t stage, PlatformTexture* t) override {
    if (stage >= 4) return DEV_INVALID_CALL;
    // A bound texture is held, so releasing it while bound cannot leave the stage pointing at
    // freed memory.
    HoldReference(&textures_[stage], static_cast<GlTexture*>(t));
    return DEV_OK;
  }
  // The 16 floats are kept in the order given and later loaded into GL untransposed, so a
  // translation must sit in elements 12 to 14. Only the three matrices up to DTS_PROJECTION have a
  // place.
  DevResult SetTransform(DevTransform w, const float* m) override {
    if (w > DTS_PROJECTION) return DEV_INVALID_CALL;
    memcpy(transforms_[w], m, sizeof transforms_[w]);
    return DEV_OK;
  }
  DevResult SetVertexFormat(uint32_t fvf) override {
    fvf_ = fvf;
    return DEV_OK;
  }
  DevResult DrawPrimitiveUP(DevPrimitive type, uint32_t n, const void* v, uint32_t stride) override;
  bool ReadsVertices() override { return true; }
  DevResult CreateVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, DevPool pool,
                               PlatformBuffer** out) override {
    if (!out || length == 0) return DEV_INVALID_CALL;
    *out = new MemBuffer(length, usage, fvf, pool);
    return DEV_OK;
  }
  DevResult CreateIndexBuffer(uint32_t length, uint32_t usage, uint32_t bits, DevPool pool,
                              PlatformBuffer** out) override {
    if (!out || length == 0 || (bits != 16 && bits != 32)) return DEV_INVALID_CALL;
    *out = new MemBuffer(length, usage, bits, pool);
    return DEV_OK;
  }
  DevResult SetStreamSource(uint32_t stream, PlatformBuffer* vb, uint32_t stride) override {
    if (stream != 0) return DEV_INVALID_CALL;
    HoldReference(&stream_, vb);
    stride_ = stride;
    return DEV_OK;
  }
  DevResult SetIndices(PlatformBuffer* ib, uint32_t baseVertex) override {
    HoldReference(&indices_, ib);
    baseVertex_ = baseVertex;
    return DEV_OK;
  }
  // Buffers live in memory here: a buffer draw gathers its vertices and draws them from memory.
  DevResult DrawPrimitive(DevPrimitive type, uint32_t start, uint32_t n) override {
    if (!GatherVertices(static_cast<MemBuffer*>(stream_), stride_, nullptr, 0, type, start, n, &gathered_))
      return DEV_INVALID_CALL;
    return DrawPrimitiveUP(type, n, gathered_.data(), stride_);
  }
  // Expands the indices: each one becomes a vertex of its own in gathered_, in index order, and
  // the result is drawn as a plain run of vertices.
  DevResult DrawIndexedPrimitive(DevPrimitive type, uint32_t, uint32_t, uint32_t startIndex, uint32_t n) override {
    if (!indices_ || !GatherVertices(static_cast<MemBuffer*>(stream_), stride_, static_cast<MemBuffer*>(indices_),
                                     baseVertex_, type, startIndex, n, &gathered_))
      return DEV_INVALID_CALL;
    return DrawPrimitiveUP(type, n, gathered_.data(), stride_);
  }
  DevResult CreateTexture(uint32_t w, uint32_t h, uint32_t levels, uint32_t usage, PlatformPixelFormat f,
                          DevPool pool, PlatformTexture** out) override {
    if (!out || w == 0 || h == 0 || !Holdable(f)) return DEV_INVALID_CALL;
    MakeCurrent();
    *out = new GlTexture(this, w, h, levels ? levels : 1, usage, f, pool);
    return DEV_OK;
  }
  // Both textures must match in size and format, and neither may be a render target. The
  // destination may simply end up sharing the source's GL pixels instead of getting a copy.
  DevResult UpdateTexture(PlatformTexture* s, PlatformTexture* d) override {
    if (!s || !d || s->Width() != d->Width() || s->Height() != d->Height() || s->Format() != d->Format())
      return DEV_INVALID_CALL;
    GlTexture* src = static_cast<GlTexture*>(s);
    GlTexture* dst = static_cast<GlTexture*>(d);
    if (!src->HoldsPixels() || !dst->HoldsPixels()) return DEV_INVALID_CALL;
    dst->TakePixelsOf(src);
    return DEV_OK;
  }
  DevResult CreateImageSurface(uint32_t w, uint32_t h, PlatformPixelFormat f, PlatformSurface** out) override {
    if (!out || w == 0 || h == 0 || PlatformPixelFormatBytes(f) == 0) return DEV_INVALID_CALL;
    *out = new MemSurface(w, h, f);
    return DEV_OK;
  }
  DevResult CreateDepthStencilSurface(uint32_t w, uint32_t h, PlatformPixelFormat f, PlatformSurface** out) override {
    if (!out || w == 0 || h == 0) return DEV_INVALID_CALL;
    MakeCurrent();
    *out = new GlDepthSurface(w, h, f);
    return DEV_OK;
  }
  DevResult CreateRenderTarget(uint32_t w, uint32_t h, PlatformPixelFormat f, bool, PlatformSurface** out) override {
    if (!out || w == 0 || h == 0 || !Holdable(f)) return DEV_INVALID_CALL;
    MakeCurrent();
    *out = new GlColourSurface(this, w, h, f, nullptr);
    return DEV_OK;
  }
  DevResult GetBackBuffer(PlatformSurface** out) override {
    back_->AddRef();
    *out = back_;
    return DEV_OK;
  }
  DevResult GetRenderTarget(PlatformSurface** out) override {
    target_->AddRef();
    *out = target_;
    return DEV_OK;
  }
  // A null colour keeps the present target, while a null depth takes the depth surface away. Both
  // types are checked before either is changed, so a refused call leaves the old pair in place. An
  // ordinary texture's level is refused; a render-target texture's level passes, being a
  // GlColourSurface.
  DevResult SetRenderTarget(PlatformSurface* colour, PlatformSurface* depth) override {
    if (colour && !dynamic_cast<GlColourSurface*>(colour)) return DEV_INVALID_CALL;
    if (depth && !dynamic_cast<GlDepthSurface*>(depth)) return DEV_INVALID_CALL;
    if (colour) {
      HoldReference(&target_, colour);
      // A new colour target brings a viewport of its own size, as the engine's device did.
      vp_ = {0, 0, colour->Width(), colour->Height(), 0.0f, 1.0f};
    }
    HoldReference(&depth_, depth);
    return DEV_OK;
  }
  DevResult CopyRects(PlatformSurface* s, const DevRect* r, PlatformSurface* d, const DevPoint* p) override;

  void MakeCurrent() { SDL_GL_MakeCurrent(PlatformSdlWindow(), ctx_); }
  // Binds the frame object with this colour image (and the current depth surface when drawing).
  void BindTarget(GLuint colourTexture, bool withDepth) {
    MakeCurrent();
    gl.BindFramebuffer(GL_FRAMEBUFFER, fbo_);
    gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colourTexture, 0);
    // Renderbuffer 0 detaches depth. Locks and presents ask for that, so a depth surface left from
    // drawing plays no part in them; a draw without a depth surface gets the same.
    GLuint rb = (withDepth && depth_) ? static_cast<GlDepthSurface*>(depth_)->Renderbuffer() : 0;
    gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, rb);
  }

 private:
  // The context is made current first, so that the surfaces and textures released below can delete
  // their GL objects in it. Only after that is it detached from the window and deleted.
  ~GlDevice() override {
    MakeCurrent();
    HoldReference(&stream_, nullptr);
    HoldReference(&indices_, nullptr);
    for (uint32_t s = 0; s < 4; ++s) SetTexture(s, nullptr);
    HoldReference(&target_, nullptr);
    HoldReference(&depth_, nullptr);
    HoldReference(&back_, nullptr);
    glDeleteTextures(1, &white_);
    gl.DeleteFramebuffers(1, &fbo_);
    SDL_GL_MakeCurrent(PlatformSdlWindow(), nullptr);
    SDL_GL_DeleteContext(ctx_);
    --g_deviceLiveObjects;
  }
  // Missing values get defaults: a format GL cannot hold here becomes X8R8G8B8, and a zero width
  // or height becomes 640 or 480, so 0 x 600 gives 640 x 600. The old depth surface is let go, so
  // the caller must set one again to draw with depth.
  void BuildFrame(const DevPresentParams& p) {
    MakeCurrent();
    PlatformPixelFormat f = Holdable(p.backBufferFormat) ? p.backBufferFormat : PlatformPixelFormat::X8R8G8B8;
    uint32_t w = p.backBufferWidth ? p.backBufferWidth : 640, h = p.backBufferHeight ? p.backBufferHeight : 480;
    GlColourSurface* bb = new GlColourSurface(this, w, h, f, nullptr);
    HoldReference(&back_, bb);
    HoldReference(&target_, bb);
    HoldReference(&depth_, nullptr);
    // The creator's own reference goes, leaving the two held by back_ and target_.
    bb->Release();
    vp_ = {0, 0, w, h, 0.0f, 1.0f};
  }
  void ApplyStates(bool pretransformed);
  void ApplyTextureStages();
  void ApplyStage(uint32_t s);

  SDL_GLContext ctx_;
  GLuint fbo_ = 0, white_ = 0;
  PlatformSurface* back_ = nullptr;
  PlatformSurface* target_ = nullptr;
  PlatformSurface* depth_ = nullptr;
  DevViewport vp_ = {};
  bool inScene_ = false;
  uint32_t fvf_ = 0;
  uint32_t rs_[256];
  uint32_t tss_[4][256];
  GlTexture* textures_[4] = {};
  float transforms_[3][16] = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1},
                              {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1},
                              {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
  // Kept between draws so that its storage is reused. gathered_ must be a separate buffer, because
  // DrawPrimitiveUP fills scratch_ while reading from gathered_.
  std::vector<GlVertex> scratch_;
  std::vector<uint8_t> gathered_;
  PlatformBuffer* stream_ = nullptr;
  PlatformBuffer* indices_ = nullptr;
  uint32_t stride_ = 0, baseVertex_ = 0;
};

GlColourSurface::GlColourSurface(GlDevice* dev, uint32_t w, uint32_t h, PlatformPixelFormat f,
                                 PlatformTexture* owner)
    : dev_(dev), w_(w), h_(h), f_(f), owner_(owner) {
  tex_ = MakeGlTexture(w, h);
  // A new target starts black, as video memory is cleared for a new device.
  std::vector<uint32_t> black((size_t)w * h, 0xFF000000u);
  UploadRgba(tex_, w, h, black);
  ++g_deviceLiveObjects;
}
GlColourSurface::~GlColourSurface() {
  if (copy_) copy_->Release();
  glDeleteTextures(1, &tex_);
  --g_deviceLiveObjects;
}
// With an owner the count belongs to the texture, which destroys this surface itself. The new
// count is kept in r because refs_ is gone after the delete.
uint32_t GlColourSurface::Release() {
  if (owner_) return owner_->Release();
  uint32_t r = --refs_;
  if (r == 0) delete this;
  return r;
}
// copy_ doubles as the locked flag: a second lock is refused until UnlockRect clears it. The whole
// surface is read back even for a small rectangle, because the unlock writes the whole of it
// again. If the memory surface refuses the rectangle, the copy is dropped and the surface counts
// as unlocked.
DevResult GlColourSurface::LockRect(DevLockedRect* out, const DevRect* rect) {
  if (copy_ || !out) return DEV_INVALID_CALL;
  dev_->BindTarget(tex_, false);
  std::vector<uint32_t> argb((size_t)w_ * h_);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glReadPixels(0, 0, (GLsizei)w_, (GLsizei)h_, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, argb.data());
  copy_ = new MemSurface(w_, h_, f_);
  FromArgb(argb, copy_);
  DevResult r = copy_->LockRect(out, rect);
  if (r != DEV_OK) {
    copy_->Release();
    copy_ = nullptr;
  }
  return r;
}
DevResult GlColourSurface::UnlockRect() {
  if (!copy_) return DEV_INVALID_CALL;
  copy_->UnlockRect();
  dev_->MakeCurrent();
  UploadRgba(tex_, w_, h_, ToArgb(copy_));
  copy_->Release();
  copy_ = nullptr;
  return DEV_OK;
}

// Memory left from an earlier lock is used as it is, with no read from GL. Otherwise a new memory
// surface is made, and filled from GL only when the texture has GL pixels. locked_ is separate
// from memory_ because a system-memory texture keeps its memory after the unlock.
DevResult GlTexture::LockRect(uint32_t level, DevLockedRect* out, const DevRect* rect) {
  if (level != 0) return DEV_INVALID_CALL;
  if (target_) return target_->LockRect(out, rect);
  if (locked_ || !out) return DEV_INVALID_CALL;
  if (!memory_) {
    memory_ = new MemSurface(w_, h_, f_);
    if (pixels_) {
      dev_->MakeCurrent();
      std::vector<uint32_t> words((size_t)w_ * h_);
      glBindTexture(GL_TEXTURE_2D, pixels_->name);
      glPixelStorei(GL_PACK_ALIGNMENT, 4);
      glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, words.data());
      FromTextureWords(words.data(), memory_);
    }
  }
  DevResult r = memory_->LockRect(out, rect);
  if (r != DEV_OK) return r;
  locked_ = true;
  return DEV_OK;
}

DevResult GlTexture::UnlockRect(uint32_t level) {
  if (level != 0) return DEV_INVALID_CALL;
  if (target_) return target_->UnlockRect();
  if (!locked_) return DEV_INVALID_CALL;
  memory_->UnlockRect();
  locked_ = false;
  // A default-pool texture is drawn: what was written goes to GL now.
  if (pool_ != DPOOL_SYSTEMMEM) StoreMemory();
  return DEV_OK;
}

// A sole owner reuses its GL texture; a new one is made for the first pixels or when the use count
// is 2 or more. As the whole image is uploaded, nothing of the old pixels has to be carried over.
void GlTexture::Store(MemSurface* m) {
  dev_->MakeCurrent();
  // Pixels another texture still shows are left to it.
  if (!pixels_ || pixels_.use_count() > 1) pixels_ = std::make_shared<GlPixels>(w_, h_);
  std::vector<uint32_t> words((size_t)w_ * h_);
  ToTextureWords(m, words.data());
  UploadRgba(pixels_->name, w_, h_, words);
}

// While the texture is locked, the caller still holds a pointer into memory_, so the copy must
// outlive the upload. Otherwise it is released and the GL pixels become the only ones.
void GlTexture::StoreMemory() {
  if (!memory_) return;
  Store(memory_);
  if (!locked_) {
    memory_->Release();
    memory_ = nullptr;
  }
}

// The first update after a write uploads the source's memory and shares the result, so both
// textures name one GlPixels with a use count of 2. When the source is written and updated again,
// that count of 2 proves no third texture shows those pixels, and the new image goes straight into
// them. With a third sharer the count is 3: StoreMemory gives the source fresh pixels and the
// third keeps the old picture.
void GlTexture::TakePixelsOf(GlTexture* source) {
  if (source == this) return;
  if (source->memory_ && pixels_ && pixels_ == source->pixels_ && pixels_.use_count() == 2) {
    // The copy was written again since the last update: both take the new pixels in the GL
    // pixels they share, and the copy keeps them in memory too, so that writing it frame after
    // frame reads nothing back.
    dev_->MakeCurrent();
    std::vector<uint32_t> words((size_t)w_ * h_);
    ToTextureWords(source->memory_, words.data());
    UploadRgba(pixels_->name, w_, h_, words);
    return;
  }
  source->StoreMemory();
  pixels_ = source->pixels_;
}

// Only fit for a texture that is the sole user of its GL pixels and has nothing newer in memory.
// The first copy into an unwritten texture is refused for want of pixels; the lock route then
// creates them, and outside the system-memory pool later copies can come this way. The caller has
// already checked the rectangle, the point and the formats.
bool GlTexture::CopyRectFrom(PlatformSurface* source, const DevRect& r, const DevPoint& at) {
  if (target_ || locked_ || memory_ || !pixels_ || pixels_.use_count() > 1) return false;
  const uint32_t w = (uint32_t)(r.right - r.left), h = (uint32_t)(r.bottom - r.top);
  const uint32_t b = PlatformPixelFormatBytes(f_);
  if (w == 0 || h == 0) return true;
  DevLockedRect ls;
  if (source->LockRect(&ls, nullptr) != DEV_OK) return false;
  // The rectangle is gathered into a tight surface of its own, so that the conversion runs over
  // just those pixels. With left 8 in a 2-byte format, each row starts 16 bytes in.
  MemSurface* part = new MemSurface(w, h, f_);
  for (uint32_t y = 0; y < h; ++y)
    memcpy(part->Row(y), (const uint8_t*)ls.bits + (size_t)(r.top + (int32_t)y) * ls.pitch + (size_t)r.left * b,
           (size_t)w * b);
  source->UnlockRect();
  std::vector<uint32_t> words((size_t)w * h);
  ToTextureWords(part, words.data());
  part->Release();
  dev_->MakeCurrent();
  glBindTexture(GL_TEXTURE_2D, pixels_->name);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glTexSubImage2D(GL_TEXTURE_2D, 0, at.x, at.y, (GLsizei)w, (GLsizei)h, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                  words.data());
  return true;
}

// Takes over written memory pixels before naming the GL texture, so a draw sees the last finished
// lock. While a lock is still open they are not taken, and GL shows what it last received.
GLuint GlTexture::GlName() {
  if (target_) return target_->Texture();
  if (!locked_) StoreMemory();
  if (!pixels_) {
    // Drawn before anything was written: zero pixels.
    MemSurface* zero = new MemSurface(w_, h_, f_);
    Store(zero);
    zero->Release();
  }
  return pixels_->name;
}

DevResult GlDevice::GetCaps(DevCaps* out) {
  MakeCurrent();
  DevCaps c = {};
  c.devCaps = DCAPS_HWRASTERIZATION | DCAPS_HWTRANSFORMANDLIGHT;
  c.rasterCaps = 0;
  c.primitiveMiscCaps = DPMCAPS_BLENDOP;
  c.textureCaps = DTCAPS_MIPMAP;
  // These values stand if GL leaves a query unanswered. The stage count is capped at 4 because
  // textures_ and tss_ have four entries: a driver with 8 units reports 4, one with 2 reports 2.
  GLint size = 2048, units = 4, lights = 8;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
  glGetIntegerv(GL_MAX_TEXTURE_UNITS, &units);
  glGetIntegerv(GL_MAX_LIGHTS, &lights);
  c.maxTextureWidth = c.maxTextureHeight = (uint32_t)size;
  c.maxTextureBlendStages = c.maxSimultaneousTextures = (uint32_t)std::min(units, 4);
  c.maxPrimitiveCount = 0xFFFFF;
  c.maxVertexIndex = 0xFFFFF;
  c.maxPointSize = 64.0f;
  c.maxActiveLights = (uint32_t)lights;
  c.pixelShaderVersion = 0;
  c.vertexShaderVersion = 0x0101;
  c.maxVertexShaderConst = 96;
  *out = c;
  return DEV_OK;
}

// The scissor test confines the clear to the viewport, because glClear ignores glViewport. The
// colour and depth masks are opened first, since glClear obeys them and ApplyStates may have left
// depth writes off. Without a depth surface the depth flag is passed over, and with nothing left
// to clear glClear is not called.
DevResult GlDevice::Clear(uint32_t flags, uint32_t colour, float z, uint32_t) {
  BindTarget(static_cast<GlColourSurface*>(target_)->Texture(), true);
  glViewport(0, 0, (GLsizei)target_->Width(), (GLsizei)target_->Height());
  glEnable(GL_SCISSOR_TEST);
  glScissor((GLint)vp_.x, (GLint)vp_.y, (GLsizei)vp_.width, (GLsizei)vp_.height);
  GLbitfield mask = 0;
  if (flags & DCLEAR_TARGET) {
    float c[4];
    SetColour4(c, colour);
    glClearColor(c[0], c[1], c[2], c[3]);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    mask |= GL_COLOR_BUFFER_BIT;
  }
  if ((flags & DCLEAR_ZBUFFER) && depth_) {
    glClearDepth(z);
    glDepthMask(GL_TRUE);
    mask |= GL_DEPTH_BUFFER_BIT;
  }
  if (mask) glClear(mask);
  glDisable(GL_SCISSOR_TEST);
  return DEV_OK;
}

// One texture stage as GL's combiner.
void GlDevice::ApplyStage(uint32_t s) {
  // The unit must be selected first: the binding, filters and environment calls below act on the
  // active unit, and GlName may bind and upload through it too.
  gl.ActiveTexture(GL_TEXTURE0 + s);
  GlTexture* t = textures_[s];
  glEnable(GL_TEXTURE_2D);
  // A stage without a texture reads white, so an untextured draw shows its vertex colour.
  glBindTexture(GL_TEXTURE_2D, t ? t->GlName() : white_);
  if (t) {
    // Any filter but point counts as linear. Filters belong to the GL texture object, which two
    // textures may share, so they are set again at each draw.
    GLenum mag = tss_[s][DTSS_MAGFILTER] == DTEXF_POINT ? GL_NEAREST : GL_LINEAR;
    GLenum min = tss_[s][DTSS_MINFILTER] == DTEXF_POINT ? GL_NEAREST : GL_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, (GLint)mag);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, (GLint)min);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, (GLint)GlAddress(tss_[s][DTSS_ADDRESSU]));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, (GLint)GlAddress(tss_[s][DTSS_ADDRESSV]));
  }
  float factor[4];
  SetColour4(factor, rs_[DRS_TEXTUREFACTOR]);
  glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, factor);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
  // An argument naming none of these reads GL_PREVIOUS, which is the vertex colour in unit 0 and
  // the preceding stage's result in the others.
  auto source = [](uint32_t arg) -> GLint {
    switch (arg & DTA_SELECTMASK) {
      case DTA_DIFFUSE: return GL_PRIMARY_COLOR;
      case DTA_TEXTURE: return GL_TEXTURE;
      case DTA_TFACTOR: return GL_CONSTANT;
      default: return GL_PREVIOUS;
    }
  };
  // Sets one combiner (colour or alpha): mode, up to three sources with operands, scale.
  auto combine = [&](bool alpha, uint32_t op, uint32_t a1, uint32_t a2) {
    const GLenum modeName = alpha ? GL_COMBINE_ALPHA : GL_COMBINE_RGB;
    const GLenum src[3] = {(GLenum)(alpha ? GL_SRC0_ALPHA : GL_SRC0_RGB), (GLenum)(alpha ? GL_SRC1_ALPHA : GL_SRC1_RGB),
                           (GLenum)(alpha ? GL_SRC2_ALPHA : GL_SRC2_RGB)};
    const GLenum opnd[3] = {(GLenum)(alpha ? GL_OPERAND0_ALPHA : GL_OPERAND0_RGB),
                            (GLenum)(alpha ? GL_OPERAND1_ALPHA : GL_OPERAND1_RGB),
                            (GLenum)(alpha ? GL_OPERAND2_ALPHA : GL_OPERAND2_RGB)};
    auto operand = [&](uint32_t arg) -> GLint {
      // The flag bits sit beside the source in the same argument: complement turns x into 1 - x,
      // and alpha replicate feeds alpha to the colour channels. The alpha combiner accepts only
      // alpha operands, so the replicate flag makes no difference there.
      bool inv = arg & DTA_COMPLEMENT;
      if (alpha || (arg & DTA_ALPHAREPLICATE)) return inv ? GL_ONE_MINUS_SRC_ALPHA : GL_SRC_ALPHA;
      return inv ? GL_ONE_MINUS_SRC_COLOR : GL_SRC_COLOR;
    };
    // Modulate at scale 1 is the start, so DTOP_MODULATE and any operation not listed need no
    // case; the 2X and 4X forms differ in scale alone.
    GLint mode = GL_MODULATE;
    float scale = 1.0f;
    uint32_t args[3] = {a1, a2, DTA_CURRENT};
    GLint third = -1;
    switch (op) {
      case DTOP_SELECTARG1: mode = GL_REPLACE; break;
      case DTOP_SELECTARG2: mode = GL_REPLACE; args[0] = a2; break;
      case DTOP_MODULATE2X: scale = 2.0f; break;
      case DTOP_MODULATE4X: scale = 4.0f; break;
      case DTOP_ADD: mode = GL_ADD; break;
      case DTOP_ADDSIGNED: mode = GL_ADD_SIGNED; break;
      case DTOP_SUBTRACT: mode = GL_SUBTRACT; break;
      // GL_INTERPOLATE gives source 0 times a plus source 1 times 1 - a, where a is the third
      // source's alpha. With a = 0.25 the result is a quarter of the first argument and three
      // quarters of the second.
      case DTOP_BLENDDIFFUSEALPHA: mode = GL_INTERPOLATE; third = GL_PRIMARY_COLOR; break;
      case DTOP_BLENDTEXTUREALPHA: mode = GL_INTERPOLATE; third = GL_TEXTURE; break;
      case DTOP_DISABLE: mode = GL_REPLACE; args[0] = DTA_CURRENT; break;  // alpha passes through
      default: break;
    }
    glTexEnvi(GL_TEXTURE_ENV, modeName, mode);
    for (int i = 0; i < 2; ++i) {
      glTexEnvi(GL_TEXTURE_ENV, src[i], source(args[i]));
      glTexEnvi(GL_TEXTURE_ENV, opnd[i], operand(args[i]));
    }
    if (third >= 0) {
      glTexEnvi(GL_TEXTURE_ENV, src[2], third);
      glTexEnvi(GL_TEXTURE_ENV, opnd[2], GL_SRC_ALPHA);
    }
    // Set every time, as a scale of 2 or 4 from an earlier draw would otherwise stay in the unit.
    glTexEnvf(GL_TEXTURE_ENV, alpha ? GL_ALPHA_SCALE : GL_RGB_SCALE, scale);
  };
  combine(false, tss_[s][DTSS_COLOROP], tss_[s][DTSS_COLORARG1], tss_[s][DTSS_COLORARG2]);
  combine(true, tss_[s][DTSS_ALPHAOP], tss_[s][DTSS_ALPHAARG1], tss_[s][DTSS_ALPHAARG2]);
}

// Translates the recorded states before each draw. A feature that is not wanted is switched off
// explicitly, as GL keeps what an earlier draw has set. The flag tells that the vertices carry
// screen positions, which rules out fog by depth.
void GlDevice::ApplyStates(bool pretransformed) {
  const uint32_t* r = rs_;
  // Depth.
  if (r[DRS_ZENABLE] && depth_) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GlCmp(r[DRS_ZFUNC]));
  } else {
    glDisable(GL_DEPTH_TEST);
  }
  glDepthMask(r[DRS_ZWRITEENABLE] && r[DRS_ZENABLE] ? GL_TRUE : GL_FALSE);
  // Blending and alpha test.
  if (r[DRS_ALPHABLENDENABLE]) {
    glEnable(GL_BLEND);
    glBlendFunc(GlBlend(r[DRS_SRCBLEND]), GlBlend(r[DRS_DESTBLEND]));
    GLenum eq = GL_FUNC_ADD;
    switch (r[DRS_BLENDOP]) {
      case DBLENDOP_SUBTRACT: eq = GL_FUNC_SUBTRACT; break;
      case DBLENDOP_REVSUBTRACT: eq = GL_FUNC_REVERSE_SUBTRACT; break;
      case DBLENDOP_MIN: eq = GL_MIN; break;
      case DBLENDOP_MAX: eq = GL_MAX; break;
      default: break;
    }
    gl.BlendEquation(eq);
  } else {
    glDisable(GL_BLEND);
  }
  if (r[DRS_ALPHATESTENABLE]) {
    glEnable(GL_ALPHA_TEST);
    // Only the low byte of the reference counts, scaled to GL's range: 0x80 is 128 / 255, about
    // 0.502.
    glAlphaFunc(GlCmp(r[DRS_ALPHAFUNC]), (float)(r[DRS_ALPHAREF] & 0xFF) / 255.0f);
  } else {
    glDisable(GL_ALPHA_TEST);
  }
  // Screen rows run downward in GL rows too, so the screen's clockwise is GL's counter-clockwise.
  glFrontFace(GL_CCW);
  // With counter-clockwise fixed as the front, DCULL_CW drops GL's front faces and DCULL_CCW its
  // back faces; other values draw both.
  if (r[DRS_CULLMODE] == DCULL_CW) {
    glEnable(GL_CULL_FACE);
    glCullFace(GL_FRONT);
  } else if (r[DRS_CULLMODE] == DCULL_CCW) {
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
  } else {
    glDisable(GL_CULL_FACE);
  }
  glPolygonMode(GL_FRONT_AND_BACK, r[DRS_FILLMODE] == DFILL_POINT       ? GL_POINT
                                   : r[DRS_FILLMODE] == DFILL_WIREFRAME ? GL_LINE
                                                                        : GL_FILL);
  glShadeModel(r[DRS_SHADEMODE] == DSHADE_FLAT ? GL_FLAT : GL_SMOOTH);
  if (r[DRS_DITHERENABLE]) glEnable(GL_DITHER); else glDisable(GL_DITHER);
  glPointSize(std::max(1.0f, BitsToFloat(r[DRS_POINTSIZE])));
  // A vertex's own fog factor: linear fog over 0..1 of the coordinate 1 - factor gives the factor.
  if (r[DRS_FOGENABLE] && (fvf_ & DFVF_FOG)) {
    glEnable(GL_FOG);
    // A factor of 0.25 arrives as coordinate 0.75, and linear fog from 0 to 1 yields (1 - 0.75) /
    // (1 - 0) = 0.25, the share of the drawn colour that stays.
    glFogi(GL_FOG_COORD_SRC, GL_FOG_COORD);
    glFogi(GL_FOG_MODE, GL_LINEAR);
    glFogf(GL_FOG_START, 0.0f);
    glFogf(GL_FOG_END, 1.0f);
    float c[4];
    SetColour4(c, r[DRS_FOGCOLOR] | 0xFF000000u);
    glFogfv(GL_FOG_COLOR, c);
    ApplyTextureStages();
    return;
  }
  // Puts the source back after a draw that took its fog from the vertices.
  glFogi(GL_FOG_COORD_SRC, GL_FRAGMENT_DEPTH);
  // Fog by depth (table or vertex mode), for transformed draws only.
  uint32_t fogMode = r[DRS_FOGTABLEMODE] != DFOG_NONE ? r[DRS_FOGTABLEMODE] : r[DRS_FOGVERTEXMODE];
  if (r[DRS_FOGENABLE] && fogMode != DFOG_NONE && !pretransformed) {
    glEnable(GL_FOG);
    glFogi(GL_FOG_MODE, fogMode == DFOG_EXP ? GL_EXP : fogMode == DFOG_EXP2 ? GL_EXP2 : GL_LINEAR);
    glFogf(GL_FOG_START, BitsToFloat(r[DRS_FOGSTART]));
    glFogf(GL_FOG_END, BitsToFloat(r[DRS_FOGEND]));
    glFogf(GL_FOG_DENSITY, BitsToFloat(r[DRS_FOGDENSITY]));
    float c[4];
    SetColour4(c, r[DRS_FOGCOLOR] | 0xFF000000u);
    glFogfv(GL_FOG_COLOR, c);
  } else {
    glDisable(GL_FOG);
  }
  ApplyTextureStages();
}

void GlDevice::ApplyTextureStages() {
  glDisable(GL_LIGHTING);
  // Texture stages up to the first disabled one.
  uint32_t active = 0;
  while (active < 4 && tss_[active][DTSS_COLOROP] != DTOP_DISABLE) ApplyStage(active++);
  // The first disabled colour operation ends the chain, even if a later stage is set up. Units
  // past it are switched off, since an earlier draw may have used more of them.
  for (uint32_t s = active; s < 4; ++s) {
    gl.ActiveTexture(GL_TEXTURE0 + s);
    glDisable(GL_TEXTURE_2D);
  }
  gl.ActiveTexture(GL_TEXTURE0);
}

DevResult GlDevice::DrawPrimitiveUP(DevPrimitive type, uint32_t n, const void* v, uint32_t stride) {
  uint32_t count = PlatformPrimitiveVertexCount(type, n);
  if (!v || count == 0) return v ? DEV_OK : DEV_INVALID_CALL;
  const bool rhw = fvf_ & DFVF_XYZRHW;
  if (!rhw && !(fvf_ & DFVF_XYZ)) return DEV_INVALID_CALL;
  if (stride < PlatformVertexStride(fvf_)) return DEV_INVALID_CALL;
  // Unpack the caller's layout into GL's.
  scratch_.resize(count);
  const uint32_t texCount = std::min<uint32_t>((fvf_ & DFVF_TEXCOUNT_MASK) >> DFVF_TEXCOUNT_SHIFT, 4);
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t* p = (const uint8_t*)v + (size_t)i * stride;
    GlVertex& g = scratch_[i];
    // p steps over each field the format flags announce, in a fixed order: position, normal,
    // diffuse, specular, fog factor, coordinates. With a screen position, diffuse and one
    // coordinate set, the colour is at byte 16 and the coordinates at byte 20.
    memcpy(g.pos, p, 12);
    g.pos[3] = 1.0f;
    // The fourth float of a screen position is passed over; with w at 1, colours and coordinates
    // are interpolated linearly across the screen.
    p += rhw ? 16 : 12;
    if (fvf_ & DFVF_NORMAL) p += 12;
    uint32_t c = 0xFFFFFFFFu;
    if (fvf_ & DFVF_DIFFUSE) {
      memcpy(&c, p, 4);
      p += 4;
    }
    // The colour array wants red, green, blue, alpha bytes, so 0x80FF4020 is stored as FF 40 20
    // 80.
    g.rgba[0] = (uint8_t)(c >> 16), g.rgba[1] = (uint8_t)(c >> 8), g.rgba[2] = (uint8_t)c, g.rgba[3] = (uint8_t)(c >> 24);
    if (fvf_ & DFVF_SPECULAR) p += 4;
    g.fog = 0.0f;
    if (fvf_ & DFVF_FOG) {
      float f;
      memcpy(&f, p, 4);
      p += 4;
      // Clamped first, then turned round: a factor of 1 means no fog and becomes coordinate 0.
      g.fog = 1.0f - std::min(1.0f, std::max(0.0f, f));
    }
    memset(g.uv, 0, sizeof g.uv);
    memcpy(g.uv, p, 8 * texCount);
  }
  // Screen lines light their first pixel and leave out their last, whichever way they run. GL's
  // diamond rule gives that only for lines running right or down when the ends sit exactly on
  // pixel centres; a nudge off the centres makes it hold in every direction.
  if (rhw && (type == DPT_LINELIST || type == DPT_LINESTRIP))
    for (GlVertex& g : scratch_) g.pos[0] += 1.0f / 256.0f, g.pos[1] += 1.0f / 256.0f;

  BindTarget(static_cast<GlColourSurface*>(target_)->Texture(), true);
  ApplyStates(rhw);
  const float tw = (float)target_->Width(), th = (float)target_->Height();
  glMatrixMode(GL_PROJECTION);
  if (rhw) {
    // Screen pixels as given: x -0.5 is the left edge of pixel 0; z 0..1 is the depth range.
    glViewport(0, 0, (GLsizei)tw, (GLsizei)th);
    glDepthRange(0.0, 1.0);
    glLoadIdentity();
    // With near 0 and far -1 the depth maps as 2z - 1, so 0 goes to -1 and 1 to 1, and the depth
    // range above turns that back into z. Bottom is the smaller y, which keeps screen row 0 in GL
    // row 0.
    glOrtho(-0.5, tw - 0.5, -0.5, th - 0.5, 0.0, -1.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
  } else {
    // The engine's projection gives depth 0..1 and y up; GL wants -1..1, and our rows run down.
    // The half-pixel shift puts pixel centres on whole screen coordinates.
    glViewport((GLint)vp_.x, (GLint)vp_.y, (GLsizei)vp_.width, (GLsizei)vp_.height);
    glDepthRange(vp_.minZ, vp_.maxZ);
    const float W = (float)std::max(1u, vp_.width), H = (float)std::max(1u, vp_.height);
    // Written column by column. It negates y, maps depth z to 2z - w, and adds w / W and w / H,
    // which is half a pixel after the division by w, since a pixel is 2 / W wide. At width 640, x
    // = -1 moves to -1 + 1/640, the centre of pixel 0.
    const float fix[16] = {1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 2, 0, 1.0f / W, 1.0f / H, -1, 1};
    glLoadMatrixf(fix);
    // GL applies the last matrix first: world, view, projection, then the fix.
    glMultMatrixf(transforms_[DTS_PROJECTION]);
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(transforms_[DTS_VIEW]);
    glMultMatrixf(transforms_[DTS_WORLD]);
  }
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_COLOR_ARRAY);
  glVertexPointer(4, GL_FLOAT, sizeof(GlVertex), scratch_[0].pos);
  glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(GlVertex), scratch_[0].rgba);
  if (fvf_ & DFVF_FOG) {
    glEnableClientState(GL_FOG_COORD_ARRAY);
    gl.FogCoordPointer(GL_FLOAT, sizeof(GlVertex), &scratch_[0].fog);
  }
  // All four units are set up on every draw, as an array left enabled by the last one would point
  // at old data. A stage reads the set its index names, so stages 0 and 1 can share set 0. If the
  // vertices lack that set, the constant coordinate 0, 0 serves for all of them.
  for (uint32_t s = 0; s < 4; ++s) {
    gl.ClientActiveTexture(GL_TEXTURE0 + s);
    uint32_t set = tss_[s][DTSS_TEXCOORDINDEX] & 3;
    if (set < texCount) {
      glEnableClientState(GL_TEXTURE_COORD_ARRAY);
      glTexCoordPointer(2, GL_FLOAT, sizeof(GlVertex), scratch_[0].uv[set]);
    } else {
      glDisableClientState(GL_TEXTURE_COORD_ARRAY);
      gl.MultiTexCoord2f(GL_TEXTURE0 + s, 0.0f, 0.0f);
    }
  }
  gl.ClientActiveTexture(GL_TEXTURE0);
  glDrawArrays(GlPrimitive(type), 0, (GLsizei)count);
  glDisableClientState(GL_VERTEX_ARRAY);
  glDisableClientState(GL_COLOR_ARRAY);
  glDisableClientState(GL_FOG_COORD_ARRAY);
  return DEV_OK;
}

// Tries the short way into an ordinary texture and goes on to the locks when CopyRectFrom
// declines. Formats must match, as neither way converts, and a surface cannot be copied onto
// itself, since the lock route needs both locked at once.
DevResult GlDevice::CopyRects(PlatformSurface* s, const DevRect* r, PlatformSurface* d, const DevPoint* p) {
  if (!s || !d || s == d || s->Format() != d->Format()) return DEV_INVALID_CALL;
  if (GlTextureLevel* level = dynamic_cast<GlTextureLevel*>(d)) {
    // Into a texture only the rectangle is written: the rest of its pixels need not come back
    // from GL (the game copies the back buffer into its blur texture every frame).
    DevRect rect = r ? *r : DevRect{0, 0, (int32_t)s->Width(), (int32_t)s->Height()};
    DevPoint at = p ? *p : DevPoint{rect.left, rect.top};
    if (rect.left < 0 || rect.top < 0 || rect.right > (int32_t)s->Width() || rect.bottom > (int32_t)s->Height() ||
        rect.left > rect.right || rect.top > rect.bottom)
      return DEV_INVALID_ARG;
    if (at.x < 0 || at.y < 0 || at.x + (rect.right - rect.left) > (int32_t)d->Width() ||
        at.y + (rect.bottom - rect.top) > (int32_t)d->Height())
      return DEV_INVALID_ARG;
    if (level->Owner()->CopyRectFrom(s, rect, at)) return DEV_OK;
  }
  // Through locks, which every kind of colour surface offers; both are whole-surface locks.
  DevLockedRect ls, ld;
  if (s->LockRect(&ls, nullptr) != DEV_OK) return DEV_INVALID_CALL;
  if (d->LockRect(&ld, nullptr) != DEV_OK) {
    s->UnlockRect();
    return DEV_INVALID_CALL;
  }
  // MemCopyRect works between memory surfaces, whereas a lock gives just a pointer and a pitch, so
  // both sides are copied into surfaces of their own. The destination's present pixels are needed
  // too, since its whole picture is written back.
  MemSurface* src = new MemSurface(s->Width(), s->Height(), s->Format());
  MemSurface* dst = new MemSurface(d->Width(), d->Height(), d->Format());
  for (uint32_t y = 0; y < s->Height(); ++y)
    memcpy(src->Row(y), (const uint8_t*)ls.bits + (size_t)y * ls.pitch, (size_t)src->Pitch());
  for (uint32_t y = 0; y < d->Height(); ++y)
    memcpy(dst->Row(y), (const uint8_t*)ld.bits + (size_t)y * ld.pitch, (size_t)dst->Pitch());
  DevResult res = MemCopyRect(src, r, dst, p);
  if (res == DEV_OK)
    for (uint32_t y = 0; y < d->Height(); ++y)
      memcpy((uint8_t*)ld.bits + (size_t)y * ld.pitch, dst->Row(y), (size_t)dst->Pitch());
  src->Release();
  dst->Release();
  d->UnlockRect();
  s->UnlockRect();
  return res;
}

DevResult GlDevice::Present(const DevRect* source, const DevRect* destination) {
  SDL_Window* win = PlatformSdlWindow();
  if (!win) return DEV_INVALID_CALL;
  MakeCurrent();
  int dw = 0, dh = 0;
  SDL_GL_GetDrawableSize(win, &dw, &dh);
  const int bw = (int)back_->Width(), bh = (int)back_->Height();
  DevRect src = source ? *source : DevRect{0, 0, bw, bh};
  DevRect dst = destination ? *destination : DevRect{0, 0, bw, bh};
  // The window shows the back buffer's whole area stretched over the drawable, as a monitor in
  // the back buffer's mode would; the destination rectangle is in those back-buffer pixels.
  auto sx = [&](int x) { return (int)((int64_t)x * dw / bw); };
  // The product is formed in 64 bits so that it cannot overflow. In a drawable 960 high, row 120
  // of a 480 high back buffer falls at 240.
  auto sy = [&](int y) { return (int)((int64_t)y * dh / bh); };
  // Framebuffer 0 is the window. The whole drawable is cleared first, so whatever the destination
  // rectangle leaves uncovered shows black.
  gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
  glDisable(GL_SCISSOR_TEST);
  glViewport(0, 0, dw, dh);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  // BindTarget binds the frame object for both reading and drawing; the two calls after it split
  // that, reading from the object and drawing to the window.
  BindTarget(static_cast<GlColourSurface*>(back_)->Texture(), false);
  gl.BindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
  gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  // Window y counts from the bottom, so y0 lies above y1 and the blit turns the picture over. For
  // a full frame of 480 rows on a drawable 480 high, y0 = 480 and y1 = 0: row 0 arrives at the
  // top.
  const int x0 = sx(dst.left), x1 = sx(dst.right), y0 = dh - sy(dst.top), y1 = dh - sy(dst.bottom);
  const bool same = (x1 - x0) == (src.right - src.left) && (y0 - y1) == (src.bottom - src.top);
  gl.BlitFramebuffer(src.left, src.top, src.right, src.bottom, x0, y0, x1, y1, GL_COLOR_BUFFER_BIT,
                     same ? GL_NEAREST : GL_LINEAR);
  gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
  SDL_GL_SwapWindow(win);
  return DEV_OK;
}

class GlGraphics : public Counted<PlatformGraphics> {
 public:
  GlGraphics() { ++g_deviceLiveObjects; }
  DevResult GetAdapterInfo(DevAdapterInfo* out) override {
    const char* driver = SDL_GetCurrentVideoDriver();
    *out = {"OpenGL", driver ? driver : "unknown", 0x00020001u, 0, 1};
    return DEV_OK;
  }
  uint32_t GetModeCount() override { return (uint32_t)Modes().size(); }
  DevResult GetMode(uint32_t i, DevMode* out) override {
    auto m = Modes();
    if (i >= m.size()) return DEV_INVALID_CALL;
    *out = m[i];
    return DEV_OK;
  }
  DevResult GetDisplayMode(DevMode* out) override {
    SDL_DisplayMode m = {};
    if (SDL_GetDesktopDisplayMode(0, &m) != 0) return DEV_NOT_AVAILABLE;
    *out = {(uint32_t)m.w, (uint32_t)m.h, (uint32_t)m.refresh_rate, FormatOf(m.format)};
    return DEV_OK;
  }
  DevResult CheckTextureFormat(PlatformPixelFormat, PlatformPixelFormat f) override {
    return Holdable(f) ? DEV_OK : DEV_NOT_AVAILABLE;
  }
  // Fixed values, since GL can be asked only with a context current. The device's own GetCaps puts
  // the driver's texture size, stage and light limits in their place.
  DevResult GetCaps(DevCaps* out) override {
    DevCaps c = {};
    c.devCaps = DCAPS_HWRASTERIZATION | DCAPS_HWTRANSFORMANDLIGHT;
    c.primitiveMiscCaps = DPMCAPS_BLENDOP;
    c.textureCaps = DTCAPS_MIPMAP;
    c.maxTextureWidth = c.maxTextureHeight = 2048;
    c.maxTextureBlendStages = c.maxSimultaneousTextures = 4;
    c.maxPrimitiveCount = c.maxVertexIndex = 0xFFFFF;
    c.maxPointSize = 64.0f;
    c.maxActiveLights = 8;
    c.vertexShaderVersion = 0x0101;
    c.maxVertexShaderConst = 96;
    *out = c;
    return DEV_OK;
  }
  DevResult CreateDevice(DevKind, bool, DevPresentParams* p, PlatformDevice** out) override {
    SDL_Window* win = PlatformSdlWindow();
    if (!p || !out || !win) return DEV_INVALID_CALL;
    // Attributes count only for contexts created after them, so they must precede
    // SDL_GL_CreateContext.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GLContext ctx = SDL_GL_CreateContext(win);
    if (!ctx) return DEV_NOT_AVAILABLE;
    SDL_GL_MakeCurrent(win, ctx);
    if (!LoadFunctions()) {
      SDL_GL_DeleteContext(ctx);
      return DEV_NOT_AVAILABLE;
    }
    SDL_GL_SetSwapInterval(0);
    *out = new GlDevice(ctx, *p);
    return DEV_OK;
  }

 private:
  ~GlGraphics() override { --g_deviceLiveObjects; }
  static PlatformPixelFormat FormatOf(uint32_t sdlFormat) {
    switch (SDL_BITSPERPIXEL(sdlFormat)) {
      case 15: return PlatformPixelFormat::X1R5G5B5;
      case 16: return PlatformPixelFormat::R5G6B5;
      case 24:
      case 32: return PlatformPixelFormat::X8R8G8B8;
      default: return PlatformPixelFormat::Unknown;
    }
  }
  // The display's own modes, and 640x480 at 16 and 32 bits, which the scaled frame can always show.
  static std::vector<DevMode> Modes() {
    std::vector<DevMode> out;
    // Negative on failure, in which case the loop does not run and the two fixed modes remain.
    // With 20 readable modes the fixed ones have indices 20 and 21.
    int n = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < n; ++i) {
      SDL_DisplayMode m = {};
      if (SDL_GetDisplayMode(0, i, &m) == 0)
        out.push_back({(uint32_t)m.w, (uint32_t)m.h, (uint32_t)m.refresh_rate, FormatOf(m.format)});
    }
    out.push_back({640, 480, 60, PlatformPixelFormat::R5G6B5});
    out.push_back({640, 480, 60, PlatformPixelFormat::X8R8G8B8});
    return out;
  }
};

}  // namespace

// Starts SDL's video part only when it is not running yet, so a repeated call returns true without
// starting it again.
bool GlLoadLibrary() {
  if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  return true;
}
bool GlFindEntry() { return PlatformSdlWindow() != nullptr; }
PlatformGraphics* GlGraphicsCreate() { return new GlGraphics(); }
void GlUnloadLibrary() {}
