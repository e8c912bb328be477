/*
 * Remembers what the device was last told, so that repeated settings cost no device call. The
 * blend, fill and fog functions go through SetRenderState and share that saving. A state set while
 * there is no device is still recorded, and ReplayRenderStateCache sends it later. Texture and
 * depth-surface work goes through two registered function pointers, which have to be set before
 * textures can be bound or a depth surface restored.
 */
#include "engine/render_state.h"

#include <cstring>

namespace {

RenderStateCache g_cache;
f32 g_fogStart = 0.0f, g_fogEnd = 0.0f;
DeviceTextureOf g_textureResolver = nullptr;
DepthSurfaceSelect g_depthSelect = nullptr;

// The two states of each blend mode; mode 3 (Sub) is made by the 2-D bracket instead.
struct BlendEntry {
  const char* name;
  u32 source, destination;  // 0: the mode changes nothing
};
// Indexed by mode number. The result is source * first factor + destination * second, so mode 6
// gives source * destination + destination, and mode 7 gives source * (1 - destination).
const BlendEntry kBlendModes[8] = {
    {"None Blend / ", DBLEND_ONE, DBLEND_ZERO},
    {"Normal Blend / ", DBLEND_SRCALPHA, DBLEND_INVSRCALPHA},
    {"Add Blend / ", DBLEND_SRCALPHA, DBLEND_ONE},
    {"Sub Blend / ", 0, 0},
    {"Mul Blend / ", DBLEND_ZERO, DBLEND_SRCCOLOR},
    {"OneOne Blend / ", DBLEND_ONE, DBLEND_ONE},
    {"Bright Blend / ", DBLEND_DESTCOLOR, DBLEND_ONE},
    {"Revease Blend / ", DBLEND_INVDESTCOLOR, DBLEND_ZERO},
};

// Fill modes: fill, shade.
const u32 kFillModes[4][2] = {
    {DFILL_POINT, DSHADE_GOURAUD},
    {DFILL_WIREFRAME, DSHADE_GOURAUD},
    {DFILL_SOLID, DSHADE_FLAT},
    {DFILL_SOLID, DSHADE_GOURAUD},
};

// Render states take 32-bit integers, so a float travels as its bit pattern: 1.0f becomes
// 0x3F800000.
u32 FloatBits(f32 f) {
  u32 u;
  memcpy(&u, &f, 4);
  return u;
}

}  // namespace

const char* GetBlendModeName(u32 mode) { return mode < 8 ? kBlendModes[mode].name : ""; }

RenderStateCache& GetRenderStateCache() { return g_cache; }

void ClearRenderStateCache() {
  // With entries at 0, setting a state to 0 counts as no change and is not sent;
  // EmptyRenderStateCache ends that by marking the entries unknown.
  memset(&g_cache, 0, sizeof g_cache);
  g_fogStart = g_fogEnd = 0.0f;
}

// Sends nothing to the device and leaves the depth surface and fog values alone.
void EmptyRenderStateCache() {
  for (auto& t : g_cache.textures) t = nullptr;
  for (auto& s : g_cache.renderStates) s = RENDER_STATE_EMPTY;
  for (auto& stage : g_cache.textureStageStates)
    for (auto& s : stage) s = RENDER_STATE_EMPTY;
}

void ReplayRenderStateCache() {
  PlatformDevice* d = GetDevice();
  for (auto& t : g_cache.textures) t = nullptr;
  if (!d) return;
  // Calls the device directly, because SetRenderState would find each value already in the cache
  // and skip it.
  for (u32 s = 0; s < 256; ++s)
    if (g_cache.renderStates[s] != RENDER_STATE_EMPTY) d->SetRenderState((DevRenderState)s, g_cache.renderStates[s]);
  for (u32 t = 0; t < 256; ++t)
    for (u32 stage = 0; stage < 4; ++stage)
      if (g_cache.textureStageStates[stage][t] != RENDER_STATE_EMPTY)
        d->SetTextureStageState(stage, (DevTextureStageState)t, g_cache.textureStageStates[stage][t]);
  if (g_cache.depthSurface && g_depthSelect) g_depthSelect(g_cache.depthSurface);
}

