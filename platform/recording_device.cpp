// The recording device: draws nothing, keeps every surface in memory and writes down each call,
// answering its questions from a fixture that tests can change (and that can inject failures).
#include <algorithm>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "platform/device_internal.h"

// These are the answers a test gets without changing anything, and the ones
// PlatformRecordingResetFixture brings back.
RecordingFixture::RecordingFixture() {
  modes = {{640, 480, 60, PlatformPixelFormat::R5G6B5}, {640, 480, 60, PlatformPixelFormat::X8R8G8B8}};
  // CheckTextureFormat accepts exactly the formats in this list, so removing one makes it
  // unavailable to the caller.
  textureFormats = {PlatformPixelFormat::A8R8G8B8, PlatformPixelFormat::A4R4G4B4, PlatformPixelFormat::A1R5G5B5,
                    PlatformPixelFormat::X1R5G5B5, PlatformPixelFormat::R5G6B5, PlatformPixelFormat::X8R8G8B8};
  caps = {};
  caps.devCaps = DCAPS_HWRASTERIZATION | DCAPS_HWTRANSFORMANDLIGHT | DCAPS_PUREDEVICE;
  caps.rasterCaps = DRCAPS_ANISOTROPY;
  caps.primitiveMiscCaps = DPMCAPS_BLENDOP;
  caps.textureCaps = DTCAPS_MIPMAP;
  caps.maxTextureWidth = caps.maxTextureHeight = 2048;
  caps.maxTextureBlendStages = 8;
  caps.maxSimultaneousTextures = 4;
  caps.maxPrimitiveCount = 0xFFFFF;
  caps.maxVertexIndex = 0xFFFFF;
  caps.maxPointSize = 64.0f;
  caps.maxActiveLights = 8;
  caps.pixelShaderVersion = 0x0104;
  caps.vertexShaderVersion = 0x0101;
  caps.maxVertexShaderConst = 96;
  caps.maxVertexBlendMatrixIndex = 0;
}

