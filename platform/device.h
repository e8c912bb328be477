// The 3-D device: one interface, two backends. The OpenGL backend draws on the program's window
// through a 640x480 off-screen frame; the recording backend draws nothing, keeps a software back
// buffer and writes down every call, so engine tests can check what reached the device.
//
// The shape follows what the engine expects of its device: a graphics object that answers adapter,
// mode, format and capability questions and creates the device (with a kind and a fall-back), and
// the device itself with render states, texture-stage states, textures, surfaces, transforms,
// draws from memory, presentation and device loss. Names and values are our own.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Pixel formats of textures, surfaces and display modes.
enum class PlatformPixelFormat : uint32_t {
  Unknown = 0,
  R8G8B8,
  A8R8G8B8,
  X8R8G8B8,
  R5G6B5,
  X1R5G5B5,
  A1R5G5B5,
  A4R4G4B4,
  R3G3B2,
  A8,
  A8R3G3B2,
  X4R4G4B4,
  A8P8,
  P8,
  L8,
  A8L8,
  A4L4,
  V8U8,
  L6V5U5,
  X8L8V8U8,
  Q8W8V8U8,
  V16U16,
  W11V11U10,
  D16Lockable,
  D32,
  D15S1,
  D24S8,
  D24X8,
  D24X4S4,
  D16,
  VertexData,
  Index16,
  Index32,
  UYVY,
  YUY2,
  DXT1,
  DXT2,
  DXT3,
  DXT4,
  DXT5,
};
// Bytes per pixel of the formats the layer can hold in memory (0 for the others).
uint32_t PlatformPixelFormatBytes(PlatformPixelFormat f);

// Results. 0 is success; failures are negative.
enum DevResult : int32_t {
  DEV_OK = 0,
  DEV_FAIL = -1,
  DEV_OUT_OF_MEMORY = -2,
  DEV_INVALID_ARG = -3,
  DEV_OUT_OF_VIDEO_MEMORY = -4,
  DEV_WRONG_TEXTURE_FORMAT = -5,
  DEV_UNSUPPORTED_COLOR_OPERATION = -6,
  DEV_UNSUPPORTED_COLOR_ARG = -7,
  DEV_UNSUPPORTED_ALPHA_OPERATION = -8,
  DEV_UNSUPPORTED_ALPHA_ARG = -9,
  DEV_TOO_MANY_OPERATIONS = -10,
  DEV_CONFLICTING_TEXTURE_FILTER = -11,
  DEV_UNSUPPORTED_FACTOR_VALUE = -12,
  DEV_CONFLICTING_RENDER_STATE = -13,
  DEV_UNSUPPORTED_TEXTURE_FILTER = -14,
  DEV_CONFLICTING_TEXTURE_PALETTE = -15,
  DEV_DRIVER_INTERNAL_ERROR = -16,
  DEV_NOT_FOUND = -17,
  DEV_MORE_DATA = -18,
  DEV_DEVICE_LOST = -19,
  DEV_DEVICE_NOT_RESET = -20,
  DEV_NOT_AVAILABLE = -21,
  DEV_INVALID_DEVICE = -22,
  DEV_INVALID_CALL = -23,
  DEV_DRIVER_INVALID_CALL = -24,
  // Results of the utility code (meshes, images).
  DEV_CANNOT_MODIFY_INDEX_BUFFER = -40,
  DEV_INVALID_MESH = -41,
  DEV_CANNOT_ATTR_SORT = -42,
  DEV_SKINNING_NOT_SUPPORTED = -43,
  DEV_TOO_MANY_INFLUENCES = -44,
  DEV_INVALID_DATA = -45,
};

