// The ribbon batch and the particle batch on the recording device, and the order in which the
// engine starts and stops the batch lists.
#include <cmath>
#include <regex>

#include "device_test_util.h"
#include "engine/camera.h"
#include "engine/list_sprite.h"
#include "engine/perticle.h"
#include "engine/random.h"
#include "engine/texture.h"

namespace {

std::string Mask(const std::string& log) {
  std::string masked = std::regex_replace(log, std::regex("ID \\[0x[0-9A-F]{8}\\]"), "ID [*]");
  return std::regex_replace(masked, std::regex("\\[VRAM [0-9.]+MB\\]"), "[VRAM *]");
}

class Batches : public RecordingGraphics {
 protected:
  void SetUp() override {
    RecordingGraphics::SetUp();
    Start();
    InitializeTexture();
    InitializeListSprite();
    InitializePerticle();
    InitializeCamera();
    SetDeviceTextureResolver([](Texture* t) { return t->GetD3DTexture(); });
    log_.clear();
  }
  void TearDown() override {
    DestroyPerticle();
    DestroyListSprite();
    DestroyCamera();
    DestroyTexture();
    RecordingGraphics::TearDown();
  }
};

u32 g_progressCalls = 0;
void CountProgress(u32 value) {
  EXPECT_EQ(value, 0u);
  ++g_progressCalls;
}

}  // namespace

// ---- ListSprite ----

TEST_F(Batches, ListSpriteCreationLog) {
  g_progressCalls = 0;
  ListSprite* s = CreateListSprite(1, 200, BLEND_NORMAL, CountProgress);
  // 200 points: 400 vertices and 398 triangles per strip, 28 bytes a vertex.
  EXPECT_EQ(Mask(log_), "○ CreateListSprite / ID [*] / Normal Blend / MaxPolygon 398 / MaxVertex 400 / 11200 ByteUse / "
                        "Complete!\n");
  EXPECT_EQ(g_progressCalls, 2u);
  EXPECT_EQ(s->vertexBuffer.length, 11200u);
  EXPECT_EQ(s->vertexFormat, (u32)(DFVF_XYZRHW | DFVF_DIFFUSE | DFVF_TEX(1)));
  EXPECT_EQ(g_listSpriteList.GetHead(), s);
  const i32 tally = GetVideoMemoryUsed();
  s->Release();
  EXPECT_EQ(GetVideoMemoryUsed(), tally);  // this batch adds nothing to the tally
  EXPECT_EQ(g_listSpriteList.GetCount(), 0u);
}

TEST_F(Batches, ListSpriteStripVerticesAndCapacity) {
  Texture* t = CreateBlankTexture(64, 32, 1, nullptr);
  ListSprite* s = CreateListSprite(2, 3, BLEND_NORMAL);
  s->SetTexture(t);
  s->SetTexture(t);  // the same again keeps one reference
  EXPECT_EQ(t->refCount, 2u);
  const f32 x[3] = {100, 110, 120}, y[3] = {50, 50, 60}, z[3] = {0.25f, 0.5f, 0.75f}, hw[3] = {4, 0, 2};
  const i32 angle[3] = {0, 0, 16384};
  const u32 colour[3] = {0xFF000001, 0xFF000002, 0xFF000003};
  const RECT texels = {0, 0, 64, 32};
  ASSERT_EQ(s->AddStrip(x, y, z, hw, angle, colour, &texels), 1u);
  EXPECT_EQ(s->stripCount, 1u);
  EXPECT_EQ(s->writeOffset, 6u * 28);
  const StripVertex* v = (const StripVertex*)s->vertexBuffer.bytes.data();
  // Angle 0: the left edge above the point, the right below; a zero width collapses onto the point.
  const f32 uL = 0.5f / 64, uR = 63.5f / 64, vT = 0.5f / 32, vB = 31.5f / 32;
  EXPECT_EQ(v[0].x, 99.5f);
  EXPECT_EQ(v[0].y, 45.5f);
  EXPECT_EQ(v[1].y, 53.5f);
  EXPECT_EQ(v[0].z, 0.25f);
  EXPECT_EQ(v[0].rhw, 1.0f);
  EXPECT_EQ(v[0].colour, 0xFF000001u);
  EXPECT_EQ(v[0].tu, uL);
  EXPECT_EQ(v[1].tu, uR);
  EXPECT_EQ(v[0].tv, vT);
  EXPECT_EQ(v[2].x, 109.5f);
  EXPECT_EQ(v[2].y, v[3].y);
  EXPECT_FLOAT_EQ(v[2].tv, (vT + vB) / 2);
  // A quarter turn runs the width along x: (-hw sin a, hw cos a) = (-2, 0).
  EXPECT_NEAR(v[4].x, 122 - 0.5f, 1e-4);
  EXPECT_NEAR(v[5].x, 118 - 0.5f, 1e-4);
  EXPECT_NEAR(v[4].y, 60 - 0.5f, 1e-4);
  EXPECT_FLOAT_EQ(v[5].tv, vB);
  EXPECT_EQ(v[5].z, 0.75f);

  // The second strip follows the first; a third finds no room.
  ASSERT_EQ(s->AddStrip(x, y, z, hw, angle, colour, &texels), 1u);
  EXPECT_EQ(s->AddStrip(x, y, z, hw, angle, colour, &texels), 0u);
  EXPECT_EQ(s->writeOffset, 12u * 28);
  PlatformRecordingCalls().clear();
  s->Draw();
  auto draws = Calls(RecCall::Draw);
  ASSERT_EQ(draws.size(), 2u);  // one call per strip
  for (u32 k = 0; k < 2; ++k) {
    EXPECT_EQ(draws[k].a, (u32)DPT_TRIANGLESTRIP);
    EXPECT_EQ(draws[k].b, 4u);
    EXPECT_EQ(draws[k].c, 28u);
    EXPECT_EQ(draws[k].bytes, std::vector<u8>(s->vertexBuffer.bytes.begin() + k * 168,
                                              s->vertexBuffer.bytes.begin() + (k + 1) * 168));
  }
  auto textures = Calls(RecCall::SetTexture);
  ASSERT_EQ(textures.size(), 1u);
  EXPECT_EQ(textures[0].object, t->GetD3DTexture());

  // Cleared: nothing drawn, and room again.
  s->Clear();
  PlatformRecordingCalls().clear();
  s->Draw();
  EXPECT_TRUE(PlatformRecordingCalls().empty());
  EXPECT_EQ(s->AddStrip(x, y, z, hw, angle, colour, &texels), 1u);
  s->Release();
  EXPECT_EQ(t->refCount, 1u);
  t->Release();
}