namespace {

// Read at the time of each call, not copied into the devices, so a test's change also reaches
// objects that already exist.
RecordingFixture g_fixture;
// Grows with every recorded call. Nothing here empties it; PlatformRecordingCalls hands out the
// vector itself for that.
std::vector<RecordedCall> g_calls;
RecordingPayloads g_payloads = RecordingPayloads::Copy;
constexpr uint64_t kHashStart = 0xcbf29ce484222325ull;
// Runs on from payload to payload, so it depends on their order as well as their bytes.
uint64_t g_payloadHash = kHashStart;
// Buffer draws gather their vertices here when the call keeps no copy.
std::vector<uint8_t> g_gathered;

// Four running sums of 64-bit words and four sums of those sums (so that order counts), which
// keep pace with a copy; they and the length are folded into the hash once per payload.
uint64_t MixPayload(uint64_t h, const uint8_t* p, size_t n) {
  // The sums of a start above zero so that blocks of zeros still count: after one such block b is
  // 1, 2, 3, 4, after two it is 2, 4, 6, 8.
  uint64_t a[4] = {1, 2, 3, 4}, b[4] = {0, 0, 0, 0};
  size_t k = 0;
#ifdef __SSE2__
  // Two sums to a register: the same sums, at half the instructions.
  __m128i a01 = _mm_loadu_si128((const __m128i*)a), a23 = _mm_loadu_si128((const __m128i*)(a + 2));
  __m128i b01 = _mm_setzero_si128(), b23 = _mm_setzero_si128();
  for (; k + 32 <= n; k += 32) {
    a01 = _mm_add_epi64(a01, _mm_loadu_si128((const __m128i*)(p + k)));
    a23 = _mm_add_epi64(a23, _mm_loadu_si128((const __m128i*)(p + k + 16)));
    // b must take a after this block has been added, as the plain loop does, or the two builds
    // would hash differently. This is also what makes order count: of three blocks, the first
    // enters b three times and the last once.
    b01 = _mm_add_epi64(b01, a01);
    b23 = _mm_add_epi64(b23, a23);
  }
  _mm_storeu_si128((__m128i*)a, a01), _mm_storeu_si128((__m128i*)(a + 2), a23);
  _mm_storeu_si128((__m128i*)b, b01), _mm_storeu_si128((__m128i*)(b + 2), b23);
#else
  for (; k + 32 <= n; k += 32) {
    uint64_t w[4];
    memcpy(w, p + k, 32);
    for (int j = 0; j < 4; ++j) a[j] += w[j], b[j] += a[j];
  }
#endif
  uint64_t tail = 0;
  // Up to 31 bytes are left over. The shift runs 0, 8 to 56 and starts again, so the ninth byte
  // lands on the first. A payload of 35 bytes is one block and three tail bytes at shifts 0, 8 and
  // 16. Zero bytes at the end leave the tail unchanged, which is why the length is folded in as
  // well.
  for (int shift = 0; k < n; ++k, shift = (shift + 8) & 63) tail ^= (uint64_t)p[k] << shift;
  constexpr uint64_t kPrime = 0x100000001b3ull;
  auto fold = [&](uint64_t v) {
    h = (h ^ v) * kPrime;
    // Multiplying carries changes only towards the high bits; this brings them back down to the
    // low ones.
    h ^= h >> 29;
  };
  for (int j = 0; j < 4; ++j) fold(a[j]), fold(b[j]);
  fold(tail);
  fold(n);
  return h;
}

// The call's bytes as the mode keeps them.
void KeepPayload(RecordedCall* r, const void* p, size_t n) {
  // With None the pointer is not read at all, which lets DrawPrimitiveUP accept null vertices in
  // that mode.
  switch (g_payloads) {
    case RecordingPayloads::Copy: r->bytes.assign((const uint8_t*)p, (const uint8_t*)p + n); break;
    case RecordingPayloads::Hash: g_payloadHash = MixPayload(g_payloadHash, (const uint8_t*)p, n); break;
    case RecordingPayloads::None: break;
  }
}

// Where a buffer draw gathers its vertices: the call itself, or the kept scratch.
std::vector<uint8_t>* GatherInto(RecordedCall* r) {
  // In Copy mode the vertices go straight into the record, which saves a second copy. The other
  // modes share one scratch vector, emptied for each draw. Even with None the gathering runs,
  // because its result decides what the draw returns.
  if (g_payloads == RecordingPayloads::Copy) return &r->bytes;
  g_gathered.clear();
  return &g_gathered;
}
// Copy needs nothing here, since the bytes are already in the record. The draws call this only
// after a successful gather, so a refused draw leaves the hash as it was.
void KeepGathered() {
  if (g_payloads == RecordingPayloads::Hash) g_payloadHash = MixPayload(g_payloadHash, g_gathered.data(), g_gathered.size());
}

// The object is stored as a bare pointer without a reference. It can tell one object from another,
// but must not be followed once the object may have been released.
void Record(RecCall call, uint32_t a = 0, uint32_t b = 0, uint32_t c = 0, uint32_t d = 0, const void* obj = nullptr) {
  RecordedCall r;
  r.call = call;
  r.a = a;
  r.b = b;
  r.c = c;
  r.d = d;
  r.object = obj;
  g_calls.push_back(std::move(r));
}

// A texture that holds level 0 alone, in memory. Levels() repeats the count asked for at creation,
// yet requests for any other level are refused.
class RecTexture : public RefCounted<PlatformTexture> {
 public:
  RecTexture(uint32_t w, uint32_t h, uint32_t levels, uint32_t usage, PlatformPixelFormat f, DevPool pool)
      : levels_(levels), usage_(usage), pool_(pool), level_(new MemSurface(w, h, f)) {
    level_->ownerTexture = this;
    ++g_deviceLiveObjects;
  }
  uint32_t Width() const override { return level_->Width(); }
  uint32_t Height() const override { return level_->Height(); }
  PlatformPixelFormat Format() const override { return level_->Format(); }
  uint32_t Levels() const override { return levels_; }
  DevPool Pool() const override { return pool_; }
  uint32_t Usage() const override { return usage_; }
  DevResult GetSurfaceLevel(uint32_t level, PlatformSurface** out) override {
    if (level != 0 || !out) return DEV_INVALID_CALL;
    // The reference is counted on the texture, because the level belongs to it and is destroyed in
    // its destructor.
    AddRef();
    *out = level_;
    return DEV_OK;
  }
  DevResult LockRect(uint32_t level, DevLockedRect* out, const DevRect* rect) override {
    if (level != 0) return DEV_INVALID_CALL;
    return level_->LockRect(out, rect);
  }
  DevResult LockToOverwrite(uint32_t level, DevLockedRect* out) override {
    if (level != 0) return DEV_INVALID_CALL;
    return level_->LockToOverwrite(out);
  }
  DevResult UnlockRect(uint32_t level) override { return level != 0 ? DEV_INVALID_CALL : level_->UnlockRect(); }
  // Nothing is converted or scaled, so size and format must match exactly, and a level that is
  // locked refuses.
  DevResult OverwriteFrom(uint32_t level, PlatformSurface* source) override {
    if (level != 0 || !source || source->Width() != Width() || source->Height() != Height() ||
        source->Format() != Format() || level_->Locked())
      return DEV_INVALID_CALL;
    level_->ShareFrom(static_cast<MemSurface*>(source));  // every surface here is in memory
    return DEV_OK;
  }
  MemSurface* Level() { return level_; }