// The callers pass states below 256 and stages below 4; anything else is ignored rather than
// written past the tables.
void SetRenderState(u32 state, u32 value) {
  // The range test must come first, as it guards the table read after it.
  if (state >= 256 || g_cache.renderStates[state] == value) return;
  g_cache.renderStates[state] = value;
  if (PlatformDevice* d = GetDevice()) d->SetRenderState((DevRenderState)state, value);
}

void SetTextureStageState(u32 stage, u32 type, u32 value) {
  if (stage >= 4 || type >= 256 || g_cache.textureStageStates[stage][type] == value) return;
  g_cache.textureStageStates[stage][type] = value;
  if (PlatformDevice* d = GetDevice()) d->SetTextureStageState(stage, (DevTextureStageState)type, value);
}

void SetDeviceTextureResolver(DeviceTextureOf resolver) { g_textureResolver = resolver; }

void BindTexture(Texture* texture, u32 stage) {
  // Compares engine pointers, so a new device texture behind the same Texture is not noticed until
  // the entry is forgotten.
  if (stage >= 4 || g_cache.textures[stage] == texture) return;
  g_cache.textures[stage] = texture;
  PlatformTexture* t = (texture && g_textureResolver) ? g_textureResolver(texture) : nullptr;
  if (PlatformDevice* d = GetDevice()) d->SetTexture(stage, t);
}

void ForgetTexture(Texture* texture) {
  if (!texture) return;
  // One texture may be bound on several stages, so the search goes on after a match.
  for (u32 s = 0; s < 4; ++s) {
    if (g_cache.textures[s] != texture) continue;
    g_cache.textures[s] = nullptr;
    if (PlatformDevice* d = GetDevice()) d->SetTexture(s, nullptr);
  }
}

// Only records the surface; the selector is called during a replay.
void SetCurrentDepthSurface(Surface* surface) { g_cache.depthSurface = surface; }
Surface* GetCurrentDepthSurface() { return g_cache.depthSurface; }
void SetDepthSurfaceSelector(DepthSurfaceSelect select) { g_depthSelect = select; }
void ForgetDepthSurface(Surface* surface) {
  if (surface && g_cache.depthSurface == surface) g_cache.depthSurface = nullptr;
}

void SetBlendMode(u32 mode) {
  // Source 0 marks a mode without states, so mode 3 keeps the previous blend. DBLEND_ZERO must
  // therefore differ from 0, or mode 4 would be skipped too.
  if (mode >= 8 || kBlendModes[mode].source == 0) return;
  SetRenderState(DRS_SRCBLEND, kBlendModes[mode].source);
  SetRenderState(DRS_DESTBLEND, kBlendModes[mode].destination);
}

void SetFillMode(u32 mode) {
  if (mode >= 4) return;
  SetRenderState(DRS_FILLMODE, kFillModes[mode][0]);
  SetRenderState(DRS_SHADEMODE, kFillModes[mode][1]);
}

void SetFog(f32 start, f32 end, u32 colour) {
  // Drops the top byte: 0xFF102030 is stored as 0x00102030.
  SetRenderState(DRS_FOGCOLOR, colour & 0x00FFFFFF);
  // The shaders write the fog factor themselves, so the device's own range stays 0 to 1.
  if (PlatformDevice* d = GetDevice()) {
    d->SetRenderState(DRS_FOGSTART, FloatBits(0.0f));
    d->SetRenderState(DRS_FOGEND, FloatBits(1.0f));
  }
  // The real range is kept here for the getters, not in the device states.
  g_fogStart = start;
  g_fogEnd = end;
}
f32 GetFogStart() { return g_fogStart; }
f32 GetFogEnd() { return g_fogEnd; }

PlatformDevice* GetDevice() { return Graphics().device; }
u32 GetBackBuffer(PlatformSurface** out) {
  PlatformDevice* d = GetDevice();
  // Gives 0 both without a device and when the device call fails, so use *out only after a 1.
  return (d && d->GetBackBuffer(out) == DEV_OK) ? 1 : 0;
}
PlatformPixelFormat GetBackBufferFormat() { return Graphics().presentParameters.backBufferFormat; }
u32 GetShaderBoneCount() { return Graphics().shaderBoneCount; }
u32 GetMaxTextureWidth() { return Graphics().caps.maxTextureWidth; }
u32 GetMaxTextureHeight() { return Graphics().caps.maxTextureHeight; }
