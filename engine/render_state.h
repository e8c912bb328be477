// Render-state, texture-stage-state and texture caches (the device is called only when a value
// really changes, and the restore after a device loss replays them), the named blend modes, the
// fill modes, fog and the device getters.
#pragma once
#include "engine/graphics.h"

class Texture;
class Surface;

struct RenderStateCache {
  u32 renderStates[256];
  u32 textureStageStates[4][256];
  Texture* textures[4];
  Surface* depthSurface;
};
constexpr u32 RENDER_STATE_EMPTY = 0xFFFFFFFFu;

enum BlendMode : u32 {
  BLEND_NONE = 0,
  BLEND_NORMAL = 1,
  BLEND_ADD = 2,
  BLEND_SUB = 3,
  BLEND_MUL = 4,
  BLEND_ONEONE = 5,
  BLEND_BRIGHT = 6,
  BLEND_REVERSE = 7,
};
// "None Blend / " ... "Revease Blend / " for modes 0 to 7; "" for any other.
const char* GetBlendModeName(u32 mode);

RenderStateCache& GetRenderStateCache();
// Start-up: every entry 0, no textures, no depth surface, fog values 0.
void ClearRenderStateCache();
// The default states' first step: no textures, every state entry the empty mark.
void EmptyRenderStateCache();
// After a device reset: textures forgotten, every known state set on the device again.
void ReplayRenderStateCache();

void SetRenderState(u32 state, u32 value);
void SetTextureStageState(u32 stage, u32 type, u32 value);
// The texture module tells the cache how to reach a texture's device texture.
using DeviceTextureOf = PlatformTexture* (*)(Texture* texture);
void SetDeviceTextureResolver(DeviceTextureOf resolver);
void BindTexture(Texture* texture, u32 stage);
// A texture that goes away must not stay in the cache: a new texture at the same address would
// then never be bound. The texture's release calls this; it also unbinds it on the device.
void ForgetTexture(Texture* texture);

void SetCurrentDepthSurface(Surface* surface);
Surface* GetCurrentDepthSurface();
// The surface module's SetAsDepthBuffer, which the restore calls for the current depth surface.
using DepthSurfaceSelect = u32 (*)(Surface* surface);
void SetDepthSurfaceSelector(DepthSurfaceSelect select);
// A depth surface that goes away stops being the current one.
void ForgetDepthSurface(Surface* surface);

void SetBlendMode(u32 mode);
void SetFillMode(u32 mode);
void SetFog(f32 start, f32 end, u32 colour);
f32 GetFogStart();
f32 GetFogEnd();

PlatformDevice* GetDevice();
u32 GetBackBuffer(PlatformSurface** out);
PlatformPixelFormat GetBackBufferFormat();
u32 GetShaderBoneCount();
u32 GetMaxTextureWidth();
u32 GetMaxTextureHeight();