// Render states. Every value is below 256 (the engine caches them in a 256-entry table).
enum DevRenderState : uint32_t {
  DRS_ZENABLE = 1,           // 0 off, 1 on
  DRS_FILLMODE = 2,          // DevFill
  DRS_SHADEMODE = 3,         // DevShade
  DRS_ZWRITEENABLE = 4,
  DRS_ALPHATESTENABLE = 5,
  DRS_SRCBLEND = 6,          // DevBlend
  DRS_DESTBLEND = 7,         // DevBlend
  DRS_CULLMODE = 8,          // DevCull
  DRS_ZFUNC = 9,             // DevCmp
  DRS_ALPHAREF = 10,         // 0..255
  DRS_ALPHAFUNC = 11,        // DevCmp
  DRS_DITHERENABLE = 12,
  DRS_ALPHABLENDENABLE = 13,
  DRS_FOGENABLE = 14,
  DRS_SPECULARENABLE = 15,
  DRS_FOGCOLOR = 16,         // 0xRRGGBB
  DRS_FOGTABLEMODE = 17,     // DevFogMode: per-pixel fog from depth
  DRS_FOGSTART = 18,         // f32 bits
  DRS_FOGEND = 19,           // f32 bits
  DRS_FOGDENSITY = 20,       // f32 bits
  DRS_TEXTUREFACTOR = 21,    // 0xAARRGGBB
  DRS_LIGHTING = 22,
  DRS_AMBIENT = 23,
  DRS_FOGVERTEXMODE = 24,    // DevFogMode: fog per vertex
  DRS_COLORVERTEX = 25,
  DRS_NORMALIZENORMALS = 26,
  DRS_SOFTWAREVERTEXPROCESSING = 27,
  DRS_POINTSIZE = 28,        // f32 bits
  DRS_BLENDOP = 29,          // DevBlendOp
  DRS_COUNT = 30
};
enum DevFill : uint32_t { DFILL_POINT = 1, DFILL_WIREFRAME = 2, DFILL_SOLID = 3 };
enum DevShade : uint32_t { DSHADE_FLAT = 1, DSHADE_GOURAUD = 2 };
enum DevCull : uint32_t { DCULL_NONE = 1, DCULL_CW = 2, DCULL_CCW = 3 };
enum DevBlend : uint32_t {
  DBLEND_ZERO = 1,
  DBLEND_ONE,
  DBLEND_SRCCOLOR,
  DBLEND_INVSRCCOLOR,
  DBLEND_SRCALPHA,
  DBLEND_INVSRCALPHA,
  DBLEND_DESTALPHA,
  DBLEND_INVDESTALPHA,
  DBLEND_DESTCOLOR,
  DBLEND_INVDESTCOLOR,
  DBLEND_SRCALPHASAT,
};
enum DevBlendOp : uint32_t { DBLENDOP_ADD = 1, DBLENDOP_SUBTRACT, DBLENDOP_REVSUBTRACT, DBLENDOP_MIN, DBLENDOP_MAX };
enum DevCmp : uint32_t {
  DCMP_NEVER = 1,
  DCMP_LESS,
  DCMP_EQUAL,
  DCMP_LESSEQUAL,
  DCMP_GREATER,
  DCMP_NOTEQUAL,
  DCMP_GREATEREQUAL,
  DCMP_ALWAYS,
};
enum DevFogMode : uint32_t { DFOG_NONE = 0, DFOG_EXP = 1, DFOG_EXP2 = 2, DFOG_LINEAR = 3 };

