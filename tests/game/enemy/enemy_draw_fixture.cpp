/*
 * Holds the log of drawn layers and reads the render-state cache, so RecordingPlane::Draw can
 * store the states in force with each layer.
 */
#include "tests/game/enemy/enemy_draw_fixture.h"

#include "platform/device.h"

// The log outlives each test, so SetUp and DrawWith clear it first.
std::vector<DrawnLayer>& DrawnLayers() {
  static std::vector<DrawnLayer> layers;
  return layers;
}

u32 CurrentBlendMode() {
  const RenderStateCache& cache = GetRenderStateCache();
  const u32 source = cache.renderStates[DRS_SRCBLEND], destination = cache.renderStates[DRS_DESTBLEND];
  // Both factors must match: a DBLEND_ONE source with a DBLEND_ONE destination falls through to 0.
  if (source == DBLEND_SRCALPHA && destination == DBLEND_INVSRCALPHA) return BLEND_NORMAL;
  if (source == DBLEND_SRCALPHA && destination == DBLEND_ONE) return BLEND_ADD;
  return 0;
}

void CurrentDepthStates(u32* zEnable, u32* zWrite, u32* cull) {
  const RenderStateCache& cache = GetRenderStateCache();
  *zEnable = cache.renderStates[DRS_ZENABLE];
  *zWrite = cache.renderStates[DRS_ZWRITEENABLE];
  *cull = cache.renderStates[DRS_CULLMODE];
}