 private:
  ~RecTexture() override {
    level_->Destroy();
    --g_deviceLiveObjects;
  }
  uint32_t levels_, usage_;
  DevPool pool_;
  MemSurface* level_;
};

// Holds because the surfaces made here are all MemSurface objects; a surface of another kind must
// not be passed in.
MemSurface* AsMem(PlatformSurface* s) { return static_cast<MemSurface*>(s); }

// Calls that are written down are written down whether they succeed or not, so a test also sees
// the refused ones. Plain questions such as GetCaps, GetBackBuffer and GetRenderTarget leave no
// record. The loss of the device runs in a circle: Present sets it, TestCooperativeLevel reports
// it, and a successful Reset clears it.
class RecDevice : public Counted<PlatformDevice> {
 public:
  explicit RecDevice(const DevPresentParams& p) { Build(p); ++g_deviceLiveObjects; }
  DevResult TestCooperativeLevel() override {
    Record(RecCall::TestCooperativeLevel);
    return lost_ ? DEV_DEVICE_NOT_RESET : DEV_OK;
  }
  DevResult Reset(const DevPresentParams& p) override {
    Record(RecCall::Reset, p.backBufferWidth, p.backBufferHeight, (uint32_t)p.backBufferFormat, p.windowed);
    // Each failure uses up one count and leaves the device as it was. With resetFailures at 2, two
    // resets answer DEV_DEVICE_LOST and the third goes through.
    if (g_fixture.resetFailures > 0) {
      --g_fixture.resetFailures;
      return DEV_DEVICE_LOST;
    }
    lost_ = false;
    // Renews the back buffer, target and depth only; the bound buffers and the vertex format carry
    // over.
    Build(p);
    return DEV_OK;
  }
  DevResult Present(const DevRect* source, const DevRect* destination) override {
    RecordedCall r;
    r.call = RecCall::Present;
    if (source) r.rect1 = *source, r.hasRect1 = true;
    if (destination) r.rect2 = *destination, r.hasRect2 = true;
    g_calls.push_back(r);
    // Tested before the counter, so presents on a device already lost use up none of it. With
    // loseOnPresent at 1, the first present loses the device and later ones fail until Reset.
    if (lost_) return DEV_DEVICE_LOST;
    if (g_fixture.loseOnPresent > 0) {
      --g_fixture.loseOnPresent;
      lost_ = true;
      return DEV_DEVICE_LOST;
    }
    return DEV_OK;
  }
  uint32_t GetAvailableTextureMem() override { return g_fixture.availableTextureMem; }
  DevResult GetCaps(DevCaps* out) override {
    if (g_fixture.deviceCapsFail) return DEV_INVALID_CALL;
    *out = g_fixture.caps;
    return DEV_OK;
  }
  DevResult DiscardManagedResources() override {
    Record(RecCall::DiscardManaged);
    return DEV_OK;
  }
  DevResult BeginScene() override {
    Record(RecCall::BeginScene);
    if (inScene_) return DEV_INVALID_CALL;
    inScene_ = true;
    return DEV_OK;
  }
  DevResult EndScene() override {
    Record(RecCall::EndScene);
    if (!inScene_) return DEV_INVALID_CALL;
    inScene_ = false;
    return DEV_OK;
  }
  DevResult Clear(uint32_t flags, uint32_t colour, float z, uint32_t stencil) override {
    uint32_t zbits;
    // The record has integer fields only, so the depth is kept by its bits: 1.0f is written as
    // 0x3F800000.
    memcpy(&zbits, &z, 4);
    Record(RecCall::Clear, flags, colour, zbits, stencil);
    // Only the colour target has its pixels changed; depth and stencil values are recorded but
    // written nowhere.
    if ((flags & DCLEAR_TARGET) && target_) MemSurfaceFill(AsMem(target_), colour);
    return DEV_OK;
  }
  DevResult SetViewport(const DevViewport& vp) override {
    Record(RecCall::SetViewport, vp.x, vp.y, vp.width, vp.height);
    return DEV_OK;
  }
  DevResult SetRenderState(DevRenderState s, uint32_t v) override {
    Record(RecCall::SetRenderState, s, v);
    return s < 256 ? DEV_OK : DEV_INVALID_CALL;
  }
  DevResult SetTextureStageState(uint32_t stage, DevTextureStageState t, uint32_t v) override {
    Record(RecCall::SetTextureStageState, stage, t, v);
    return stage < 8 ? DEV_OK : DEV_INVALID_CALL;
  }
  DevResult SetTexture(uint32_t stage, PlatformTexture* t) override {
    Record(RecCall::SetTexture, stage, 0, 0, 0, t);
    return DEV_OK;
  }
  DevResult SetTransform(DevTransform w, const float* m) override {
    RecordedCall r;
    r.call = RecCall::SetTransform;
    r.a = w;
    // 64 bytes are the sixteen floats of a 4x4 matrix, so m must point to that many.
    KeepPayload(&r, m, 64);
    g_calls.push_back(std::move(r));
    return DEV_OK;
  }
  DevResult SetVertexFormat(uint32_t fvf) override {
    Record(RecCall::SetVertexFormat, fvf);
    // Remembered because every draw notes the format in its field d.
    fvf_ = fvf;
    return DEV_OK;
  }
  DevResult DrawPrimitiveUP(DevPrimitive type, uint32_t n, const void* v, uint32_t stride) override {
    RecordedCall r;
    r.call = RecCall::Draw;
    r.a = type;
    r.b = n;
    r.c = stride;
    r.d = fvf_;
    // A list of 2 triangles has 6 vertices; at a stride of 24 that makes 144 bytes to be readable
    // at v.
    size_t bytes = (size_t)PlatformPrimitiveVertexCount(type, n) * stride;
    if (v) KeepPayload(&r, v, bytes);
    g_calls.push_back(std::move(r));
    // Null vertices are an error unless payloads are dropped. A caller can ask ReadsVertices first
    // and spare itself preparing them.
    return v || !ReadsVertices() ? DEV_OK : DEV_INVALID_CALL;
  }
  bool ReadsVertices() override { return g_payloads != RecordingPayloads::None; }
  DevResult CreateVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, DevPool pool,
                               PlatformBuffer** out) override {
    Record(RecCall::CreateVertexBuffer, length, usage, fvf, pool);
    if (!out || length == 0) return DEV_INVALID_CALL;
    *out = new MemBuffer(length, usage, fvf, pool);
    return DEV_OK;
  }
  DevResult CreateIndexBuffer(uint32_t length, uint32_t usage, uint32_t bits, DevPool pool,
                              PlatformBuffer** out) override {
    Record(RecCall::CreateIndexBuffer, length, usage, bits, pool);
    // The third argument of MemBuffer carries the index width here, where a vertex buffer passes
    // its vertex format.
    if (!out || length == 0 || (bits != 16 && bits != 32)) return DEV_INVALID_CALL;
    *out = new MemBuffer(length, usage, bits, pool);
    return DEV_OK;
  }
  DevResult SetStreamSource(uint32_t stream, PlatformBuffer* vb, uint32_t stride) override {
    Record(RecCall::SetStreamSource, stream, stride, 0, 0, vb);
    // There is one stream only. Another number is recorded and refused, and the binding stays as
    // it was.
    if (stream != 0) return DEV_INVALID_CALL;
    // The device keeps its own reference, so the owner may release a buffer that is still bound;
    // null drops the binding.
    HoldReference(&stream_, vb);
    stride_ = stride;
    return DEV_OK;
  }
  DevResult SetIndices(PlatformBuffer* ib, uint32_t baseVertex) override {
    Record(RecCall::SetIndices, baseVertex, 0, 0, 0, ib);
    HoldReference(&indices_, ib);
    baseVertex_ = baseVertex;
    return DEV_OK;
  }
  DevResult DrawPrimitive(DevPrimitive type, uint32_t start, uint32_t n) override {
    RecordedCall r;
    r.call = RecCall::DrawPrimitive;
    r.a = type, r.b = n, r.c = stride_, r.d = fvf_;
    // No index buffer and a base of 0: the vertices are taken in order from start.
    bool ok = GatherVertices(static_cast<MemBuffer*>(stream_), stride_, nullptr, 0, type, start, n, GatherInto(&r));
    if (ok) KeepGathered();
    g_calls.push_back(std::move(r));
    return ok ? DEV_OK : DEV_INVALID_CALL;
  }
  DevResult DrawIndexedPrimitive(DevPrimitive type, uint32_t, uint32_t, uint32_t startIndex, uint32_t n) override {
    RecordedCall r;
    r.call = RecCall::DrawIndexedPrimitive;
    r.a = type, r.b = n, r.c = stride_, r.d = fvf_;
    // Without bound indices the gather is skipped, and the draw is recorded with no bytes and
    // refused.
    bool ok = indices_ && GatherVertices(static_cast<MemBuffer*>(stream_), stride_, static_cast<MemBuffer*>(indices_),
                                         baseVertex_, type, startIndex, n, GatherInto(&r));
    if (ok) KeepGathered();
    g_calls.push_back(std::move(r));
    return ok ? DEV_OK : DEV_INVALID_CALL;
  }
  DevResult CreateTexture(uint32_t w, uint32_t h, uint32_t levels, uint32_t usage, PlatformPixelFormat f,
                          DevPool pool, PlatformTexture** out) override {
    // The four fields take size, format and pool; the level count and the usage are not written
    // down.
    Record(RecCall::CreateTexture, w, h, (uint32_t)f, pool);
    if (!out || w == 0 || h == 0 || PlatformPixelFormatBytes(f) == 0) return DEV_INVALID_CALL;
    *out = new RecTexture(w, h, levels, usage, f, pool);
    return DEV_OK;
  }
  DevResult UpdateTexture(PlatformTexture* s, PlatformTexture* d) override {
    Record(RecCall::UpdateTexture, 0, 0, 0, 0, d);
    if (!s || !d || s->Width() != d->Width() || s->Height() != d->Height() || s->Format() != d->Format())
      return DEV_INVALID_CALL;
    // The destination holds the source's bytes until either is written.
    static_cast<RecTexture*>(d)->Level()->ShareFrom(static_cast<RecTexture*>(s)->Level());
    return DEV_OK;
  }
  DevResult CreateImageSurface(uint32_t w, uint32_t h, PlatformPixelFormat f, PlatformSurface** out) override {
    Record(RecCall::CreateImageSurface, w, h, (uint32_t)f);
    return MakeSurface(w, h, f, out);
  }
  DevResult CreateDepthStencilSurface(uint32_t w, uint32_t h, PlatformPixelFormat f, PlatformSurface** out) override {
    Record(RecCall::CreateDepthStencil, w, h, (uint32_t)f);
    return MakeSurface(w, h, f, out);
  }
  DevResult CreateRenderTarget(uint32_t w, uint32_t h, PlatformPixelFormat f, bool, PlatformSurface** out) override {
    Record(RecCall::CreateRenderTarget, w, h, (uint32_t)f);
    return MakeSurface(w, h, f, out);
  }
  DevResult GetBackBuffer(PlatformSurface** out) override {
    // The caller receives a reference of its own and has to release it.
    backBuffer_->AddRef();
    *out = backBuffer_;
    return DEV_OK;
  }
  DevResult GetRenderTarget(PlatformSurface** out) override {
    target_->AddRef();
    *out = target_;
    return DEV_OK;
  }
  DevResult SetRenderTarget(PlatformSurface* colour, PlatformSurface* depth) override {
    Record(RecCall::SetRenderTarget, 0, 0, 0, 0, colour);
    // A record has room for one object, which is the colour surface, so the bytes of the depth
    // pointer go into the payload. This happens in every payload mode; a test copies them back
    // into a pointer to compare.
    g_calls.back().bytes.resize(sizeof depth);
    memcpy(g_calls.back().bytes.data(), &depth, sizeof depth);
    // The two arguments treat null differently: a null colour keeps the present target, while a
    // null depth takes the depth surface away.
    if (colour) HoldReference(&target_, colour);
    HoldReference(&depth_, depth);
    return DEV_OK;
  }
  DevResult CopyRects(PlatformSurface* s, const DevRect* r, PlatformSurface* d, const DevPoint* p) override {
    Record(RecCall::CopyRects, 0, 0, 0, 0, d);
    return MemCopyRect(AsMem(s), r, AsMem(d), p);
  }