// Texture-stage states (four stages, each value below 256).
enum DevTextureStageState : uint32_t {
  DTSS_COLOROP = 1,    // DevTexOp
  DTSS_COLORARG1 = 2,  // DevTexArg
  DTSS_COLORARG2 = 3,
  DTSS_ALPHAOP = 4,
  DTSS_ALPHAARG1 = 5,
  DTSS_ALPHAARG2 = 6,
  DTSS_TEXCOORDINDEX = 7,
  DTSS_ADDRESSU = 8,   // DevTexAddress
  DTSS_ADDRESSV = 9,
  DTSS_MAGFILTER = 10, // DevTexFilter
  DTSS_MINFILTER = 11,
  DTSS_MIPFILTER = 12,
  DTSS_COUNT = 13
};
enum DevTexOp : uint32_t {
  DTOP_DISABLE = 1,
  DTOP_SELECTARG1,
  DTOP_SELECTARG2,
  DTOP_MODULATE,
  DTOP_MODULATE2X,
  DTOP_MODULATE4X,
  DTOP_ADD,
  DTOP_ADDSIGNED,
  DTOP_SUBTRACT,
  DTOP_BLENDDIFFUSEALPHA,
  DTOP_BLENDTEXTUREALPHA,
};
// Arguments: a source, optionally with the complement flag (1 - x) or the alpha replicated.
enum DevTexArg : uint32_t {
  DTA_DIFFUSE = 0,
  DTA_CURRENT = 1,
  DTA_TEXTURE = 2,
  DTA_TFACTOR = 3,
  DTA_SELECTMASK = 0x0F,
  DTA_COMPLEMENT = 0x10,
  DTA_ALPHAREPLICATE = 0x20,
};
enum DevTexAddress : uint32_t { DTADDRESS_WRAP = 1, DTADDRESS_MIRROR, DTADDRESS_CLAMP, DTADDRESS_BORDER };
enum DevTexFilter : uint32_t { DTEXF_NONE = 0, DTEXF_POINT = 1, DTEXF_LINEAR = 2, DTEXF_ANISOTROPIC = 3 };

enum DevTransform : uint32_t { DTS_WORLD = 0, DTS_VIEW = 1, DTS_PROJECTION = 2 };

// Flexible vertex layout: the parts present, in this order in memory.
enum DevVertexFormat : uint32_t {
  DFVF_XYZ = 0x001,      // f32 x, y, z
  DFVF_XYZRHW = 0x002,   // f32 x, y, z, rhw: already in screen pixels
  DFVF_NORMAL = 0x004,   // f32 nx, ny, nz
  DFVF_DIFFUSE = 0x008,  // u32 0xAARRGGBB
  DFVF_SPECULAR = 0x010, // u32 0xAARRGGBB
  // f32 fog factor, 1 clear to 0 all fog colour (cut to 0..1 by the device): while fog is on,
  // the vertex's own factor stands in place of the device's depth fog.
  DFVF_FOG = 0x020,
  DFVF_TEXCOUNT_SHIFT = 8,
  DFVF_TEXCOUNT_MASK = 0xF00,  // number of (u, v) pairs, 0 to 4
};
constexpr uint32_t DFVF_TEX(uint32_t n) { return n << DFVF_TEXCOUNT_SHIFT; }
uint32_t PlatformVertexStride(uint32_t fvf);

enum DevPrimitive : uint32_t {
  DPT_POINTLIST = 1,
  DPT_LINELIST,
  DPT_LINESTRIP,
  DPT_TRIANGLELIST,
  DPT_TRIANGLESTRIP,
  DPT_TRIANGLEFAN,
};
uint32_t PlatformPrimitiveVertexCount(DevPrimitive type, uint32_t primitives);

enum DevClearFlags : uint32_t { DCLEAR_TARGET = 1, DCLEAR_ZBUFFER = 2, DCLEAR_STENCIL = 4 };
enum DevPool : uint32_t { DPOOL_DEFAULT = 0, DPOOL_MANAGED = 1, DPOOL_SYSTEMMEM = 2 };
enum DevUsage : uint32_t {
  DUSAGE_RENDERTARGET = 1,
  DUSAGE_DEPTHSTENCIL = 2,
  DUSAGE_WRITEONLY = 4,
  DUSAGE_DYNAMIC = 8,
  DUSAGE_SOFTWAREPROCESSING = 16,
};
enum DevLockFlags : uint32_t { DLOCK_DISCARD = 1, DLOCK_NOOVERWRITE = 2, DLOCK_READONLY = 4 };

