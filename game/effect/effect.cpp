// The effect pool is empty until the modules that make effects are built; only the textures
// other draws borrow are loaded.
#include "game/effect/effect.h"

#include "engine/texture.h"

EffectTextures gEffectTextures = {nullptr, nullptr, nullptr};

namespace {
void ReleaseTexture(Texture*& t) {
  if (t) t->Release();
  t = nullptr;
}
}  // namespace

void EffectInit() {
  gEffectTextures.shotit = CreateTextureFromPack("mdl\\effectMdl.dat", "shotit", 1, nullptr);
  gEffectTextures.shotitB = CreateTextureFromPack("mdl\\effectMdl.dat", "shotitB", 1, nullptr);
  gEffectTextures.shotitC = CreateTextureFromPack("mdl\\effectMdl.dat", "shotitC", 1, nullptr);
}
void EffectExit() {
  ReleaseTexture(gEffectTextures.shotit);
  ReleaseTexture(gEffectTextures.shotitB);
  ReleaseTexture(gEffectTextures.shotitC);
}
void EffectUpdate() {}
void EffectDraw(u32) {}
i32 EffectCreate(i32, const Vector3*, f32, i32, i32) { return -1; }
