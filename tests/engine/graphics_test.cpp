// Graphics start-up and shutdown on the recording device: mode checks, texture formats, device
// kinds and the creation fall-back, the default states and the log lines.
#include "device_test_util.h"
#include "engine/texture.h"

namespace {
using PF = PlatformPixelFormat;

// The log must contain the listed lines in this order, with others allowed between them; the
// recorded state and stage calls are compared exactly.
TEST_F(RecordingGraphics, StartUpLogsAndSetsTheDefaultStatesInOrder) {
  ASSERT_EQ(InitializeGraphics(), 1u);
  // rfind with position 0 can match only at the very start, so this is a prefix check.
  EXPECT_EQ(log_.rfind("\n============================================== Initialize DirectXGraphics\n", 0), 0u);
  const char* lines[] = {"  ■ DLLを読みこみ\n", "  ■ 関数 \"Direct3DCreate8\" を読みこみ\n", "  ■ Direct3DObjectを生成\n",
                         "  ■ アダプター情報の取得\n", "      * Adapter [Recording Adapter]\n",
                         "      * Screen Data [1280 x 1024 x 60 X8R8G8B8]\n",
                         "      * ターゲット [X8R8G8B8] で使用可能なテクスチャフォーマット\n",
                         "          Select Normal    Texture [A1R5G5B5]\n",
                         "          Select Alpha     Texture [A4R4G4B4]\n",
                         "          Select FullColor Texture [A8R8G8B8]\n",
                         "  ■ 現在の設定ではDirect3Dデバイスを ピュアデバイス で作成可能です\n",
                         "  ■ Direct3Dデバイスを ピュアデバイス で生成\n", "  ■ 空きビデオメモリ量 [64MB]\n",
                         "       頂点シェーダーのバージョン          [1.1]\n", "       ウィンドウモードで起動\n",
                         "       頂点シェーダー              [1.1]\n"};
  size_t at = 0;
  for (const char* l : lines) {
    size_t p = log_.find(l, at);
    ASSERT_NE(p, std::string::npos) << l;
    // The next search starts here, so a line that comes too early in the log is not found and the
    // order is enforced.
    at = p;
  }
  // The default states, in their order (the texture factor equals the empty mark: not sent).
  const std::vector<std::pair<u32, u32>> states = {
      {DRS_CULLMODE, DCULL_NONE}, {DRS_ZENABLE, 0},        {DRS_ZWRITEENABLE, 0},         {DRS_DITHERENABLE, 0},
      {DRS_LIGHTING, 0},          {DRS_FOGENABLE, 0},      {DRS_SPECULARENABLE, 0},       {DRS_COLORVERTEX, 0},
      {DRS_ALPHABLENDENABLE, 1},  {DRS_FILLMODE, DFILL_SOLID}, {DRS_SHADEMODE, DSHADE_GOURAUD},
      {DRS_SRCBLEND, DBLEND_ONE}, {DRS_DESTBLEND, DBLEND_ZERO}};
  EXPECT_EQ(StateCalls(), states);
  // Per stage: unbind, then the eleven stage states.
  std::vector<std::tuple<u32, u32, u32>> tss;
  std::vector<RecCall> order;
  for (const auto& c : PlatformRecordingCalls()) {
    // For this call the record holds the stage in a, the state in b and the value in c; tss keeps
    // these values while order keeps only the kind of call, to check how the groups follow one
    // another.
    if (c.call == RecCall::SetTextureStageState) tss.emplace_back(c.a, c.b, c.c);
    if (c.call == RecCall::SetTexture || c.call == RecCall::SetTextureStageState || c.call == RecCall::Clear ||
        c.call == RecCall::SetViewport)
      order.push_back(c.call);
  }
  ASSERT_EQ(tss.size(), 44u);
  for (u32 s = 0; s < 4; ++s) {
    // Only stage 0 combines the texture with the current colour; the others start disabled, though
    // their remaining states are set to the same values.
    u32 op = s == 0 ? DTOP_MODULATE : DTOP_DISABLE;
    const std::vector<std::tuple<u32, u32, u32>> want = {
        {s, DTSS_ADDRESSU, DTADDRESS_WRAP}, {s, DTSS_ADDRESSV, DTADDRESS_WRAP}, {s, DTSS_COLOROP, op},
        {s, DTSS_COLORARG1, DTA_TEXTURE},   {s, DTSS_COLORARG2, DTA_CURRENT},   {s, DTSS_ALPHAOP, op},
        {s, DTSS_ALPHAARG1, DTA_TEXTURE},   {s, DTSS_ALPHAARG2, DTA_CURRENT},   {s, DTSS_MAGFILTER, DTEXF_LINEAR},
        {s, DTSS_MINFILTER, DTEXF_LINEAR},  {s, DTSS_MIPFILTER, DTEXF_LINEAR}};
    std::vector<std::tuple<u32, u32, u32>> got(tss.begin() + 11 * s, tss.begin() + 11 * s + 11);
    EXPECT_EQ(got, want);
  }
  // One viewport call, twelve calls for each of four stages (one unbind and eleven states) and the
  // closing clear: 50 in all.
  ASSERT_EQ(order.size(), 1u + 4u * 12u + 1u);
  EXPECT_EQ(order.front(), RecCall::SetViewport);
  EXPECT_EQ(order[1], RecCall::SetTexture);
  EXPECT_EQ(order.back(), RecCall::Clear);  // the back buffer starts black
  EXPECT_EQ(GetTexelInset(), 0.5f);
  RECT vp;
  GetViewportRect(&vp);
  EXPECT_EQ(vp.right, 640);
  EXPECT_EQ(vp.bottom, 480);
}

TEST_F(RecordingGraphics, DeviceKindFollowsTheCapabilities) {
  // The kinds run from strongest to weakest: 0 pure, 1 hardware TnL, 2 software TnL, 3 reference.
  // The third row has all the capability bits used here but shader version 1.0 against the
  // required 1.1, which is enough to drop it to software; without hardware rasterization the
  // version does not help.
  struct Case {
    u32 devCaps, vsVersion, kind, software;
    const char* name;
  } cases[] = {
      {DCAPS_HWRASTERIZATION | DCAPS_HWTRANSFORMANDLIGHT | DCAPS_PUREDEVICE, 0x0101, 0, 0, "ピュアデバイス"},
      {DCAPS_HWRASTERIZATION | DCAPS_HWTRANSFORMANDLIGHT, 0x0101, 1, 0, "ハードウェアＴｎＬ"},
      {DCAPS_HWRASTERIZATION | DCAPS_HWTRANSFORMANDLIGHT | DCAPS_PUREDEVICE, 0x0100, 2, 1, "ソフトウェアＴｎＬ"},
      {DCAPS_HWRASTERIZATION, 0x0101, 2, 1, "ソフトウェアＴｎＬ"},
      {0, 0x0101, 3, 1, "リファレンスラスタライザー"},
  };
  for (const Case& c : cases) {
    ResetGraphicsStateForTest();
    log_.clear();
    PlatformRecordingFixture().caps.devCaps = c.devCaps;
    PlatformRecordingFixture().caps.vertexShaderVersion = c.vsVersion;
    // ChooseDeviceType is called without InitializeGraphics, so the test supplies the object and
    // the required version itself, and releases the object at the end of the pass.
    Graphics().direct3D = PlatformGraphicsCreate();
    Graphics().requiredVertexShaderVersion = 0x0101;
    EXPECT_EQ(ChooseDeviceType(), 1u);
    EXPECT_EQ(Graphics().deviceKind, c.kind);
    EXPECT_EQ(IsSoftwareVertexProcessing(), c.software);
    EXPECT_TRUE(Contains(log_, std::string("Direct3Dデバイスを ") + c.name + " で作成可能です")) << log_;
    Graphics().direct3D->Release();
    Graphics().direct3D = nullptr;
  }
  // A failed capability read starts at software vertex processing.
  ResetGraphicsStateForTest();
  PlatformRecordingFixture().capsFail = true;
  Graphics().direct3D = PlatformGraphicsCreate();
  // The failure is logged but not returned: the caller still gets 1 and a kind to try.
  EXPECT_EQ(ChooseDeviceType(), 1u);
  EXPECT_EQ(Graphics().deviceKind, 2u);
  EXPECT_EQ(Graphics().softwareVertexProcessing, 1u);
  EXPECT_TRUE(Contains(log_, "      エラー :  デバイスの性能が取得できませんでした。\n"));
  Graphics().direct3D->Release();
  Graphics().direct3D = nullptr;
}

TEST_F(RecordingGraphics, CreationFallsBackThroughTheWeakerKinds) {
  // The pure device is refused twice: hardware TnL fails too, software TnL stands; the kind's
  // software flag keeps what the capability check said.
  PlatformRecordingFixture().failCreateKinds = 2;
  ASSERT_EQ(InitializeGraphics(), 1u);
  // Field a of the record is the kind asked for, so the list shows each attempt in order, one step
  // weaker each time.
  std::vector<u32> kinds;
  for (const auto& c : Calls(RecCall::CreateDevice)) kinds.push_back(c.a);
  EXPECT_EQ(kinds, (std::vector<u32>{0, 1, 2}));
  EXPECT_TRUE(Contains(log_, "  ■ Direct3Dデバイスを ソフトウェアＴｎＬ で生成\n"));
  EXPECT_EQ(IsSoftwareVertexProcessing(), 0u);
}

TEST_F(RecordingGraphics, AllFourCreationAttemptsFailing) {
  PlatformRecordingFixture().failCreateKinds = 4;
  PlatformRecordingFixture().createFailResult = DEV_OUT_OF_VIDEO_MEMORY;
  EXPECT_EQ(InitializeGraphics(), 0u);
  EXPECT_EQ(Calls(RecCall::CreateDevice).size(), 4u);
  EXPECT_TRUE(Contains(log_, "  エラー : デバイスの作成に失敗 [Direct3D が処理を行うのに十分なディスプレイ メモリがない。]\n"
                             "           DirectX側のエラーで無い場合は他のソフトがビデオカードを占有してる可能性があります。"));
  // A failed device creation is logged without a box; the load failures in the next test show one
  // as well.
  EXPECT_TRUE(PlatformHeadlessMessageBoxes().empty());
  EXPECT_EQ(Graphics().device, nullptr);
}

TEST_F(RecordingGraphics, LoadFailuresLogAndShowTheirBoxes) {
  struct Case {
    bool lib, entry, create;
    const char* logLine;
    const char* caption;
  } cases[] = {
      {true, false, false, "  エラー : \"D3D8.DLL\"が見つかりません。\n", "ERROR Can't Find \"D3D8.DLL\""},
      {false, true, false, "  エラー : DLLからの関数呼び出しに失敗しました。\n", "ERROR Can't Find Function"},
      {false, false, true, "  エラー : Direct3Dオブジェクトの作成に失敗しました。\n", "ERROR Can't Create Direct3DObject"},
  };
  for (const Case& c : cases) {
    ResetGraphicsStateForTest();
    log_.clear();
    PlatformHeadlessMessageBoxes().clear();
    // Reset before the flags are set, so that exactly one step fails per row.
    PlatformRecordingResetFixture();
    PlatformRecordingFixture().failLibrary = c.lib;
    PlatformRecordingFixture().failEntry = c.entry;
    PlatformRecordingFixture().failCreate = c.create;
    EXPECT_EQ(InitializeGraphics(), 0u);
    EXPECT_TRUE(Contains(log_, std::string(c.logLine) + "    [ DirectX8.1以降をインストールしてください。 ]\n")) << log_;
    ASSERT_EQ(PlatformHeadlessMessageBoxes().size(), 1u);
    EXPECT_EQ(PlatformHeadlessMessageBoxes()[0].caption, c.caption);
    EXPECT_EQ(PlatformHeadlessMessageBoxes()[0].text, "DirectX8.1が正しくインストールされていない可能性があります");
    EXPECT_EQ(PlatformHeadlessMessageBoxes()[0].style, 16u);
    // Shutdown also has to cope with a start-up that stopped part way, and it runs before the next
    // row resets the state.
    DestroyGraphics();
  }
}

TEST_F(RecordingGraphics, FullScreenModeChecks) {
  struct Case {
    std::vector<DevMode> modes;
    bool use32;
    PF desktop;
    u32 result, windowedAfter;
    PF target;
    const char* logLine;
  } cases[] = {
      // Only 24 bits at the screen size: no match, continue windowed on the desktop format.
      {{{640, 480, 60, PF::R8G8B8}}, false, PF::X8R8G8B8, 1, 1, PF::X8R8G8B8,
       "    エラー : 要求された解像度はサポートされていません。\n             自動的にウィンドウモードに移行します。\n"},
      // ... and on a 24-bit desktop the start-up stops.
      {{{640, 480, 60, PF::R8G8B8}}, false, PF::R8G8B8, 0, 1, PF::R8G8B8, "ScreenFormat <0/1><640*480> "},
      // 32 bits asked for but only 16 at the screen size: the 16-bit mode.
      {{{640, 480, 60, PF::R5G6B5}, {800, 600, 60, PF::X8R8G8B8}}, true, PF::X8R8G8B8, 1, 0, PF::R5G6B5,
       "ScreenFormat <1/2><800*600> "},
      {{{640, 480, 60, PF::R5G6B5}, {640, 480, 60, PF::X8R8G8B8}}, true, PF::X8R8G8B8, 1, 0, PF::X8R8G8B8, ""},
      // 16 bits configured but only 32 exist: reported, and the 32-bit mode is used.
      {{{640, 480, 60, PF::X8R8G8B8}}, false, PF::X8R8G8B8, 1, 0, PF::X8R8G8B8,
       "    エラー : 16Bitカラーの画面モードはサポートされていません。\n"},
      // No modes at all.
      {{}, false, PF::X8R8G8B8, 1, 1, PF::X8R8G8B8, "             自動的にウィンドウモードに移行します。\n"},
  };
  for (const Case& c : cases) {
    ResetGraphicsStateForTest();
    // The fall-back switches the application to windowed mode, so its state is reset as well
    // before full screen is asked for again.
    ResetApplicationStateForTest();
    log_.clear();
    PlatformHeadlessMessageBoxes().clear();
    PlatformRecordingResetFixture();
    PlatformRecordingFixture().modes = c.modes;
    PlatformRecordingFixture().displayMode.format = c.desktop;
    SetWindowMode(0);
    if (c.use32) Enable32BitScreen();
    EXPECT_EQ(InitializeGraphics(), c.result) << log_;
    EXPECT_EQ(IsWindowed(), c.windowedAfter);
    // In full screen the target is the format of the chosen mode; after the fall-back it is the
    // desktop's, whatever modes were listed.
    EXPECT_EQ(Graphics().targetFormat, c.target);
    // In the ScreenFormat lines the first pair is the zero-based mode index and the number of
    // modes: <1/2><800*600> is the second of two.
    EXPECT_TRUE(Contains(log_, c.logLine)) << log_;
    if (c.result) {
      EXPECT_EQ(GetBackBufferFormat(), c.windowedAfter ? c.desktop : c.target);
    }
    if (c.desktop == PF::R8G8B8) {
      ASSERT_EQ(PlatformHeadlessMessageBoxes().size(), 1u);
      EXPECT_EQ(PlatformHeadlessMessageBoxes()[0].caption, "ERROR Can't Support 24Bit ScreenMode");
    }
    DestroyGraphics();
  }
}

TEST_F(RecordingGraphics, TextureFormatChoice) {
  // normal prefers A1R5G5B5 and alpha A4R4G4B4, while full takes A8R8G8B8; where the favourite is
  // missing another accepted format stands in, so with A8R8G8B8 and A1R5G5B5 alpha becomes
  // A8R8G8B8. X8R8G8B8 is passed over even when accepted, and with nothing suitable all three
  // become A8R8G8B8.
  struct Case {
    std::vector<PF> accepted;
    PF normal, alpha, full;
  } cases[] = {
      {{PF::A8R8G8B8}, PF::A8R8G8B8, PF::A8R8G8B8, PF::A8R8G8B8},
      {{PF::A1R5G5B5}, PF::A1R5G5B5, PF::A1R5G5B5, PF::A1R5G5B5},
      {{PF::A4R4G4B4, PF::X8R8G8B8}, PF::A4R4G4B4, PF::A4R4G4B4, PF::A4R4G4B4},
      {{PF::A8R8G8B8, PF::A4R4G4B4, PF::A1R5G5B5}, PF::A1R5G5B5, PF::A4R4G4B4, PF::A8R8G8B8},
      {{PF::A8R8G8B8, PF::A1R5G5B5}, PF::A1R5G5B5, PF::A8R8G8B8, PF::A8R8G8B8},
      {{PF::R5G6B5}, PF::A8R8G8B8, PF::A8R8G8B8, PF::A8R8G8B8},
  };
  for (const Case& c : cases) {
    // This also has to undo Enable32BitTexture from the row before, or the getters would no longer
    // return the normal and alpha formats.
    ResetGraphicsStateForTest();
    log_.clear();
    PlatformRecordingResetFixture();
    PlatformRecordingFixture().textureFormats = c.accepted;
    ASSERT_EQ(InitializeGraphics(), 1u);
    EXPECT_EQ(Graphics().normalTextureFormat, c.normal);
    EXPECT_EQ(Graphics().alphaTextureFormat, c.alpha);
    EXPECT_EQ(Graphics().fullColourTextureFormat, c.full);
    EXPECT_EQ(GetTextureFormat(), c.normal);
    EXPECT_EQ(GetAlphaTextureFormat(), c.alpha);
    // The switch takes effect without a restart: both getters then return the full-colour format,
    // which is not always 32 bits; with only A1R5G5B5 accepted it is A1R5G5B5.
    Enable32BitTexture();
    EXPECT_EQ(GetTextureFormat(), c.full);
    EXPECT_EQ(GetAlphaTextureFormat(), c.full);
    // Picks the last row, where the one accepted format is not a candidate and the forced choice
    // is logged.
    if (c.accepted.size() == 1 && c.accepted[0] == PF::R5G6B5) {
      EXPECT_TRUE(Contains(log_, "      エラー :  有効なテクスチャフォーマットが見つかりませんでした。\n"
                                 "                強制的に一般的な32Bitフォーマットでの起動をします。\n"));
    }
    DestroyGraphics();
  }
}

TEST_F(RecordingGraphics, ShaderBoneCountFromTheConstantRegisters) {
  PlatformRecordingFixture().caps.maxVertexShaderConst = 120;
  Start();
  EXPECT_EQ(GetShaderBoneCount(), 31u);
  DestroyGraphics();
  // The reset brings back the starting count of 23; without it the second start would keep the 31
  // from the first.
  ResetGraphicsStateForTest();
  PlatformRecordingFixture().caps.maxVertexShaderConst = 0;  // keeps the count it had
  ASSERT_EQ(InitializeGraphics(), 1u);
  EXPECT_EQ(GetShaderBoneCount(), 23u);
}

// The lookups need no device, so this runs without the recording fixture. The output buffer may be
// null; when given, it receives the same text that is returned.
TEST(GraphicsNames, FormatNamesAndResultTexts) {
  EXPECT_STREQ(GetFormatName(PF::P8, nullptr), "INDEX");
  char out[32] = {};
  EXPECT_STREQ(GetFormatName(PF::D15S1, out), "D16S1");
  EXPECT_STREQ(out, "D16S1");
  // This call has to stay directly before the next, which expects the name it leaves behind.
  EXPECT_STREQ(GetFormatName(PF::Unknown, nullptr), "UnKnwon");
  EXPECT_STREQ(GetFormatName((PF)999, nullptr), "UnKnwon");  // no name: the previous one stays
  EXPECT_EQ(GetBytesPerPixel(PF::R8G8B8), 3u);
  // Block-compressed formats have no whole number of bytes per pixel, so DXT1 gives 0, the same as
  // an unknown format.
  EXPECT_EQ(GetBytesPerPixel(PF::DXT1), 0u);
  EXPECT_EQ(GetBytesPerPixel((PF)999), 0u);
  EXPECT_STREQ(GetResultText(DEV_OK, nullptr), "エラーは発生していない。");
  EXPECT_STREQ(GetResultText(DEV_DEVICE_LOST, nullptr),
               "デバイスが失われていて、現時点では復元できないため、レンダリングは不可能である。");
  EXPECT_STREQ(GetResultText(DEV_DRIVER_INVALID_CALL, nullptr), "未知のエラー。");
  EXPECT_STREQ(GetResultText(1, nullptr), "未知のエラー。");
  // The trailing space belongs to the text.
  EXPECT_STREQ(GetResultText(DEV_INVALID_MESH, nullptr), "メッシュが無効である。 ");
}

TEST_F(RecordingGraphics, ShutdownReleasesEverythingAndLogsThePeak) {
  Start();
  AddVideoMemory(1048576);
  AddVideoMemory(-2 * 1048576);
  // The total rises by 1 MB and then falls by 2 MB; the peak is read before shutdown and compared
  // with what shutdown prints.
  i32 peak = GetVideoMemoryPeak();
  DestroyGraphics();
  char line[128];
  snprintf(line, sizeof line, "  >>> ビデオメモリ最大使用量 [%.3lf MB]\n", peak / 1048576.0);
  // One unbroken string: the device goes before the object that made it and the DLL last, with
  // both reference counts at 0.
  EXPECT_TRUE(Contains(log_, "\n============================================== Destroy DirectXGraphics\n"
                             "  ■ Direct3DDeviceを解体 [参照カウント0]\n  ■ Direct3DObjectを解体 [参照カウント0]\n"
                             "  ■ DLLの開放\n----------------------------------------\n"));
  EXPECT_TRUE(Contains(log_, line));
  EXPECT_EQ(PlatformRecordingLiveObjects(), 0);
}

}  // namespace