// Device kinds, strongest first; creation falls back through them.
enum DevKind : uint32_t {
  DKIND_PURE = 0,          // hardware, pure (no state reads)
  DKIND_HARDWARE_TNL = 1,  // hardware transform and lighting
  DKIND_SOFTWARE_TNL = 2,  // hardware rasteriser, software vertex processing
  DKIND_REFERENCE = 3,     // reference rasteriser
};

struct DevRect {
  int32_t left, top, right, bottom;
};
struct DevPoint {
  int32_t x, y;
};
struct DevViewport {
  uint32_t x, y, width, height;
  float minZ, maxZ;
};
struct DevLockedRect {
  int32_t pitch;
  void* bits;
};
struct DevMode {
  uint32_t width, height, refreshRate;
  PlatformPixelFormat format;
};
struct DevAdapterInfo {
  std::string description, driver;
  uint32_t versionHigh, versionLow;  // product.version and subversion.build words
  uint32_t whqlLevel;                // 0 none, 1 certified without date, else year<<16|month<<8|day
};

// Capability bits.
enum : uint32_t {
  DCAPS_HWRASTERIZATION = 1 << 0,
  DCAPS_HWTRANSFORMANDLIGHT = 1 << 1,
  DCAPS_PUREDEVICE = 1 << 2,
};
enum : uint32_t { DRCAPS_WBUFFER = 1 << 0, DRCAPS_ANISOTROPY = 1 << 1 };
enum : uint32_t { DPMCAPS_BLENDOP = 1 << 0 };
enum : uint32_t {
  DTCAPS_POW2 = 1 << 0,        // sizes must be powers of two
  DTCAPS_SQUAREONLY = 1 << 1,
  DTCAPS_MIPMAP = 1 << 2,
  DTCAPS_CUBEMAP = 1 << 3,
  DTCAPS_VOLUMEMAP = 1 << 4,
};
struct DevCaps {
  uint32_t devCaps, rasterCaps, primitiveMiscCaps, textureCaps;
  uint32_t maxTextureWidth, maxTextureHeight;
  uint32_t maxTextureBlendStages, maxSimultaneousTextures;
  uint32_t maxPrimitiveCount, maxVertexIndex;
  float maxPointSize;
  uint32_t maxActiveLights;
  uint32_t pixelShaderVersion, vertexShaderVersion;  // major << 8 | minor
  uint32_t maxVertexShaderConst;
  uint32_t maxVertexBlendMatrixIndex;
};

struct DevPresentParams {
  uint32_t backBufferWidth, backBufferHeight;
  PlatformPixelFormat backBufferFormat;
  uint32_t backBufferCount;
  uint32_t windowed;
  uint32_t lockableBackBuffer;     // the screenshot reads the back buffer
  uint32_t copySwap;               // the back buffer keeps its frame after presenting
  uint32_t autoDepthStencil;
  PlatformPixelFormat autoDepthStencilFormat;
  uint32_t fullScreenRefreshRate;
  uint32_t presentationInterval;   // 0 default
};

// A surface (image, render target, depth buffer, texture level or the back buffer).
class PlatformSurface {
 public:
  virtual uint32_t AddRef() = 0;
  virtual uint32_t Release() = 0;
  virtual uint32_t Width() const = 0;
  virtual uint32_t Height() const = 0;
  virtual PlatformPixelFormat Format() const = 0;
  // Rows top-down. The whole surface, or one rectangle of it when rect is given.
  virtual DevResult LockRect(DevLockedRect* out, const DevRect* rect) = 0;
  // A lock of the whole surface for a caller that writes every pixel before it reads any: the
  // pixels need not hold what they held before (zeros for a new surface) when it is taken.
  virtual DevResult LockToOverwrite(DevLockedRect* out) { return LockRect(out, nullptr); }
  virtual DevResult UnlockRect() = 0;
  // Every pixel is written by write(bits, pitch), as through LockToOverwrite: at once, or, on a
  // surface held in memory, when its pixels are first read or changed (surfaces that took them
  // meanwhile see them too), and never when nothing reads them before they go.
  using PixelWriter = std::function<void(uint8_t* bits, int32_t pitch)>;
  virtual DevResult WriteLater(PixelWriter write);