TEST_F(Batches, ListSpriteLosesItsStripsWithTheDevice) {
  ListSprite* s = CreateListSprite(1, 2, BLEND_ADD);
  const f32 x[2] = {0, 10}, y[2] = {0, 0}, z[2] = {0, 0}, hw[2] = {1, 1};
  const i32 angle[2] = {0, 0};
  const u32 colour[2] = {0, 0};
  const RECT texels = {0, 0, 1, 1};
  ASSERT_EQ(s->AddStrip(x, y, z, hw, angle, colour, &texels), 1u);
  OnDeviceLostListSprites();
  // Lost: a strip added now is dropped (still 1), and nothing is drawn.
  s->Clear();
  EXPECT_EQ(s->AddStrip(x, y, z, hw, angle, colour, &texels), 1u);
  EXPECT_EQ(s->stripCount, 0u);
  PlatformRecordingCalls().clear();
  s->Draw();
  EXPECT_TRUE(Calls(RecCall::Draw).empty());
  OnDeviceResetListSprites();
  EXPECT_EQ(s->vertexBuffer.created, 1u);
  EXPECT_EQ(s->vertexBuffer.length, 4u * 28);
  EXPECT_EQ(s->AddStrip(x, y, z, hw, angle, colour, &texels), 1u);
  EXPECT_EQ(s->stripCount, 1u);
  s->Release();
}

// ---- Perticle ----

TEST_F(Batches, PerticleCreationLogAndTally) {
  const i32 before = GetVideoMemoryUsed();
  Perticle* p = CreatePerticle(1000, BLEND_NORMAL, 0);
  EXPECT_EQ(p->maxPolygons, 2000u);
  EXPECT_EQ(p->vertexFormat, (u32)(DFVF_XYZ | DFVF_DIFFUSE | DFVF_TEX(1)));
  EXPECT_EQ(GetVideoMemoryUsed() - before, 2000 * 3 * 24);
  const u32 kb = (u32)((sizeof(Perticle) + 36864 * 4) / 1024);  // 144,000 bytes in whole pages
  EXPECT_EQ(Mask(log_), "○ CreatePerticle  / ID [*] / Normal Blend / MaxPolygon 2000 / MaxVertex 6000 / " +
                            std::to_string(kb) + " KByteUse / Complete! [VRAM *]\n");
  log_.clear();
  p->Release();
  EXPECT_EQ(GetVideoMemoryUsed(), before);
  EXPECT_EQ(Mask(log_), "● ReleasePerticle  / ID [*] / [VRAM *]\n");
}

