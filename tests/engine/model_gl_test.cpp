// A lit, fogged, textured mesh drawn through the OpenGL device: the read-back pixels carry the
// colours the four-light formula, the texture stage and the linear fog give.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/app_frame.h"
#include "engine/camera.h"
#include "engine/graphics.h"
#include "engine/model.h"
#include "engine/present.h"
#include "engine/render_state.h"
#include "engine/texture.h"
#include "lag_pack_writer.h"
#include "platform/backend.h"
#include "platform/window.h"
#include "gl_fixture.h"

namespace {

class GlModel : public GlFixture {
 protected:
  void BeforeWindow() override { ClearDeviceLossWalkers(); }
  void SetUp() override {
    GlFixture::SetUp();
    if (!started_) return;
    CameraSetDeviceTransformHook([](u32 t, const Matrix* m) {
      if (PlatformDevice* d = GetDevice()) d->SetTransform(t == CAMERA_TRANSFORM_VIEW ? DTS_VIEW : DTS_PROJECTION, m->m);
    });
    SetDeviceTextureResolver([](Texture* t) { return t->GetD3DTexture(); });
    InitializeCamera();
    InitializeVertexShader();
    InitializeTexture();
    InitializeModel();
    std::memset(&LightTable, 0, sizeof LightTable);
  }
  void TearDown() override {
    if (started_) {
      DestroyModel();
      DestroyVertexShader();
      DestroyTexture();
      DestroyCamera();
    }
    GlFixture::TearDown();
    CameraSetDeviceTransformHook(nullptr);
    SetDeviceTextureResolver(nullptr);
  }
  static void ExpectColour(u32 got, f32 r, f32 g, f32 b, int x, int y) {
    SCOPED_TRACE(::testing::Message() << "pixel " << x << "," << y << " = " << std::hex << got);
    EXPECT_NEAR((f32)((got >> 16) & 0xFF), r, 3.0f);
    EXPECT_NEAR((f32)((got >> 8) & 0xFF), g, 3.0f);
    EXPECT_NEAR((f32)(got & 0xFF), b, 3.0f);
  }
};

}  // namespace

TEST_F(GlModel, LitFoggedTexturedPlane) {
  // An 8 x 1 picture: the left half yellow, the right half cyan (full channels stay exact).
  TempFolder dir;
  std::vector<u8> bgra;
  for (int i = 0; i < 8; ++i) {
    if (i < 4) bgra.insert(bgra.end(), {0, 255, 255, 255});
    else bgra.insert(bgra.end(), {255, 255, 0, 255});
  }
  std::string pack = dir.Write("t.dat", BuildLagPack({{"t", 8, 1, 1, bgra}}));
  Texture* tex = CreateTextureFromPack(pack.c_str(), "t", 1, nullptr);
  ASSERT_TRUE(tex->IsValid());

  Camera* cam = CreateCamera();
  cam->SetPerspective(90.0f, 1.0f, 1000.0f, 640.0f / 480.0f);
  Vector3 eye = {0, 0, -10}, at = {0, 0, 0}, up = {0, 1, 0};
  cam->LookAt(&eye, &at, &up);
  cam->UpdateView();
  cam->Apply();

  // Light 0 straight onto the plane, (0.8, 0.6, 0.4), ambient 0.1 on every light's term.
  Vector3 d0 = {0, 0, 1};
  SetLightDirection(0, &d0);
  SetLightColor(0, 0.8f, 0.6f, 0.4f);
  SetLightAmbient(0.1f);
  // Fog over 0 to 20 in blue: the plane at depth 10 keeps half its colour.
  SetFog(0.0f, 20.0f, 0x0000FF);

  Model* m = CreatePlaneModel(8, 6, 2, 2, 1.0f, nullptr);
  m->SetTexture(0, tex, -1, -1);
  m->SetFogMode(FOG_MODE_VIEW_DEPTH, -1);
  m->RebuildShader(-1);
  m->ResetTransform();
  m->UpdateTransform(0);

  ClearTarget(0xFF000000);
  BeginScene();
  m->Draw();
  EndScene();
  auto f = Frame();
  // Lit colour (1 + 0.1) x light = (0.88, 0.66, 0.44): bytes 224, 168, 112; times the texel,
  // then half toward the fog colour.
  const int y = 240;
  // u 0.25 lies at x = -2 world units, screen x = 320 - 2 / (10 x 4/3) x 320 = 272.
  ExpectColour(f[y * 640 + 272], 224 * 0.5f, 168 * 0.5f, 255 * 0.5f, 272, y);  // yellow texel
  ExpectColour(f[y * 640 + 368], 0, 168 * 0.5f, 112 * 0.5f + 127.5f, 368, y);   // cyan texel
  ExpectColour(f[10 * 640 + 10], 0, 0, 0, 10, 10);                             // outside the plane

  // Scrolling u by a half swaps the halves; without fog the lit texel shows as it is.
  m->SetTextureOffsetU(0.5f, -1);
  m->SetFogMode(FOG_MODE_NONE, -1);
  m->RebuildShader(-1);
  ClearTarget(0xFF000000);
  BeginScene();
  m->Draw();
  EndScene();
  f = Frame();
  ExpectColour(f[y * 640 + 272], 0, 168, 112, 272, y);
  ExpectColour(f[y * 640 + 368], 224, 168, 0, 368, y);

  // No lighting: white times the texture.
  m->SetLightingMode(LIGHTING_WHITE, -1);
  m->RebuildShader(-1);
  ClearTarget(0xFF000000);
  BeginScene();
  m->Draw();
  EndScene();
  f = Frame();
  ExpectColour(f[y * 640 + 368], 255, 255, 0, 368, y);

  m->Release();
  tex->Release();
  cam->Release();
}