 protected:
  virtual ~PlatformSurface() = default;
};

// A texture of one or more levels; only level 0 holds pixels in this layer.
class PlatformTexture {
 public:
  virtual uint32_t AddRef() = 0;
  virtual uint32_t Release() = 0;
  virtual uint32_t Width() const = 0;
  virtual uint32_t Height() const = 0;
  virtual PlatformPixelFormat Format() const = 0;
  virtual uint32_t Levels() const = 0;
  virtual DevPool Pool() const = 0;
  virtual uint32_t Usage() const = 0;
  // Level 0's surface with a reference the caller releases.
  virtual DevResult GetSurfaceLevel(uint32_t level, PlatformSurface** out) = 0;
  virtual DevResult LockRect(uint32_t level, DevLockedRect* out, const DevRect* rect) = 0;
  // The same for a caller that writes every pixel of the level before it reads any (see
  // PlatformSurface::LockToOverwrite).
  virtual DevResult LockToOverwrite(uint32_t level, DevLockedRect* out) { return LockRect(level, out, nullptr); }
  virtual DevResult UnlockRect(uint32_t level) = 0;
  // The level's pixels become those of a surface of the same size and format: a device that
  // holds both in memory lets the level take the surface's bytes instead of copying them.
  virtual DevResult OverwriteFrom(uint32_t level, PlatformSurface* source);

 protected:
  virtual ~PlatformTexture() = default;
};

// Vertex and index data held by the device (drawn with DrawPrimitive / DrawIndexedPrimitive).
class PlatformBuffer {
 public:
  virtual uint32_t AddRef() = 0;
  virtual uint32_t Release() = 0;
  virtual uint32_t Length() const = 0;
  virtual uint32_t Usage() const = 0;
  virtual DevPool Pool() const = 0;
  // Vertex buffers: the vertex layout; index buffers: 16 or 32 (bits per index).
  virtual uint32_t Format() const = 0;
  // size 0 locks from offset to the end.
  virtual DevResult Lock(uint32_t offset, uint32_t size, void** out, uint32_t flags) = 0;
  virtual DevResult Unlock() = 0;

 protected:
  virtual ~PlatformBuffer() = default;
};

class PlatformDevice {
 public:
  virtual uint32_t Release() = 0;
  virtual DevResult TestCooperativeLevel() = 0;
  virtual DevResult Reset(const DevPresentParams& params) = 0;
  // Rectangles in back-buffer pixels; null for the whole back buffer or window picture.
  virtual DevResult Present(const DevRect* source, const DevRect* destination) = 0;
  virtual uint32_t GetAvailableTextureMem() = 0;
  virtual DevResult GetCaps(DevCaps* out) = 0;
  virtual DevResult DiscardManagedResources() = 0;

  virtual DevResult BeginScene() = 0;
  virtual DevResult EndScene() = 0;
  virtual DevResult Clear(uint32_t flags, uint32_t colour, float z, uint32_t stencil) = 0;
  virtual DevResult SetViewport(const DevViewport& vp) = 0;
  virtual DevResult SetRenderState(DevRenderState state, uint32_t value) = 0;
  virtual DevResult SetTextureStageState(uint32_t stage, DevTextureStageState type, uint32_t value) = 0;
  virtual DevResult SetTexture(uint32_t stage, PlatformTexture* texture) = 0;
  // Row-vector matrices (a point p becomes p x M), 16 floats row by row.
  virtual DevResult SetTransform(DevTransform which, const float* m) = 0;
  virtual DevResult SetVertexFormat(uint32_t fvf) = 0;
  virtual DevResult DrawPrimitiveUP(DevPrimitive type, uint32_t primitives, const void* vertices,
                                    uint32_t stride) = 0;
  // Whether draws read their vertex bytes. A device that does not (a headless run that only
  // verifies play) takes DrawPrimitiveUP with null vertices, so callers may skip vertex work whose
  // only reader is the device.
  virtual bool ReadsVertices() = 0;

