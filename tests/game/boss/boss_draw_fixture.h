// The boss draws on the recording device: sprite sets filled with plane models that log every
// call made on them, a boss record at index 0 built from a row of fields, and a summary of what
// one draw call showed (each plane with its set, frame, blend, colour, scale and turns, and the
// after-images it added).
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "../../engine/device_test_util.h"
#include "engine/model.h"
#include "engine/random.h"
#include "engine/render_state.h"
#include "game/boss/boss.h"
#include "game/effect/model_blur.h"
#include "game/enemy/enemy.h"
#include "game/player/player_list.h"
#include "game/shell/game_scene.h"
#include "game/shell/pause.h"
#include "game/shell/talk.h"

namespace boss_draw_test {

inline std::string Num(f32 v) {
  char buf[32];
  snprintf(buf, sizeof buf, "%.4g", (double)v);
  return buf;
}

inline u32 BlendNow() {
  const RenderStateCache& c = GetRenderStateCache();
  const u32 s = c.renderStates[DRS_SRCBLEND], d = c.renderStates[DRS_DESTBLEND];
  if (s == DBLEND_SRCALPHA && d == DBLEND_INVSRCALPHA) return BLEND_NORMAL;
  if (s == DBLEND_SRCALPHA && d == DBLEND_ONE) return BLEND_ADD;
  return 0;
}

// The calls of a draw in order: the planes' own calls and the device's render-state changes
// and clears, "draw 152:0 A" and the like.
inline std::vector<std::string>& Timeline() {
  static std::vector<std::string> t;
  return t;
}
inline size_t& DeviceSeen() {
  static size_t n = 0;
  return n;
}
inline void FlushDevice() {
  const std::vector<RecordedCall>& calls = PlatformRecordingCalls();
  for (size_t i = DeviceSeen(); i < calls.size(); ++i) {
    const RecordedCall& c = calls[i];
    if (c.call == RecCall::SetRenderState && c.a != DRS_SRCBLEND && c.a != DRS_DESTBLEND)
      Timeline().push_back("state " + std::to_string(c.a) + " " + std::to_string(c.b));
    if (c.call == RecCall::Clear) {
      f32 z;
      std::memcpy(&z, &c.c, 4);
      Timeline().push_back("clear " + std::to_string(c.a) + " " + Num(z));
    }
  }
  DeviceSeen() = calls.size();
}

// One plane as it reached Model::Draw.
struct Shown {
  i32 set, frame;
  u32 blend;
  bool coloured;
  f32 a, r, g, b;
  bool scaled;
  f32 sx, sy, sz;
  f32 x, y, z;
  std::string turns;  // "ry", "rx" for half turns, "rz90" for a turn about Z in degrees
  bool scrolled;
  f32 v;
  // "11:0N w ry": set:frame, blend N or A, then w (white) or c(a,r,g,b), s(x,y,z), the turns
  // and v(offset).
  std::string Text() const {
    std::string out = std::to_string(set) + ":" + std::to_string(frame) + (blend == BLEND_ADD ? "A" : blend == BLEND_NORMAL ? "N" : "?");
    if (coloured) {
      if (a == 1.0f && r == 1.0f && g == 1.0f && b == 1.0f)
        out += " w";
      else
        out += " c(" + Num(a) + "," + Num(r) + "," + Num(g) + "," + Num(b) + ")";
    }
    if (scaled) out += " s(" + Num(sx) + "," + Num(sy) + "," + Num(sz) + ")";
    if (!turns.empty()) out += " " + turns;
    if (scrolled) out += " v(" + Num(v) + ")";
    return out;
  }
};
inline std::vector<Shown>& ShownPlanes() {
  static std::vector<Shown> s;
  return s;
}

inline std::string TurnText(const char* axis, i32 angle) {
  const i32 half = (i32)RadianToAngle(3.14159274f);
  if (std::string(axis) != "z" && angle == half) return std::string("r") + axis;
  const i32 u = ((angle % 65536) + 65536) % 65536;
  return std::string("r") + axis + std::to_string((i32)std::lround(u * 360.0 / 65536.0) % 360);
}

// A plane model that keeps its colour across resets, as the engine's does.
class LoggingPlane : public Model {
 public:
  LoggingPlane(i32 set, i32 frame) : set_(set), frame_(frame) {}
  u32 ResetTransform() override {
    Log("reset");
    coloured_ = scaled_ = scrolled_ = false;
    sx_ = sy_ = sz_ = 1.0f;
    x_ = y_ = z_ = 0.0f;
    turns_.clear();
    return 0;
  }
  void SetColor(f32 a, f32 r, f32 g, f32 b, i32 mesh) override {
    EXPECT_EQ(mesh, -1);
    Log("colour " + Num(a) + " " + Num(r) + " " + Num(g) + " " + Num(b));
    coloured_ = true;
    a_ = a, r_ = r, g_ = g, b_ = b;
  }
  void SetScale(f32 x, f32 y, f32 z) override {
    Log("scale");
    scaled_ = true;
    sx_ = x, sy_ = y, sz_ = z;
  }
  void SetPosition(f32 x, f32 y, f32 z) override {
    Log("position");
    x_ = x, y_ = y, z_ = z;
  }
  void RotateX(i32 a) override { Turn("x", a); }
  void RotateY(i32 a) override { Turn("y", a); }
  void RotateZ(i32 a) override { Turn("z", a); }
  void SetTextureOffsetV(f32 v, i32 mesh) override {
    EXPECT_EQ(mesh, -1);
    Log("scroll");
    scrolled_ = true;
    v_ = v;
  }
  void UpdateTransform(f32) override {
    Log("update");
    updated_ = true;
  }
  void Draw() override {
    EXPECT_TRUE(updated_) << set_ << ":" << frame_ << " drawn without an update";
    updated_ = false;
    const u32 blend = BlendNow();
    Log(std::string("draw ") + (blend == BLEND_ADD ? "A" : blend == BLEND_NORMAL ? "N" : "?"));
    ShownPlanes().push_back(
        {set_, frame_, blend, coloured_, a_, r_, g_, b_, scaled_, sx_, sy_, sz_, x_, y_, z_, turns_, scrolled_, v_});
  }
  f32 A() const { return a_; }
  f32 R() const { return r_; }
  f32 G() const { return g_; }
  f32 B() const { return b_; }

