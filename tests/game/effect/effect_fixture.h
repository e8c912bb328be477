// The recording device with the engine's model, texture and camera lists, a play at the origin
// (zoom 1) and empty effect pools; the shared planes are given back after each test.
#pragma once
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "../../engine/model_test_util.h"
#include "engine/model_parts.h"
#include "engine/primitive2d.h"
#include "engine/random.h"
#include "engine/render_state.h"
#include "game/effect/blur.h"
#include "game/effect/effect.h"
#include "game/effect/message.h"
#include "game/effect/model_blur.h"
#include "game/effect/particle.h"
#include "game/effect/smoke.h"
#include "game/effect/spark.h"
#include "game/shell/geometry.h"
#include "game/shell/pause.h"
#include "game/shell/play_fixture.h"

class EffectTest : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    // Far enough back that the whole play field is in view.
    camera_->SetPerspective(90.0f, 1.0f, 5000.0f, 640.0f / 480.0f);
    Vector3 eye = {0, 0, -1000}, at = {0, 0, 0}, up = {0, 1, 0};
    camera_->LookAt(&eye, &at, &up);
    camera_->UpdateView();
    camera_->Apply();
    PlatformRecordingCalls().clear();
    ResetPlayForTest();
    ClearPools();
    // Whatever an earlier play left is gone with its engine lists: forget it without releasing.
    for (SmokeModelSet* set : {&SmokeWhite, &SmokeBlack, &SmokeSand, &SmokeBubbles}) {
      set->planes.clear();
      set->textures.clear();
    }
    ParticleSpriteTableReset(&gParticleSprites);
    for (Texture*& t : MessageTextures) t = nullptr;
    EffectTextures = EffectTextureSet{};
    gPause = PauseState{};
    SeedRandom(20261227);
  }
  void TearDown() override {
    SmokeReleaseModels();
    ParticleReleaseModels();
    MessageExit();
    ClearPools();
    ResetPlayForTest();
    ModelTest::TearDown();
  }
  // The test program's folder holds no packs, so every loaded picture is invalid (and not
  // drawn); this puts a blank 2 x 2 picture in place of each, as a whole pack would give.
  static void GiveValidTextures(std::vector<Texture*>& textures) {
    for (Texture*& t : textures) {
      if (t) t->Release();
      t = CreateBlankTexture(2, 2, 1, nullptr);
    }
  }
  static void LoadValidSmoke() {
    SmokeLoadModels();
    for (SmokeModelSet* set : {&SmokeWhite, &SmokeBlack, &SmokeSand, &SmokeBubbles}) GiveValidTextures(set->textures);
  }
  static void LoadValidParticles() {
    ParticleLoadModels();
    for (ParticleSpriteSlot& slot : gParticleSprites.slots) {
      GiveValidTextures(slot.plain.textures);
      GiveValidTextures(slot.b.textures);
    }
  }
  static void ClearPools() {
    std::vector<SmokeRecord>().swap(SmokeList);
    std::vector<SparkRecord>().swap(SparkList);
    std::vector<ParticleRecord>().swap(ParticleList);
    std::vector<MessageRecord>().swap(MessageList);
    std::vector<AfterImage>().swap(AfterImageList);
    gBlur = BlurState{0, 0.0f, 0, 0, 0, 1, nullptr};
  }
  // Draws that reached the device since the log was cleared (meshes, lines and quads alike).
  static size_t DeviceDraws() {
    size_t n = 0;
    for (const RecordedCall& c : PlatformRecordingCalls())
      if (c.call == RecCall::Draw) ++n;
    return n;
  }
  // Whether the log holds the line pair, start before orver.
  bool LoggedPair(const std::string& module, const char* step) const {
    std::string start = "-------------------------->> " + module + " " + step + " start <<--------------------------\n";
    std::string orver = "-------------------------->> " + module + " " + step + " orver <<--------------------------\n";
    size_t a = log_.find(start);
    return a != std::string::npos && log_.find(orver, a) != std::string::npos;
  }
  // The diffuse colour (alpha, red, green, blue) of a model's first material.
  static std::array<f32, 4> Colour(Model* m) {
    Mesh* mesh = m->MeshAt(0);
    MaterialProps p;
    static_cast<Material*>(mesh->materials.GetHead())->GetMaterial(&p);
    return {p.diffuse.a, p.diffuse.r, p.diffuse.g, p.diffuse.b};
  }
  // The world matrix a plane gets from these calls, for comparing with what a draw left.
  static Matrix Placed(i32 rotateZ, i32 pitch, i32 roll, f32 sx, f32 sy, f32 x, f32 y) {
    Model* ref = CreatePlaneModel(8.0f, 8.0f, 2, 2, 1.0f, nullptr);
    ref->ResetTransform();
    ref->RotateZ(rotateZ);
    if (pitch) ref->Pitch(pitch);
    if (roll) ref->Roll(roll);
    ref->SetScale(sx, sy, 1.0f);
    ref->SetPosition(x, y, 0.0f);
    ref->UpdateTransform(0);
    Matrix m = ref->world;
    ref->Release();
    return m;
  }
  // z write, z test and fog off, blending on: the draws leave them so.
  static void ExpectEffectStates() {
    const RenderStateCache& c = GetRenderStateCache();
    EXPECT_EQ(c.renderStates[DRS_ZWRITEENABLE], 0u);
    EXPECT_EQ(c.renderStates[DRS_ZENABLE], 0u);
    EXPECT_EQ(c.renderStates[DRS_FOGENABLE], 0u);
    EXPECT_EQ(c.renderStates[DRS_ALPHABLENDENABLE], 1u);
  }
  static void ExpectSameMatrix(const Matrix& a, const Matrix& b) {
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(a.m[i], b.m[i], 1e-5f) << "element " << i << " of " << ::testing::PrintToString(std::vector<f32>(a.m, a.m + 16)) << " and " << ::testing::PrintToString(std::vector<f32>(b.m, b.m + 16));
  }

};