  virtual DevResult CreateVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, DevPool pool,
                                       PlatformBuffer** out) = 0;
  virtual DevResult CreateIndexBuffer(uint32_t length, uint32_t usage, uint32_t bitsPerIndex, DevPool pool,
                                      PlatformBuffer** out) = 0;
  // Stream 0 only.
  virtual DevResult SetStreamSource(uint32_t stream, PlatformBuffer* vertices, uint32_t stride) = 0;
  virtual DevResult SetIndices(PlatformBuffer* indices, uint32_t baseVertex) = 0;
  virtual DevResult DrawPrimitive(DevPrimitive type, uint32_t startVertex, uint32_t primitives) = 0;
  virtual DevResult DrawIndexedPrimitive(DevPrimitive type, uint32_t minIndex, uint32_t vertexCount,
                                         uint32_t startIndex, uint32_t primitives) = 0;

  virtual DevResult CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                                  PlatformPixelFormat format, DevPool pool, PlatformTexture** out) = 0;
  // Copies level 0 of a system-memory texture into a default-pool texture of the same size.
  virtual DevResult UpdateTexture(PlatformTexture* source, PlatformTexture* destination) = 0;
  virtual DevResult CreateImageSurface(uint32_t width, uint32_t height, PlatformPixelFormat format,
                                       PlatformSurface** out) = 0;
  virtual DevResult CreateDepthStencilSurface(uint32_t width, uint32_t height, PlatformPixelFormat format,
                                              PlatformSurface** out) = 0;
  virtual DevResult CreateRenderTarget(uint32_t width, uint32_t height, PlatformPixelFormat format,
                                       bool lockable, PlatformSurface** out) = 0;
  virtual DevResult GetBackBuffer(PlatformSurface** out) = 0;
  virtual DevResult GetRenderTarget(PlatformSurface** out) = 0;
  // A null colour target keeps the current one; the depth surface is replaced in every case.
  virtual DevResult SetRenderTarget(PlatformSurface* colour, PlatformSurface* depth) = 0;
  // Copies a rectangle (the whole source when null) to a point of another surface of the same format.
  virtual DevResult CopyRects(PlatformSurface* source, const DevRect* sourceRect, PlatformSurface* destination,
                              const DevPoint* destinationPoint) = 0;

 protected:
  virtual ~PlatformDevice() = default;
};

// The graphics object: adapter facts and device creation.
class PlatformGraphics {
 public:
  virtual uint32_t Release() = 0;
  virtual DevResult GetAdapterInfo(DevAdapterInfo* out) = 0;
  virtual uint32_t GetModeCount() = 0;
  virtual DevResult GetMode(uint32_t index, DevMode* out) = 0;
  virtual DevResult GetDisplayMode(DevMode* out) = 0;
  // Whether textures of the format can be made while the display is in displayFormat.
  virtual DevResult CheckTextureFormat(PlatformPixelFormat displayFormat, PlatformPixelFormat format) = 0;
  // Capabilities of the hardware device (kinds 0 to 2 share them).
  virtual DevResult GetCaps(DevCaps* out) = 0;
  virtual DevResult CreateDevice(DevKind kind, bool multithreaded, DevPresentParams* params,
                                 PlatformDevice** out) = 0;

 protected:
  virtual ~PlatformGraphics() = default;
};

// Which backend the next PlatformGraphicsLoad uses. Auto follows platform/backend.h: the headless
// backend records, the real one draws with OpenGL.
enum class PlatformDeviceBackend { Auto, OpenGL, Recording };
void PlatformSelectDeviceBackend(PlatformDeviceBackend backend);
PlatformDeviceBackend PlatformResolvedDeviceBackend();

