// The state caches, blend modes, fill modes and fog, as they reach the recording device.
#include "device_test_util.h"

namespace {

class RenderStates : public RecordingGraphics {
 protected:
  void SetUp() override {
    RecordingGraphics::SetUp();
    Start();
  }
};

TEST_F(RenderStates, TheCacheCallsTheDeviceOnlyForChanges) {
  SetRenderState(DRS_ALPHAREF, 8);
  SetRenderState(DRS_ALPHAREF, 8);
  SetRenderState(DRS_ALPHAREF, 9);
  // The texture factor holds the empty mark after start-up: white (equal to it) sends nothing.
  SetRenderState(DRS_TEXTUREFACTOR, 0xFFFFFFFF);
  SetRenderState(300, 1);  // outside the table: ignored
  EXPECT_EQ(StateCalls(), (std::vector<std::pair<u32, u32>>{{DRS_ALPHAREF, 8}, {DRS_ALPHAREF, 9}}));
  SetTextureStageState(1, DTSS_COLOROP, DTOP_MODULATE);
  SetTextureStageState(1, DTSS_COLOROP, DTOP_MODULATE);
  SetTextureStageState(4, DTSS_COLOROP, DTOP_MODULATE);
  EXPECT_EQ(Calls(RecCall::SetTextureStageState).size(), 1u);
  EXPECT_EQ(GetRenderStateCache().textureStageStates[1][DTSS_COLOROP], (u32)DTOP_MODULATE);
}

TEST_F(RenderStates, BlendModesSetTheirTwoStates) {
  struct Case {
    u32 mode, src, dst;
    const char* name;
  } cases[] = {
      {0, DBLEND_ONE, DBLEND_ZERO, "None Blend / "},           {1, DBLEND_SRCALPHA, DBLEND_INVSRCALPHA, "Normal Blend / "},
      {2, DBLEND_SRCALPHA, DBLEND_ONE, "Add Blend / "},         {3, 0, 0, "Sub Blend / "},
      {4, DBLEND_ZERO, DBLEND_SRCCOLOR, "Mul Blend / "},        {5, DBLEND_ONE, DBLEND_ONE, "OneOne Blend / "},
      {6, DBLEND_DESTCOLOR, DBLEND_ONE, "Bright Blend / "},     {7, DBLEND_INVDESTCOLOR, DBLEND_ZERO, "Revease Blend / "},
      {8, 0, 0, ""},
  };
  for (const Case& c : cases) {
    EmptyRenderStateCache();
    PlatformRecordingCalls().clear();
    SetBlendMode(c.mode);
    std::vector<std::pair<u32, u32>> want;
    if (c.src) want = {{DRS_SRCBLEND, c.src}, {DRS_DESTBLEND, c.dst}};
    EXPECT_EQ(StateCalls(), want) << c.mode;
    EXPECT_STREQ(GetBlendModeName(c.mode), c.name);
  }
  // Sub after Normal leaves Normal in force.
  SetBlendMode(1);
  SetBlendMode(3);
  EXPECT_EQ(GetRenderStateCache().renderStates[DRS_SRCBLEND], (u32)DBLEND_SRCALPHA);
  EXPECT_EQ(GetRenderStateCache().renderStates[DRS_DESTBLEND], (u32)DBLEND_INVSRCALPHA);
}

TEST_F(RenderStates, FillModes) {
  const u32 want[4][2] = {{DFILL_POINT, DSHADE_GOURAUD},
                          {DFILL_WIREFRAME, DSHADE_GOURAUD},
                          {DFILL_SOLID, DSHADE_FLAT},
                          {DFILL_SOLID, DSHADE_GOURAUD}};
  for (u32 m = 0; m < 4; ++m) {
    SetFillMode(m);
    EXPECT_EQ(GetRenderStateCache().renderStates[DRS_FILLMODE], want[m][0]);
    EXPECT_EQ(GetRenderStateCache().renderStates[DRS_SHADEMODE], want[m][1]);
  }
  PlatformRecordingCalls().clear();
  SetFillMode(4);
  EXPECT_TRUE(StateCalls().empty());
}

TEST_F(RenderStates, FogDropsTheAlphaAndKeepsTheDeviceRangeAtZeroToOne) {
  SetFog(100.0f, 800.0f, 0x80112233);
  SetFog(100.0f, 800.0f, 0x80112233);
  // FOGCOLOR once (cached); FOGSTART and FOGEND each time (set on the device directly).
  EXPECT_EQ(StateCalls(), (std::vector<std::pair<u32, u32>>{{DRS_FOGCOLOR, 0x112233},
                                                            {DRS_FOGSTART, 0x00000000},
                                                            {DRS_FOGEND, 0x3F800000},
                                                            {DRS_FOGSTART, 0x00000000},
                                                            {DRS_FOGEND, 0x3F800000}}));
  EXPECT_EQ(GetFogStart(), 100.0f);
  EXPECT_EQ(GetFogEnd(), 800.0f);
  EXPECT_EQ(GetRenderStateCache().renderStates[DRS_FOGSTART], RENDER_STATE_EMPTY);
}

// Stand-ins for engine textures: the cache only compares addresses and asks the resolver.
PlatformTexture* g_deviceTextures[2];
PlatformTexture* ResolveFake(Texture* t) { return g_deviceTextures[reinterpret_cast<uintptr_t>(t) & 1]; }

TEST_F(RenderStates, BindTextureCachesByTextureAndForgetsReleasedOnes) {
  PlatformDevice* d = GetDevice();
  ASSERT_EQ(d->CreateTexture(4, 4, 1, 0, PlatformPixelFormat::A8R8G8B8, DPOOL_DEFAULT, &g_deviceTextures[0]), DEV_OK);
  ASSERT_EQ(d->CreateTexture(4, 4, 1, 0, PlatformPixelFormat::A8R8G8B8, DPOOL_DEFAULT, &g_deviceTextures[1]), DEV_OK);
  SetDeviceTextureResolver(ResolveFake);
  alignas(4) static char storage[8];
  Texture* a = reinterpret_cast<Texture*>(storage);  // address ends in 0: device texture 0
  PlatformRecordingCalls().clear();
  BindTexture(a, 0);
  BindTexture(a, 0);
  auto binds = Calls(RecCall::SetTexture);
  ASSERT_EQ(binds.size(), 1u);
  EXPECT_EQ(binds[0].object, g_deviceTextures[0]);

  // The texture goes away; the cache and the device forget it, so a new texture made at the same
  // address is bound again.
  ForgetTexture(a);
  binds = Calls(RecCall::SetTexture);
  ASSERT_EQ(binds.size(), 2u);
  EXPECT_EQ(binds[1].object, nullptr);
  BindTexture(a, 0);
  EXPECT_EQ(Calls(RecCall::SetTexture).size(), 3u);

  // After a restore the next bind reaches the device again.
  RestoreDevice(1);
  PlatformRecordingCalls().clear();
  BindTexture(a, 0);
  EXPECT_EQ(Calls(RecCall::SetTexture).size(), 1u);
  BindTexture(nullptr, 0);
  BindTexture(nullptr, 9);  // no such stage: ignored
  binds = Calls(RecCall::SetTexture);
  ASSERT_EQ(binds.size(), 2u);
  EXPECT_EQ(binds[1].object, nullptr);
  g_deviceTextures[0]->Release();
  g_deviceTextures[1]->Release();
}

}  // namespace