TEST_F(Batches, ParticlesFaceTheCamera) {
  Camera* camera = CreateCamera();
  const Vector3 eye = {0, 0, 0}, at = {0, 0, 10}, up = {0, 1, 0};
  camera->LookAt(&eye, &at, &up);
  camera->Apply();
  Texture* t = CreateBlankTexture(64, 64, 1, nullptr);
  Perticle* p = CreatePerticle(4, BLEND_NORMAL);
  p->SetTexture(t);
  const RECT texels = {0, 0, 63, 63};
  // Looking along +z at a particle on the axis: R = (1, 0, 0), U = (0, 1, 0).
  EXPECT_EQ(p->AddParticle(0, 0, 50, 10, 6, &texels, 0xFFFFFFFF), 1u);
  ASSERT_EQ(p->polygonCount, 2u);
  const PerticleVertex* v = (const PerticleVertex*)p->systemVertices.data();
  const f32 uL = 0.5f / 64, uR = 62.5f / 64;
  struct Want {
    f32 x, y, u, v;
  } want[6] = {{-5, 3, uL, uL}, {5, 3, uR, uL}, {-5, -3, uL, uR}, {-5, -3, uL, uR}, {5, -3, uR, uR}, {5, 3, uR, uL}};
  for (int i = 0; i < 6; ++i) {
    EXPECT_NEAR(v[i].x, want[i].x, 1e-5) << i;
    EXPECT_NEAR(v[i].y, want[i].y, 1e-5) << i;
    EXPECT_NEAR(v[i].z, 50, 1e-5) << i;
    EXPECT_EQ(v[i].u, want[i].u) << i;
    EXPECT_EQ(v[i].v, want[i].v) << i;
    EXPECT_EQ(v[i].colour, 0xFFFFFFFFu);
  }
  // Spun by 0 it is the same particle; by a quarter turn its corners trade places.
  EXPECT_EQ(p->AddParticleRotated(0, 0, 50, 10, 6, &texels, 0xFFFFFFFF, 0), 1u);
  EXPECT_EQ(memcmp(v, v + 6, 6 * sizeof(PerticleVertex)), 0);
  p->Clear();
  p->AddParticleRotated(0, 0, 50, 10, 6, &texels, 0xFFFFFFFF, 16384);
  EXPECT_NEAR(v[0].x, -3, 1e-5);  // (-5, 3) turned: (-3, -5)
  EXPECT_NEAR(v[0].y, -5, 1e-5);

  // Straight below or above the eye the substitute up vector still gives a proper basis.
  for (f32 y : {-40.0f, 40.0f}) {
    p->Clear();
    p->AddParticle(0, y, 0, 10, 6, &texels, 0xFFFFFFFF);
    for (int i = 0; i < 6; ++i) {
      EXPECT_TRUE(std::isfinite(v[i].x) && std::isfinite(v[i].y) && std::isfinite(v[i].z)) << y;
      EXPECT_NEAR(v[i].y, y, 1e-5) << y;  // the quad lies across the view, flat in y
    }
    EXPECT_NEAR(std::fabs(v[1].x - v[0].x), 10, 1e-5);
    EXPECT_NEAR(std::fabs(v[2].z - v[0].z), 6, 1e-5);
  }
  // On the eye itself there is no direction: the quad faces down z rather than turning into NaN.
  p->Clear();
  p->AddParticle(0, 0, 0, 10, 6, &texels, 0xFFFFFFFF);
  EXPECT_NEAR(v[0].x, -5, 1e-5);
  EXPECT_NEAR(v[0].y, 3, 1e-5);
  EXPECT_NEAR(v[0].z, 0, 1e-5);
  p->Release();
  t->Release();
  camera->Release();
}

