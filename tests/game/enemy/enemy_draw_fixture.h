// Sprite sets filled with recording plane models, and textures that keep what they were asked
// to draw, for the enemy draw pass and the per-stage enemy draws.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/model.h"
#include "engine/random.h"
#include "engine/render_state.h"
#include "engine/texture.h"
#include "game/effect/model_blur.h"
#include "game/enemy/enemy.h"
#include "game/shot/missile.h"
#include "tests/game/enemy/enemy_fixture.h"

// One layer as it reached Model::Draw: which frame, and the model's state at that moment.
struct DrawnLayer {
  i32 set, frame;
  bool coloured;  // SetColor was called since the reset
  f32 alpha, red, green, blue;
  f32 sx, sy, sz;
  f32 x, y, z;
  std::string turns;  // "z16383 y32767", in call order
  u32 blend;          // BLEND_NORMAL or BLEND_ADD (0 for any other)
  bool scrolled;      // SetTextureOffsetV was called since the reset
  f32 offsetV;
  u32 zEnable, zWrite, cull;  // the depth and culling states in force
};
// The depth test, depth writing and culling states in force, as the render-state cache holds them.
void CurrentDepthStates(u32* zEnable, u32* zWrite, u32* cull);

std::vector<DrawnLayer>& DrawnLayers();
u32 CurrentBlendMode();

// A plane model that remembers its colour across resets, as the engine's does.
class RecordingPlane : public Model {
 public:
  RecordingPlane(i32 set, i32 frame) : set_(set), frame_(frame) {}
  u32 ResetTransform() override {
    coloured_ = false;
    sx_ = sy_ = sz_ = 1.0f;
    x_ = y_ = z_ = 0.0f;
    turns_.clear();
    scrolled_ = false;
    return 0;
  }
  void SetTextureOffsetV(f32 v, i32 mesh) override {
    EXPECT_EQ(mesh, -1);
    scrolled_ = true;
    v_ = v;
  }
  void SetColor(f32 a, f32 r, f32 g, f32 b, i32 mesh) override {
    EXPECT_EQ(mesh, -1);
    coloured_ = true;
    a_ = a, r_ = r, g_ = g, b_ = b;
  }
  void SetScale(f32 x, f32 y, f32 z) override { sx_ = x, sy_ = y, sz_ = z; }
  void SetPosition(f32 x, f32 y, f32 z) override { x_ = x, y_ = y, z_ = z; }
  void RotateX(i32 a) override { Turn("x", a); }
  void RotateY(i32 a) override { Turn("y", a); }
  void RotateZ(i32 a) override { Turn("z", a); }
  void UpdateTransform(f32) override { updated_ = true; }
  void Draw() override {
    EXPECT_TRUE(updated_) << "set " << set_ << " frame " << frame_ << " drawn without an update";
    updated_ = false;
    u32 zEnable = 0, zWrite = 0, cull = 0;
    CurrentDepthStates(&zEnable, &zWrite, &cull);
    DrawnLayers().push_back({set_, frame_, coloured_, a_, r_, g_, b_, sx_, sy_, sz_, x_, y_, z_, turns_,
                             CurrentBlendMode(), scrolled_, v_, zEnable, zWrite, cull});
  }
  f32 Alpha() const { return a_; }
  f32 Red() const { return r_; }

 private:
  void Turn(const char* axis, i32 a) {
    if (!turns_.empty()) turns_ += " ";
    turns_ += axis + std::to_string(a);
  }
  i32 set_, frame_;
  bool coloured_ = false, updated_ = false, scrolled_ = false;
  f32 v_ = 0.0f;
  f32 a_ = 1.0f, r_ = 1.0f, g_ = 1.0f, b_ = 1.0f;
  f32 sx_ = 1.0f, sy_ = 1.0f, sz_ = 1.0f, x_ = 0.0f, y_ = 0.0f, z_ = 0.0f;
  std::string turns_;
};