// The three steps of bringing up graphics: the library, its entry, the graphics object.
bool PlatformGraphicsLoadLibrary();
bool PlatformGraphicsFindEntry();
PlatformGraphics* PlatformGraphicsCreate();
void PlatformGraphicsUnloadLibrary();

// Gives the surface memory kept for later surfaces (emptied blocks and pages) back to the system,
// as malloc_trim does for the heap. Surfaces alive keep theirs.
void PlatformReleaseKeptSurfaceMemory();

// ---- Recording backend -------------------------------------------------------------------------
// What the recording graphics object reports and how it misbehaves. Set before creation.
struct RecordingFixture {
  bool failLibrary = false, failEntry = false, failCreate = false;
  DevAdapterInfo adapter = {"Recording Adapter", "recording.drv", 0x00060000u, 0x00010001u, 1};
  std::vector<DevMode> modes;  // full-screen modes (default: 640x480 at 16 and 32 bits)
  bool displayModeFails = false;
  DevMode displayMode = {1280, 1024, 60, PlatformPixelFormat::X8R8G8B8};
  std::vector<PlatformPixelFormat> textureFormats;  // accepted (default: A8R8G8B8, A4R4G4B4, A1R5G5B5, ...)
  bool capsFail = false;         // the graphics object's capability read fails
  bool deviceCapsFail = false;   // the device's capability read fails
  DevCaps caps;                  // default: a hardware device with vertex shader 1.1 and pure device
  uint32_t failCreateKinds = 0;  // the first k creation attempts fail
  DevResult createFailResult = DEV_NOT_AVAILABLE;
  uint32_t availableTextureMem = 64u << 20;
  uint32_t loseOnPresent = 0;    // presents that report the device lost (each once)
  uint32_t resetFailures = 0;    // resets that fail before one succeeds
  RecordingFixture();
};
RecordingFixture& PlatformRecordingFixture();
void PlatformRecordingResetFixture();

// One call that reached the recording device.
enum class RecCall {
  CreateDevice, Reset, Present, TestCooperativeLevel, DiscardManaged, BeginScene, EndScene, Clear, SetViewport,
  SetRenderState, SetTextureStageState, SetTexture, SetTransform, SetVertexFormat, Draw, DrawPrimitive, DrawIndexedPrimitive, CreateTexture,
  CreateVertexBuffer, CreateIndexBuffer, SetStreamSource, SetIndices, UpdateTexture, CreateImageSurface, CreateDepthStencil, CreateRenderTarget, SetRenderTarget, CopyRects,
};
struct RecordedCall {
  RecCall call;
  uint32_t a = 0, b = 0, c = 0, d = 0;  // the call's values (state and value, stage, type, count ...)
  const void* object = nullptr;         // the texture or surface named, if any
  // Vertex bytes of a draw (for buffer draws the vertices it reads, in index order for indexed
  // draws); matrix floats of a transform.
  std::vector<uint8_t> bytes;
  DevRect rect1 = {}, rect2 = {};       // present: source and destination
  bool hasRect1 = false, hasRect2 = false;
};
// Every call since the device was made (or the log was cleared).
std::vector<RecordedCall>& PlatformRecordingCalls();
// What the recording device keeps of each call's bytes (draw vertices, transform matrices):
// Copy puts them in the call (what tests that read payloads need); Hash mixes them into a running
// hash and leaves the call's bytes empty; None keeps nothing and tells the engine that draws read
// no vertices. Every mode records the same calls with the same values. Setting a mode restarts
// the hash.
enum class RecordingPayloads { Copy, Hash, None };
void PlatformRecordingSetPayloads(RecordingPayloads mode);
// The running hash of the payloads recorded in Hash mode since the mode was set.
uint64_t PlatformRecordingPayloadHash();
// Live recording devices and resources, so tests see leaks and double frees.
int PlatformRecordingLiveObjects();
