#include "game/effect/model_blur.h"

#include <cmath>

#include "engine/app_frame.h"
#include "engine/model.h"
#include "engine/random.h"
#include "engine/render_state.h"
#include "game/shell/geometry.h"
#include "game/shell/pause.h"

std::vector<AfterImage> AfterImageList;

namespace {

const u32* gModelBlurFrame = nullptr;

struct Tint {
  f32 red, green, blue;
};
// The cycles of the tints by colour kind, one entry per frame of the cycle.
const Tint kTintHeroine[3] = {{1, 1, 0}, {0.5f, 1, 0}, {0, 1, 0}};
const Tint kTint100[3] = {{1, 1, 0}, {1, 0.5f, 0}, {1, 0, 0}};
const Tint kTint208[3] = {{0, 1, 1}, {0, 0.5f, 1}, {0, 0, 1}};
const Tint kTint210[7] = {{0, 1, 1}, {0, 0.5f, 1}, {1, 0, 1}, {1, 0, 0}, {1, 0.5f, 0}, {1, 1, 0}, {0, 1, 0}};

Tint TintOf(i32 colourKind, u32 f) {
  switch (colourKind) {
    case 0:
      return kTintHeroine[f % 3];
    case 100:
      return kTint100[f % 3];
    case 208:
      return kTint208[f % 3];
    case 210:
      return kTint210[f % 7];
    default:
      return {0, 0, 0};
  }
}

}  // namespace

void ModelBlurInit(const u32* frameCounter) {
  WriteLog("-------------------------->> ModelBlur Init start <<--------------------------\n");
  std::vector<AfterImage>().swap(AfterImageList);
  gModelBlurFrame = frameCounter;
  WriteLog("-------------------------->> ModelBlur Init orver <<--------------------------\n");
}

void ModelBlurExit() {
  WriteLog("-------------------------->> ModelBlur Exit start <<--------------------------\n");
  std::vector<AfterImage>().swap(AfterImageList);
  gModelBlurFrame = nullptr;
  WriteLog("-------------------------->> ModelBlur Exit orver <<--------------------------\n");
}

void ModelBlurAdd(i32 colourKind, i32 pass, Model* model, u8 flip, f32 x, f32 y, f32 z, f32 angle) {
  if (gPause.active == 1) return;
  AfterImage a{};
  a.pass = pass;
  a.position[0] = x;
  a.position[1] = y;
  a.position[2] = z;
  a.unused = 0;
  a.model = model;
  a.angle = angle;
  a.flip = flip;
  a.blendMode = 2;
  a.alpha = 0.5f;
  Tint t = TintOf(colourKind, gModelBlurFrame ? *gModelBlurFrame : 0);
  a.red = t.red;
  a.blue = t.blue;
  a.green = t.green;
  AfterImageList.push_back(a);
}

void ModelBlurUpdate() {
  for (size_t i = 0; i < AfterImageList.size(); ++i) {
    AfterImageList[i].alpha -= 0.075f;
    if (AfterImageList[i].alpha <= 0.0f) {
      AfterImageList.erase(AfterImageList.begin() + (std::ptrdiff_t)i);
      --i;
    }
  }
}

void ModelBlurDraw(i32 pass) {
  SetRenderState(DRS_ZWRITEENABLE, 0);
  SetRenderState(DRS_ZENABLE, 0);
  SetRenderState(DRS_FOGENABLE, 0);
  SetRenderState(DRS_ALPHABLENDENABLE, 1);
  for (const AfterImage& a : AfterImageList) {
    if (a.pass != pass || !a.model) continue;
    Model* m = a.model;
    SetBlendMode(a.blendMode);
    m->SetColor(a.alpha, a.red, a.green, a.blue, -1);
    m->ResetTransform();
    m->RotateZ((i32)RadianToAngle(a.angle + kPi));
    if (a.flip == 1 && std::fabs(a.angle) < kPi / 2.0f) m->RotateX((i32)RadianToAngle(kPi));
    m->SetPosition(a.position[0], a.position[1], a.position[2]);
    m->UpdateTransform(0);
    m->Draw();
  }
}