// A texture that keeps its screen-space draws.
class RecordingTexture : public Texture {
 public:
  struct Drawn {
    std::string how;  // "draw", "rotate", "quad"
    RECT destination;
    i32 corners[8];
    f32 depth;
    RECT source;
    i32 angle;
    u32 colour, blend;
  };
  std::vector<Drawn> drawn;
  void Draw(const RECT* d, f32 depth, const RECT* s, u32 colour, u32 blend) override {
    drawn.push_back({"draw", *d, {}, depth, *s, 0, colour, blend});
  }
  void DrawRotate(const RECT* d, f32 depth, const RECT* s, i32 angle, u32 colour, u32 blend) override {
    drawn.push_back({"rotate", *d, {}, depth, *s, angle, colour, blend});
  }
  void DrawQuad(const i32 corners[8], f32 depth, const RECT* s, u32 colour, u32 blend) override {
    Drawn d{"quad", {}, {}, depth, *s, 0, colour, blend};
    for (int k = 0; k < 8; ++k) d.corners[k] = corners[k];
    drawn.push_back(d);
  }
};

class EnemyDrawTest : public EnemyTest {
 protected:
  void SetUp() override {
    EnemyTest::SetUp();
    ForgetSets();
    DrawnLayers().clear();
    std::vector<AfterImage>().swap(AfterImageList);
    gPlayState.frameIndex = 0;
    SetBlendMode(BLEND_NORMAL);
  }
  void TearDown() override {
    ForgetSets();
    std::vector<AfterImage>().swap(AfterImageList);
    EnemyTest::TearDown();
  }
  // The sets hold the fixture's models: empty them without releasing.
  static void ForgetSets() {
    for (ModelSet& s : gModelSetTable.sets) {
      std::vector<Model*>().swap(s.planes);
      std::vector<Texture*>().swap(s.textures);
    }
    for (ModelSet& s : MissileSpriteSets) {
      std::vector<Model*>().swap(s.planes);
      std::vector<Texture*>().swap(s.textures);
    }
  }
  void Fill(i32 set, i32 frames) { FillSet(gModelSetTable.sets[set], set, frames); }
  void FillSet(ModelSet& s, i32 set, i32 frames) {
    for (i32 f = 0; f < frames; ++f) {
      planes_.push_back(std::make_unique<RecordingPlane>(set, f));
      s.planes.push_back(planes_.back().get());
      s.textures.push_back(nullptr);
    }
  }
  RecordingPlane* Plane(i32 set, i32 frame) {
    return static_cast<RecordingPlane*>(gModelSetTable.sets[set].planes[(size_t)frame]);
  }
  // Draws record `index` with the stage's draw, from a fresh log; the blend mode must be Normal
  // afterwards.
  std::vector<DrawnLayer> DrawWith(void (*draw)(i32), i32 index) {
    DrawnLayers().clear();
    SetBlendMode(BLEND_ADD);  // the draw sets Normal itself before its first layer
    draw(index);
    EXPECT_EQ(CurrentBlendMode(), (u32)BLEND_NORMAL) << "kind " << E(index).kind;
    return DrawnLayers();
  }
  static std::string Frames(const std::vector<DrawnLayer>& layers) {
    std::string out;
    for (const DrawnLayer& l : layers) {
      if (!out.empty()) out += " ";
      out += std::to_string(l.frame) + (l.blend == BLEND_ADD ? "A" : l.blend == BLEND_NORMAL ? "N" : "?");
    }
    return out;
  }
  std::vector<std::unique_ptr<RecordingPlane>> planes_;
};

// The engine's half turn of pi, and the turn of a record's angle, as the draws pass them.
inline std::string HalfTurn() { return std::to_string((i32)RadianToAngle(3.14159274f)); }
inline std::string TurnZ(f32 angle) { return "z" + std::to_string((i32)RadianToAngle(angle)); }