TEST_F(Batches, PerticleCapacityAndDraw) {
  Perticle* p = CreatePerticle(1000, BLEND_NORMAL);
  PlatformRecordingCalls().clear();
  p->Draw();  // nothing queued: no state, no draw
  EXPECT_TRUE(PlatformRecordingCalls().empty());
  const RECT texels = {0, 0, 63, 63};
  for (int i = 0; i < 1000; ++i) p->AddParticle((f32)i, 0, 100, 10, 10, &texels, 0xFFFFFFFF);
  EXPECT_EQ(p->polygonCount, 2000u);
  // Full: the 2,001st triangle is dropped, and the add still answers 1.
  const PerticleVertex tri[3] = {};
  EXPECT_EQ(p->AddTriangle(tri), 0u);
  EXPECT_EQ(p->AddParticle(0, 0, 100, 10, 10, &texels, 0xFFFFFFFF), 1u);
  EXPECT_EQ(p->polygonCount, 2000u);

  SetRenderState(DRS_LIGHTING, 1);
  SetRenderState(DRS_FOGENABLE, 1);
  SetRenderState(DRS_CULLMODE, DCULL_CCW);
  PlatformRecordingCalls().clear();
  p->Draw();
  auto states = StateCalls();
  for (auto want : {std::pair<u32, u32>{DRS_LIGHTING, 0}, {DRS_FOGENABLE, 0}, {DRS_CULLMODE, DCULL_NONE}})
    EXPECT_NE(std::find(states.begin(), states.end(), want), states.end()) << want.first;
  auto transforms = Calls(RecCall::SetTransform);
  ASSERT_EQ(transforms.size(), 1u);
  EXPECT_EQ(transforms[0].a, (u32)DTS_WORLD);
  const f32 identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  EXPECT_EQ(memcmp(transforms[0].bytes.data(), identity, 64), 0);
  auto draws = Calls(RecCall::Draw);
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0].a, (u32)DPT_TRIANGLELIST);
  EXPECT_EQ(draws[0].b, 2000u);
  EXPECT_EQ(draws[0].c, 24u);
  EXPECT_EQ(draws[0].d, p->vertexFormat);
  EXPECT_EQ(draws[0].bytes, p->systemVertices);
  // The particles live in system memory: after a lost device they still draw.
  OnDeviceLostPerticles();
  PlatformRecordingCalls().clear();
  p->Draw();
  EXPECT_TRUE(Calls(RecCall::Draw).empty());
  OnDeviceResetPerticles();
  p->Draw();
  ASSERT_EQ(Calls(RecCall::Draw).size(), 1u);
  EXPECT_EQ(Calls(RecCall::Draw)[0].bytes, p->systemVertices);
  p->Release();
}

TEST_F(Batches, TexturesSetAgainSurvive) {
  Texture* t = CreateBlankTexture(8, 8, 1, nullptr);
  ListSprite* l = CreateListSprite(1, 2, BLEND_NORMAL);
  Perticle* p = CreatePerticle(1, BLEND_NORMAL);
  l->SetTexture(t);
  p->SetTexture(t);
  t->Release();
  l->Release();  // p now holds the last reference
  ASSERT_EQ(t->refCount, 1u);
  p->SetTexture(t);
  EXPECT_EQ(t->IsValid(), 1u);
  EXPECT_EQ(p->texture, t);
  Texture* invalid = new Texture();
  p->SetTexture(invalid);  // releases t, takes nothing
  EXPECT_EQ(p->texture, nullptr);
  EXPECT_EQ(g_textureList.GetCount(), 1u);
  invalid->Release();
  p->Release();
}

// ---- module order ----

TEST_F(Batches, ListsStartAndStopInTheFrameOrder) {
  const EngineFrameHookTable& hooks = EngineFrameDefaultHooks();
  log_.clear();
  hooks.objectListsInit();
  const char* kStarts[] = {"Initialize Sprite", "Initialize ListSprite", "Initialize FontSprite",
                           "Initialize FontFx", "Initialize Perticle"};
  size_t at = 0;
  for (const char* s : kStarts) {
    size_t found = log_.find(std::string("============================================== ") + s + "\n", at);
    ASSERT_NE(found, std::string::npos) << s << "\n" << log_;
    at = found;
  }
  CreateListSprite(1, 2, 1);
  CreatePerticle(1, 1);
  log_.clear();
  hooks.objectListsRelease();
  EXPECT_EQ(g_listSpriteList.GetCount(), 0u);
  EXPECT_EQ(g_perticleList.GetCount(), 0u);
  const char* kStops[] = {"Destroy Perticle", "Destroy Sheet",      "Destroy FontFx", "Destroy FontSprite",
                          "Destroy Font",     "Destroy ListSprite", "Destroy Sprite", "Destroy Surface"};
  at = 0;
  for (const char* s : kStops) {
    size_t found = log_.find(std::string("============================================== ") + s + "\n", at);
    ASSERT_NE(found, std::string::npos) << s << "\n" << log_;
    at = found;
  }
  // The perticle's own release comes right after its module's title.
  EXPECT_EQ(Mask(log_).find("\n============================================== Destroy Perticle\n● ReleasePerticle  / ID [*]"),
            0u);
  // Started again, the restore walks the batches' lists: a strip added before it is gone.
  hooks.objectListsInit();
  ListSprite* l = CreateListSprite(1, 2, 1);
  const f32 x[2] = {5, 6}, y[2] = {7, 8}, z[2] = {0, 0}, hw[2] = {1, 1};
  const i32 angle[2] = {0, 0};
  const u32 colour[2] = {9, 9};
  l->AddStrip(x, y, z, hw, angle, colour, nullptr);
  RestoreDevice(1);
  EXPECT_EQ(l->vertexBuffer.created, 1u);
  EXPECT_EQ(l->vertexBuffer.bytes, std::vector<u8>(4 * 28, 0));
  hooks.objectListsRelease();
}