 private:
  void Log(const std::string& what) {
    FlushDevice();
    Timeline().push_back(what + " " + std::to_string(set_) + ":" + std::to_string(frame_));
  }
  void Turn(const char* axis, i32 a) {
    Log(std::string("turn") + axis);
    if (!turns_.empty()) turns_ += " ";
    turns_ += TurnText(axis, a);
  }
  i32 set_, frame_;
  bool coloured_ = false, scaled_ = false, scrolled_ = false, updated_ = false;
  f32 a_ = 1.0f, r_ = 1.0f, g_ = 1.0f, b_ = 1.0f;
  f32 sx_ = 1.0f, sy_ = 1.0f, sz_ = 1.0f, x_ = 0.0f, y_ = 0.0f, z_ = 0.0f, v_ = 0.0f;
  std::string turns_;
};

// The fields a row of a draw table sets on the boss record; the rest keep their reset values.
struct Fields {
  i32 routine = 0;
  i32 stepTimer = 0;
  i32 age = 0;
  f32 angle = 3.14159274f;  // facing -x: no half turn
  f32 heading = 3.14159274f;
  f32 speed = 0.0f;
  f32 scaleX = 1.0f;
  u8 visible = 1;
  i32 extraUpdates = 0;
  u32 difficulty = 1;
  u32 frameIndex = 0;
  i32 kind = 1000;
  f32 y = 20.0f;
  u8 mirror = 1;
};

}  // namespace boss_draw_test