 private:
  // Lets go of whatever is still bound, so that buffers and surfaces released by their owners
  // earlier end together with the device.
  ~RecDevice() override {
    HoldReference(&stream_, nullptr);
    HoldReference(&indices_, nullptr);
    HoldReference(&target_, nullptr);
    HoldReference(&depth_, nullptr);
    HoldReference(&backBuffer_, nullptr);
    --g_deviceLiveObjects;
  }
  // Shared by the three surface creations. The results are alike, all plain memory, and only the
  // recorded call tells an image from a depth surface or a target.
  DevResult MakeSurface(uint32_t w, uint32_t h, PlatformPixelFormat f, PlatformSurface** out) {
    if (!out || w == 0 || h == 0 || PlatformPixelFormatBytes(f) == 0) return DEV_INVALID_CALL;
    *out = new MemSurface(w, h, f);
    return DEV_OK;
  }
  void Build(const DevPresentParams& p) {
    PlatformPixelFormat f = p.backBufferFormat;
    // Back buffers have 2 or 4 bytes a pixel; a format of any other size, an unknown one included,
    // is replaced by X8R8G8B8.
    if (PlatformPixelFormatBytes(f) != 2 && PlatformPixelFormatBytes(f) != 4) f = PlatformPixelFormat::X8R8G8B8;
    // Width and height fall back separately, so 0 by 600 gives 640 by 600.
    MemSurface* bb = new MemSurface(p.backBufferWidth ? p.backBufferWidth : 640,
                                    p.backBufferHeight ? p.backBufferHeight : 480, f);
    HoldReference(&target_, bb);
    HoldReference(&depth_, nullptr);
    HoldReference(&backBuffer_, bb);
    // The surface starts with one reference, and the target and back buffer members add two.
    // Dropping the first leaves exactly those two, so the next Build or the destructor can free
    // it.
    bb->Release();
  }
  bool lost_ = false, inScene_ = false;
  uint32_t fvf_ = 0;
  PlatformBuffer* stream_ = nullptr;
  PlatformBuffer* indices_ = nullptr;
  uint32_t stride_ = 0, baseVertex_ = 0;
  PlatformSurface* backBuffer_ = nullptr;
  PlatformSurface* target_ = nullptr;
  PlatformSurface* depth_ = nullptr;
};