class BossDrawTest : public RecordingGraphics {
 protected:
  void SetUp() override {
    RecordingGraphics::SetUp();
    Start();
    std::vector<EnemyRecord>().swap(EnemyTable);
    std::vector<PlayerRecord>().swap(PlayerList);
    std::vector<AfterImage>().swap(AfterImageList);
    gPause.active = 0;
    g_talk.active = 0;
    gPlayState.mode = 2;
    gPlayState.difficulty = 1;
    gPlayState.frameIndex = 0;
    blurFrame_ = 2;  // a frame on which the tints of kinds 100, 208 and 210 all differ
    ModelBlurInit(&blurFrame_);
    PlayerRecord p;
    PlayerRecordReset(&p);
    p.id = ManualPlayerId;
    PlayerList.push_back(p);
    ForgetSets();
  }
  void TearDown() override {
    ForgetSets();
    std::vector<AfterImage>().swap(AfterImageList);
    std::vector<EnemyRecord>().swap(EnemyTable);
    std::vector<PlayerRecord>().swap(PlayerList);
    ModelBlurInit(nullptr);
    RecordingGraphics::TearDown();
  }
  // The sets hold the fixture's planes: empty them without releasing.
  static void ForgetSets() {
    for (ModelSet& s : gModelSetTable.sets) {
      std::vector<Model*>().swap(s.planes);
      std::vector<Texture*>().swap(s.textures);
    }
    ModelSetTableReset(&gModelSetTable);
  }
  void Fill(i32 set, i32 frames) {
    ModelSet& s = gModelSetTable.sets[set];
    for (i32 f = (i32)s.planes.size(); f < frames; ++f) {
      planes_.push_back(std::make_unique<boss_draw_test::LoggingPlane>(set, f));
      s.planes.push_back(planes_.back().get());
      s.textures.push_back(nullptr);
    }
  }
  boss_draw_test::LoggingPlane* Plane(i32 set, i32 frame) {
    return static_cast<boss_draw_test::LoggingPlane*>(gModelSetTable.sets[set].planes[(size_t)frame]);
  }
  // The boss record at index 0 from a row of fields, at (10, y, 5).
  void Place(const boss_draw_test::Fields& f) {
    std::vector<EnemyRecord>().swap(EnemyTable);
    EnemyRecord e;
    EnemyRecordReset(&e);
    e.uniqueId = BossUniqueId;
    e.kind = f.kind;
    e.routine = f.routine;
    e.stepTimer = f.stepTimer;
    e.age = f.age;
    e.angle = f.angle;
    e.heading = f.heading;
    e.speed = f.speed;
    e.scaleX = f.scaleX;
    e.visible = f.visible;
    e.extraUpdates = f.extraUpdates;
    e.mirror = f.mirror;
    e.position[0] = 10.0f;
    e.position[1] = f.y;
    e.position[2] = 5.0f;
    EnemyTable.push_back(e);
    gPlayState.difficulty = f.difficulty;
    gPlayState.frameIndex = f.frameIndex;
  }
  // Draws record `index` from fresh logs, starting in the Add blend (the draw sets its own).
  void DrawOnly(void (*draw)(i32), i32 index = 0) {
    boss_draw_test::ShownPlanes().clear();
    boss_draw_test::Timeline().clear();
    std::vector<AfterImage>().swap(AfterImageList);
    SetBlendMode(BLEND_ADD);
    PlatformRecordingCalls().clear();
    boss_draw_test::DeviceSeen() = 0;
    draw(index);
    boss_draw_test::FlushDevice();
  }
  // The planes shown, "a | b", then " + trail f<flip>" per after-image.
  std::string Show(void (*draw)(i32), const boss_draw_test::Fields& f) {
    Place(f);
    DrawOnly(draw);
    std::string out;
    for (const boss_draw_test::Shown& s : boss_draw_test::ShownPlanes()) {
      if (!out.empty()) out += " | ";
      out += s.Text();
      EXPECT_EQ(s.x, 10.0f);
      EXPECT_EQ(s.y, f.y);
      EXPECT_EQ(s.z, 0.0f);
    }
    for (const AfterImage& a : AfterImageList) out += " + trail f" + std::to_string(a.flip);
    return out;
  }
  // The colour kind an after-image was made with, found by making the same one afresh.
  static i32 TrailKind(const AfterImage& a) {
    std::vector<AfterImage> saved;
    saved.swap(AfterImageList);
    i32 found = -1;
    for (i32 kind : {100, 208, 210}) {
      ModelBlurAdd(kind, a.pass, a.model, a.flip, a.position[0], a.position[1], a.position[2], a.angle);
      const AfterImage& b = AfterImageList.back();
      if (b.red == a.red && b.green == a.green && b.blue == a.blue && b.alpha == a.alpha) found = kind;
      AfterImageList.clear();
    }
    saved.swap(AfterImageList);
    return found;
  }
  u32 blurFrame_ = 2;
  std::vector<std::unique_ptr<boss_draw_test::LoggingPlane>> planes_;
};