class RecGraphics : public Counted<PlatformGraphics> {
 public:
  RecGraphics() { ++g_deviceLiveObjects; }
  DevResult GetAdapterInfo(DevAdapterInfo* out) override {
    *out = g_fixture.adapter;
    return DEV_OK;
  }
  uint32_t GetModeCount() override { return (uint32_t)g_fixture.modes.size(); }
  DevResult GetMode(uint32_t i, DevMode* out) override {
    if (i >= g_fixture.modes.size()) return DEV_INVALID_CALL;
    *out = g_fixture.modes[i];
    return DEV_OK;
  }
  DevResult GetDisplayMode(DevMode* out) override {
    if (g_fixture.displayModeFails) return DEV_INVALID_CALL;
    *out = g_fixture.displayMode;
    return DEV_OK;
  }
  // The first format is ignored; the answer depends on the texture format alone.
  DevResult CheckTextureFormat(PlatformPixelFormat, PlatformPixelFormat f) override {
    const auto& v = g_fixture.textureFormats;
    return std::find(v.begin(), v.end(), f) != v.end() ? DEV_OK : DEV_NOT_AVAILABLE;
  }
  DevResult GetCaps(DevCaps* out) override {
    if (g_fixture.capsFail) return DEV_INVALID_DEVICE;
    *out = g_fixture.caps;
    return DEV_OK;
  }
  DevResult CreateDevice(DevKind kind, bool multithreaded, DevPresentParams* p, PlatformDevice** out) override {
    // Recorded before the null test, so p is checked here as well, and a missing one is noted as
    // 0.
    Record(RecCall::CreateDevice, kind, multithreaded ? 1 : 0, p ? p->windowed : 0);
    if (!p || !out) return DEV_INVALID_CALL;
    // Counts failing calls whatever kind they ask for. With the value 2, a caller that tries
    // several kinds in turn fails twice with createFailResult and gets its device on the third.
    if (g_fixture.failCreateKinds > 0) {
      --g_fixture.failCreateKinds;
      return g_fixture.createFailResult;
    }
    *out = new RecDevice(*p);
    return DEV_OK;
  }

 private:
  ~RecGraphics() override { --g_deviceLiveObjects; }
};

}  // namespace

RecordingFixture& PlatformRecordingFixture() { return g_fixture; }
std::vector<RecordedCall>& PlatformRecordingCalls() { return g_calls; }
void PlatformRecordingSetPayloads(RecordingPayloads mode) {
  g_payloads = mode;
  // Setting a mode always restarts the hash, even when the mode is the same; the recorded calls
  // stay.
  g_payloadHash = kHashStart;
}
// Replaces the fixture only; the call list, the payload mode and the hash keep their state between
// tests unless they are reset too.
void PlatformRecordingResetFixture() { g_fixture = RecordingFixture(); }
uint64_t PlatformRecordingPayloadHash() { return g_payloadHash; }

// This flag and the two below are not used up by a failure, unlike the counters, and hold until a
// test changes them or resets the fixture.
bool RecordingLoadLibrary() { return !g_fixture.failLibrary; }
bool RecordingFindEntry() { return !g_fixture.failEntry; }
PlatformGraphics* RecordingGraphicsCreate() { return g_fixture.failCreate ? nullptr : new RecGraphics(); }
