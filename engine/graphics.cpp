/*
 * Brings up one Direct3D 8 device in fixed steps, answers format and error-text look-ups for logs,
 * and tears the device down again. InitializeGraphics runs the steps in order, and each reads what
 * earlier ones left in g_graphics: the adapter step settles targetFormat, the caps step settles
 * deviceKind, and the present parameters and device creation use both. A step that returns 0 stops
 * the start-up at once and undoes nothing. DestroyGraphics then releases whatever was obtained, in
 * reverse order, by testing each handle.
 */
#include "engine/graphics.h"

#include "engine/texture.h"

#include <cstdio>
#include <cstring>

#include "engine/app_frame.h"
#include "engine/present.h"
#include "engine/render_state.h"
#include "platform/window.h"

namespace {

// Static storage, so the handles and flags start at zero. InitializeGraphics resets only some
// fields, which lets the 32-bit flags set before it survive into start-up.
GraphicsState g_graphics;

using PF = PlatformPixelFormat;

// The name is a log word and need not match the enumerator: P8 prints as INDEX. A bytes value of 0
// marks formats given no per-pixel size here, such as DXT1 or Index16, so a surface size computed
// from it is 0 as well.
struct FormatEntry {
  PF format;
  const char* name;
  u32 bytes;
};
const FormatEntry kFormats[] = {
    {PF::Unknown, "UnKnwon", 0},   {PF::R8G8B8, "R8G8B8", 3},     {PF::A8R8G8B8, "A8R8G8B8", 4},
    {PF::X8R8G8B8, "X8R8G8B8", 4}, {PF::R5G6B5, "R5G6B5", 2},     {PF::X1R5G5B5, "X1R5G5B5", 2},
    {PF::A1R5G5B5, "A1R5G5B5", 2}, {PF::A4R4G4B4, "A4R4G4B4", 2}, {PF::R3G3B2, "R3G3B2", 1},
    {PF::A8, "A8", 1},             {PF::A8R3G3B2, "A8R3G3B2", 2}, {PF::X4R4G4B4, "X4R4G4B4", 2},
    {PF::A8P8, "A8P8", 2},         {PF::P8, "INDEX", 1},          {PF::L8, "L8", 1},
    {PF::A8L8, "A8L8", 2},         {PF::A4L4, "A4L4", 1},         {PF::V8U8, "V8U8", 2},
    {PF::L6V5U5, "L6V5U5", 2},     {PF::X8L8V8U8, "X8L8V8U8", 4}, {PF::Q8W8V8U8, "Q8W8V8U8", 4},
    {PF::V16U16, "V16U16", 4},     {PF::W11V11U10, "W11V11U10", 4}, {PF::D16Lockable, "D16LOCKENABLE", 2},
    {PF::D32, "D32", 4},           {PF::D15S1, "D16S1", 2},       {PF::D24S8, "D24S8", 4},
    {PF::D24X8, "D24X8", 4},       {PF::D24X4S4, "D24X4S4", 4},   {PF::D16, "D16", 2},
    {PF::VertexData, "VERTEXDATA", 0}, {PF::Index16, "INDEX16", 0}, {PF::Index32, "INDEX32", 0},
    {PF::UYVY, "UYVY", 0},         {PF::YUY2, "YUY2", 0},         {PF::DXT1, "DXT1", 0},
    {PF::DXT2, "DXT2", 0},         {PF::DXT3, "DXT3", 0},         {PF::DXT4, "DXT4", 0},
    {PF::DXT5, "DXT5", 0},
};
// Linear search; null for a format that is not in the table, which callers must test.
const FormatEntry* FindFormat(PF f) {
  for (const auto& e : kFormats)
    if (e.format == f) return &e;
  return nullptr;
}

// Pairs a device result code with the Japanese sentence written to the log for it.
struct ResultEntry {
  i32 code;
  const char* text;
};
const ResultEntry kResults[] = {
    {DEV_OK, "エラーは発生していない。"},
    {DEV_FAIL, "Direct3D サブシステム内で原因不明のエラーが発生した。"},
    {DEV_OUT_OF_MEMORY, "Direct3D が呼び出しを完了するための十分なメモリを割り当てることができなかった。"},
    {DEV_INVALID_ARG, "無効なパラメータが戻ってくる関数に渡された。"},
    {DEV_OUT_OF_VIDEO_MEMORY, "Direct3D が処理を行うのに十分なディスプレイ メモリがない。"},
    {DEV_WRONG_TEXTURE_FORMAT, "テクスチャ サーフェスのピクセル フォーマットが有効でない。"},
    {DEV_UNSUPPORTED_COLOR_OPERATION, "カラー値に対して指定されているテクスチャ ブレンディング処理を、デバイスがサポートしていない。"},
    {DEV_UNSUPPORTED_COLOR_ARG, "カラー値に対して指定されているテクスチャ ブレンディング引数を、デバイスがサポートしていない。"},
    {DEV_UNSUPPORTED_ALPHA_OPERATION, "アルファ チャネルに対して指定されているテクスチャ ブレンディング処理を、デバイスがサポートしていない。"},
    {DEV_UNSUPPORTED_ALPHA_ARG, "アルファ チャネルに対して指定されているテクスチャ ブレンディング引数を、デバイスがサポートしていない。"},
    {DEV_TOO_MANY_OPERATIONS, "デバイスがサポートしている以上のテクスチャ フィルタリング処理を、アプリケーションが要求している。"},
    {DEV_CONFLICTING_TEXTURE_FILTER, "現在のテクスチャ フィルタは一緒に使用できない。"},
    {DEV_UNSUPPORTED_FACTOR_VALUE, "デバイスが指定されたテクスチャ係数値をサポートしていない。"},
    {DEV_CONFLICTING_RENDER_STATE, "現在設定されているレンダリング ステートは一緒に使用できない。"},
    {DEV_UNSUPPORTED_TEXTURE_FILTER, "デバイスが指定されたテクスチャ フィルタをサポートしていない。"},
    {DEV_CONFLICTING_TEXTURE_PALETTE, "現在のテクスチャは同時に使用できない。一般にマルチテクスチャ デバイスにおいて、同時に有効にされたパレット化テクスチャで同じパレットを共有する必要がある場合に発生する。"},
    {DEV_DRIVER_INTERNAL_ERROR, "内部ドライバ エラー。"},
    {DEV_NOT_FOUND, "要求された項目が見つからなかった。"},
    {DEV_MORE_DATA, "指定されたバッファ サイズに保持できる以上のデータが存在する。"},
    {DEV_DEVICE_LOST, "デバイスが失われていて、現時点では復元できないため、レンダリングは不可能である。"},
    {DEV_DEVICE_NOT_RESET, "デバイスはリセットできない。"},
    {DEV_NOT_AVAILABLE, "このデバイスは、照会されたテクニックをサポートしていない。"},
    {DEV_INVALID_DEVICE, "要求されたデバイスの種類が有効でない。"},
    {DEV_INVALID_CALL, "メソッドの呼び出しが無効である。たとえば、メソッドのパラメータに無効な値が設定されている場合など。"},
    {DEV_CANNOT_MODIFY_INDEX_BUFFER, "インデックス バッファを変更できない。 "},
    {DEV_INVALID_MESH, "メッシュが無効である。 "},
    {DEV_CANNOT_ATTR_SORT, "最適化テクニックとして属性のソート (D3DXMESHOPT_ATTRSORT) はサポートされていない。 "},
    {DEV_SKINNING_NOT_SUPPORTED, "スキニングはサポートされていない。 "},
    {DEV_TOO_MANY_INFLUENCES, "指定された影響が多すぎる。 "},
    {DEV_INVALID_DATA, "データが無効である。"},
};

// Shared by the three failure exits of LoadDirect3D: this line goes to the log, the text below to
// the message box.
const char kInstallLine[] = "    [ DirectX8.1以降をインストールしてください。 ]\n";
const char kInstallBoxText[] = "DirectX8.1が正しくインストールされていない可能性があります";

// Device kinds: the creation attempt of each and its log words.
struct KindEntry {
  const char* name;
  const char* createdLog;
};
// Indexed by device kind, so the order must follow the DKIND values. CreateGraphicsDevice falls
// back by adding one, and ChooseDeviceType counts kinds from DKIND_SOFTWARE_TNL upwards as
// software vertex processing.
const KindEntry kKinds[4] = {
    {"ピュアデバイス", "  ■ Direct3Dデバイスを ピュアデバイス で生成\n"},
    {"ハードウェアＴｎＬ", "  ■ Direct3Dデバイスを ハードウェアＴｎＬ で生成\n"},
    {"ソフトウェアＴｎＬ", "  ■ Direct3Dデバイスを ソフトウェアＴｎＬ で生成\n"},
    {"リファレンスラスタライザー", "  ■ Direct3Dデバイスを リファレンスラスタライザー で生成\n"},
};

// The texture formats probed, in this order.
const PF kProbeFormats[] = {PF::A8R8G8B8, PF::A4R4G4B4, PF::A1R5G5B5, PF::R8G8B8,   PF::X4R4G4B4, PF::X1R5G5B5,
                            PF::R5G6B5,   PF::X8R8G8B8, PF::A8P8,     PF::P8,       PF::L8,       PF::A8L8,
                            PF::A4L4,     PF::V8U8,     PF::L6V5U5,   PF::X8L8V8U8, PF::Q8W8V8U8, PF::V16U16,
                            PF::W11V11U10, PF::UYVY,    PF::YUY2,     PF::DXT1,     PF::DXT2,     PF::DXT3,
                            PF::DXT4,     PF::DXT5};

const char* Support(u32 flag) { return flag ? "Support" : "Not Support"; }

void UpdateShaderBoneCount() {
  // Fewer than 27 constants would wrap the unsigned formula; such a device keeps the old count.
  u32 c = g_graphics.caps.maxVertexShaderConst;
  // 27 constants are held back and each bone takes three, with the remainder dropped: 96 constants
  // give (96 - 27) / 3 = 23 bones, 256 give 76.
  if (c >= 27) g_graphics.shaderBoneCount = (c - 27) / 3;
}

}  // namespace

GraphicsState& Graphics() { return g_graphics; }

void ResetGraphicsStateForTest() {
  // Also wipes the 32-bit flags and the video memory counters, which InitializeGraphics leaves
  // alone. Handles are forgotten without Release, so a live device must be destroyed first.
  memset(&g_graphics, 0, sizeof g_graphics);
  ClearRenderStateCache();
}

// A result of 0 means either a format missing from the table or one listed without a pixel size;
// callers cannot tell the two apart.
u32 GetBytesPerPixel(PlatformPixelFormat format) {
  const FormatEntry* e = FindFormat(format);
  return e ? e->bytes : 0;
}

// The returned pointer is one shared buffer that the next successful call overwrites, so two calls
// in one WriteLog argument list would print the same name twice. A format missing from the table
// writes neither the buffer nor out.
const char* GetFormatName(PlatformPixelFormat format, char* out) {
  if (const FormatEntry* e = FindFormat(format)) {
    snprintf(g_graphics.formatNameText, sizeof g_graphics.formatNameText, "%s", e->name);
    // The copy is unbounded: out needs room for 14 bytes, the longest name in the table being 13
    // characters plus the terminator.
    if (out) strcpy(out, e->name);
  }
  return g_graphics.formatNameText;
}

// Like GetFormatName, returns a shared buffer that the next call overwrites; here a code without
// an entry still gets a text of its own.
const char* GetResultText(i32 result, char* out) {
  const char* text = "未知のエラー。";
  // The scan does not stop at a match, so the last entry with the code would win.
  // DEV_DRIVER_INVALID_CALL is held out and keeps the unknown-error text even if the table has its
  // value.
  for (const auto& e : kResults)
    if (e.code == result && result != DEV_DRIVER_INVALID_CALL) text = e.text;
  // Longer texts are cut to 255 bytes plus the terminator, so an out buffer of 256 bytes is enough
  // for the copy that follows.
  snprintf(g_graphics.resultText, sizeof g_graphics.resultText, "%s", text);
  if (out) strcpy(out, g_graphics.resultText);
  return g_graphics.resultText;
}

// Must be called before InitializeGraphics to matter for the display mode, because SetupAdapter
// reads the flag only once while choosing targetFormat.
void Enable32BitScreen() { g_graphics.use32BitScreen = 1; }
// Read at each query of the two getters below, so it takes effect at once, but textures already
// created keep their format.
void Enable32BitTexture() { g_graphics.use32BitTexture = 1; }
// Meaningful only after SetupAdapter has filled in the chosen formats.
PlatformPixelFormat GetTextureFormat() {
  return g_graphics.use32BitTexture ? g_graphics.fullColourTextureFormat : g_graphics.normalTextureFormat;
}
// Differs from GetTextureFormat only while 32-bit textures are off, when the normal format may
// carry a single alpha bit.
PlatformPixelFormat GetAlphaTextureFormat() {
  return g_graphics.use32BitTexture ? g_graphics.fullColourTextureFormat : g_graphics.alphaTextureFormat;
}
u32 IsSoftwareVertexProcessing() { return g_graphics.softwareVertexProcessing; }

u32 InitializeGraphics() {
  WriteLog("\n============================================== Initialize DirectXGraphics\n");
  ClearRenderStateCache();
  g_graphics.deviceKind = 0;
  g_graphics.softwareVertexProcessing = 0;
  memset(&g_graphics.caps, 0, sizeof g_graphics.caps);
  // Major version in the high byte, minor in the low one: 0x0101 is 1.1. ChooseDeviceType gives up
  // hardware vertex processing when the adapter reports less.
  g_graphics.requiredVertexShaderVersion = 0x0101;
  // The value the formula gives for 96 constants; it stays in force when the caps cannot be read.
  g_graphics.shaderBoneCount = 23;
  if (!LoadDirect3D()) return 0;
  if (!SetupAdapter()) return 0;
  if (!ChooseDeviceType()) return 0;
  // The window mode is asked for here and not remembered from earlier, because SetupAdapter may
  // have just switched from full screen to a window.
  if (!BuildPresentParameters(IsWindowed())) return 0;
  if (!CreateGraphicsDevice()) return 0;
  if (!LogDeviceCaps()) return 0;
  if (!SetDefaultStates()) return 0;
  ClearTarget(0);
  return 1;
}

// Goes through library, entry point and object in that order, since each is obtained from the one
// before. A failure is logged and shown in a message box.
u32 LoadDirect3D() {
  if (!PlatformGraphicsLoadLibrary()) {
    WriteLog("  エラー : \"D3D8.DLL\"が見つかりません。\n");
    WriteLog("%s", kInstallLine);
    ShowMessageBox(MB_ICONERROR, "ERROR Can't Find \"D3D8.DLL\"", "%s", kInstallBoxText);
    return 0;
  }
  // Set as soon as the library is in, so that DestroyGraphics unloads it even when the entry point
  // or the object then fails.
  g_graphics.library = 1;
  WriteLog("  ■ DLLを読みこみ\n");
  if (!PlatformGraphicsFindEntry()) {
    WriteLog("  エラー : DLLからの関数呼び出しに失敗しました。\n");
    WriteLog("%s", kInstallLine);
    ShowMessageBox(MB_ICONERROR, "ERROR Can't Find Function", "%s", kInstallBoxText);
    return 0;
  }
  WriteLog("  ■ 関数 \"Direct3DCreate8\" を読みこみ\n");
  g_graphics.direct3D = PlatformGraphicsCreate();
  if (!g_graphics.direct3D) {
    WriteLog("  エラー : Direct3Dオブジェクトの作成に失敗しました。\n");
    WriteLog("%s", kInstallLine);
    ShowMessageBox(MB_ICONERROR, "ERROR Can't Create Direct3DObject", "%s", kInstallBoxText);
    return 0;
  }
  WriteLog("  ■ Direct3DObjectを生成\n");
  return 1;
}

// Only writes to the log: when the adapter cannot be identified, start-up goes on without the
// details.
static void LogAdapter() {
  WriteLog("  ■ アダプター情報の取得\n");
  DevAdapterInfo a;
  if (g_graphics.direct3D->GetAdapterInfo(&a) != DEV_OK) return;
  WriteLog("      * Adapter [%s]\n", a.description.c_str());
  WriteLog("           Driver     [%s]\n", a.driver.c_str());
  // Each version word packs two 16-bit numbers: a versionHigh of 0x0006000E prints product 6 and a
  // version starting with 14.
  WriteLog("           Product    [%u]\n", a.versionHigh >> 16);
  WriteLog("           Version    [%u.%u.%u]\n", a.versionHigh & 0xFFFF, a.versionLow >> 16, a.versionLow & 0xFFFF);
  WriteLog("           Windows Hardware Quality Lab (WHQL) 認証レベル\n");
  // Levels 0 and 1 are special cases; any other value packs a date, with the year in the upper 16
  // bits, then eight bits of month and eight of day.
  if (a.whqlLevel == 0)
    WriteLog("               認証されていない。\n");
  else if (a.whqlLevel == 1)
    WriteLog("               WHQL の認証は受けているが、利用できる日付情報はない。\n");
  else
    WriteLog("               %u.%u.%u\n", a.whqlLevel >> 16, (a.whqlLevel >> 8) & 0xFF, a.whqlLevel & 0xFF);
}

// Records which 16-bit and 32-bit formats the adapter offers at exactly the configured screen
// size. Without any such mode it moves the program to a window.
static void FindFullScreenModes() {
  u32 width = 0, height = 0;
  GetScreenSize(&width, &height);
  g_graphics.targetFormat = PF::Unknown;
  u32 count = g_graphics.direct3D->GetModeCount();
  bool matched = false;
  for (u32 i = 0; i < count; ++i) {
    DevMode m;
    // One unreadable mode is skipped and does not end the scan.
    if (g_graphics.direct3D->GetMode(i, &m) != DEV_OK) continue;
    WriteLog("ScreenFormat <%d/%d><%d*%d> %d\n", (int)i, (int)count, (int)m.width, (int)m.height, (int)m.format);
    if (m.width != width || m.height != height) continue;
    // Both 16-bit layouts share one slot, as do both 32-bit layouts below, so the last matching
    // mode in the adapter's order decides.
    if (m.format == PF::R5G6B5 || m.format == PF::X1R5G5B5) {
      g_graphics.fullScreen16Format = m.format;
      matched = true;
    } else if (m.format == PF::A8R8G8B8 || m.format == PF::X8R8G8B8) {
      g_graphics.fullScreen32Format = m.format;
      matched = true;
    }
  }
  if (!matched) {
    WriteLog("    エラー : 要求された解像度はサポートされていません。\n");
    WriteLog("             自動的にウィンドウモードに移行します。\n");
    // SetupAdapter asks IsWindowed again after this function returns, and so picks up the change
    // when it settles targetFormat.
    SetWindowMode(1);
    ApplyWindowMode();
  }
}

// Picks the formats for ordinary, alpha and full-colour textures that work with targetFormat,
// which must be final by now because support is checked against it.
static void ChooseTextureFormats() {
  WriteLog("      * ターゲット [%s] で使用可能なテクスチャフォーマット\n", GetFormatName(g_graphics.targetFormat, nullptr));
  g_graphics.normalTextureFormat = g_graphics.alphaTextureFormat = PF::Unknown;
  // Later hits overwrite earlier ones, so the probe order is the preference. With the first three
  // supported, normal ends as A1R5G5B5, alpha as A4R4G4B4 and full colour as A8R8G8B8; with only
  // the first, all three are A8R8G8B8. Formats further down are only logged.
  for (PF f : kProbeFormats) {
    if (g_graphics.direct3D->CheckTextureFormat(g_graphics.targetFormat, f) != DEV_OK) continue;
    WriteLog("          %s\n", GetFormatName(f, nullptr));
    if (f == PF::A8R8G8B8) {
      g_graphics.fullColourTextureFormat = g_graphics.normalTextureFormat = g_graphics.alphaTextureFormat = f;
    } else if (f == PF::A4R4G4B4) {
      g_graphics.normalTextureFormat = g_graphics.alphaTextureFormat = f;
    } else if (f == PF::A1R5G5B5) {
      // Alpha is left alone here, since one bit of alpha cannot hold soft edges.
      g_graphics.normalTextureFormat = f;
    }
  }
  if (g_graphics.normalTextureFormat == PF::Unknown && g_graphics.alphaTextureFormat == PF::Unknown) {
    WriteLog("      エラー :  有効なテクスチャフォーマットが見つかりませんでした。\n");
    WriteLog("                強制的に一般的な32Bitフォーマットでの起動をします。\n");
    g_graphics.normalTextureFormat = g_graphics.alphaTextureFormat = PF::A8R8G8B8;
  }
  // Reached when A1R5G5B5 was the only usable hit: alpha then borrows the full-colour format if
  // one is known, else the normal one.
  if (g_graphics.normalTextureFormat != PF::Unknown && g_graphics.alphaTextureFormat == PF::Unknown)
    g_graphics.alphaTextureFormat = g_graphics.fullColourTextureFormat != PF::Unknown
                                        ? g_graphics.fullColourTextureFormat
                                        : g_graphics.normalTextureFormat;
  // Has to follow the alpha fallback above, whose result it copies. An adapter with A4R4G4B4 but
  // no A8R8G8B8 gets A4R4G4B4 for full colour too.
  if (g_graphics.fullColourTextureFormat == PF::Unknown)
    g_graphics.fullColourTextureFormat = g_graphics.alphaTextureFormat;
  WriteLog("\n");
  WriteLog("          Select Normal    Texture [%s]\n", GetFormatName(g_graphics.normalTextureFormat, nullptr));
  WriteLog("          Select Alpha     Texture [%s]\n", GetFormatName(g_graphics.alphaTextureFormat, nullptr));
  WriteLog("          Select FullColor Texture [%s]\n", GetFormatName(g_graphics.fullColourTextureFormat, nullptr));
  WriteLog("\n");
}

u32 SetupAdapter() {
  LogAdapter();
  // Can change the window mode, which is why each later test calls IsWindowed again.
  if (!IsWindowed()) FindFullScreenModes();
  // 32 bits need both the request and a matching mode; otherwise the 16-bit format is taken, which
  // may still be Unknown at this point.
  if (g_graphics.use32BitScreen && g_graphics.fullScreen32Format != PF::Unknown)
    g_graphics.targetFormat = g_graphics.fullScreen32Format;
  else
    g_graphics.targetFormat = g_graphics.fullScreen16Format;
  // 16-bit colour configured but the screen size exists only at 32 bits: the device could not be
  // made with no format, so say so and take the 32-bit mode.
  if (!IsWindowed() && g_graphics.targetFormat == PF::Unknown && g_graphics.fullScreen32Format != PF::Unknown) {
    WriteLog("    エラー : 16Bitカラーの画面モードはサポートされていません。\n");
    WriteLog("             32Bitカラーの画面モードで起動します。\n");
    g_graphics.targetFormat = g_graphics.fullScreen32Format;
  }
  DevMode m;
  // If the query fails, desktopFormat and targetFormat keep their present values and start-up goes
  // on.
  if (g_graphics.direct3D->GetDisplayMode(&m) == DEV_OK) {
    g_graphics.desktopFormat = m.format;
    // A window shares the desktop's display mode, so the desktop's format replaces the full-screen
    // choice made above.
    if (IsWindowed()) g_graphics.targetFormat = m.format;
    WriteLog("      * Screen Data [%d x %d x %d %s]\n", (int)m.width, (int)m.height, (int)m.refreshRate,
             GetFormatName(m.format, nullptr));
  }
  if (g_graphics.targetFormat == PF::R8G8B8) {
    ShowMessageBox(MB_ICONERROR, "ERROR Can't Support 24Bit ScreenMode", "%s",
                   "24Bitの画面モードはDirectX8.1ではサポートされていません");
    return 0;
  }
  ChooseTextureFormats();
  return 1;
}

// Reduces the device's capability bits to 0 or 1 and copies the limits. It runs first with the
// adapter's caps and again with the created device's, the second call replacing the first.
void StoreCapsSummary(const DevCaps* c) {
  CapsSummary& s = g_graphics.caps;
  s.hardwareRasterisation = (c->devCaps & DCAPS_HWRASTERIZATION) ? 1 : 0;
  s.hardwareTnL = (c->devCaps & DCAPS_HWTRANSFORMANDLIGHT) ? 1 : 0;
  s.pureDevice = (c->devCaps & DCAPS_PUREDEVICE) ? 1 : 0;
  s.wBuffer = (c->rasterCaps & DRCAPS_WBUFFER) ? 1 : 0;
  s.anisotropy = (c->rasterCaps & DRCAPS_ANISOTROPY) ? 1 : 0;
  s.maxTextureWidth = c->maxTextureWidth;
  s.maxTextureHeight = c->maxTextureHeight;
  s.maxBlendStages = c->maxTextureBlendStages;
  s.maxSimultaneousTextures = c->maxSimultaneousTextures;
  s.maxPrimitiveCount = c->maxPrimitiveCount;
  s.maxVertexIndex = c->maxVertexIndex;
  s.maxPointSize = c->maxPointSize;
  s.maxActiveLights = c->maxActiveLights;
  s.pixelShaderVersion = c->pixelShaderVersion;
  s.vertexShaderVersion = c->vertexShaderVersion;
  s.maxVertexShaderConst = c->maxVertexShaderConst;
  s.maxVertexBlendMatrixIndex = c->maxVertexBlendMatrixIndex;
  s.blendOp = (c->primitiveMiscCaps & DPMCAPS_BLENDOP) ? 1 : 0;
  // This bit and the square-only bit below state restrictions, so they are inverted: 1 in the
  // summary means such sizes are allowed.
  s.nonPowerOfTwo = (c->textureCaps & DTCAPS_POW2) ? 0 : 1;
  s.nonSquare = (c->textureCaps & DTCAPS_SQUAREONLY) ? 0 : 1;
  s.mipMaps = (c->textureCaps & DTCAPS_MIPMAP) ? 1 : 0;
  s.cubeMaps = (c->textureCaps & DTCAPS_CUBEMAP) ? 1 : 0;
  s.volumeMaps = (c->textureCaps & DTCAPS_VOLUMEMAP) ? 1 : 0;
}

// Picks the fastest kind the adapter's caps allow, as the starting point for CreateGraphicsDevice.
// It never fails the start-up.
u32 ChooseDeviceType() {
  DevCaps c;
  if (g_graphics.direct3D->GetCaps(&c) != DEV_OK) {
    WriteLog("      エラー :  デバイスの性能が取得できませんでした。\n");
    // With no caps to judge by, software vertex processing is assumed, which asks the least of the
    // hardware short of the reference rasteriser.
    g_graphics.deviceKind = DKIND_SOFTWARE_TNL;
    g_graphics.softwareVertexProcessing = 1;
    return 1;
  }
  StoreCapsSummary(&c);
  UpdateShaderBoneCount();
  const CapsSummary& s = g_graphics.caps;
  // The tests run from the most basic need to the least: an adapter with rasterisation, T&L and a
  // sufficient shader version but no pure-device bit ends as DKIND_HARDWARE_TNL.
  if (!s.hardwareRasterisation)
    g_graphics.deviceKind = DKIND_REFERENCE;
  else if (g_graphics.requiredVertexShaderVersion > s.vertexShaderVersion || !s.hardwareTnL)
    g_graphics.deviceKind = DKIND_SOFTWARE_TNL;
  else if (!s.pureDevice)
    g_graphics.deviceKind = DKIND_HARDWARE_TNL;
  else
    g_graphics.deviceKind = DKIND_PURE;
  g_graphics.softwareVertexProcessing = g_graphics.deviceKind >= DKIND_SOFTWARE_TNL ? 1 : 0;
  WriteLog("  ■ 現在の設定ではDirect3Dデバイスを %s で作成可能です\n", kKinds[g_graphics.deviceKind].name);
  return 1;
}

// Needs the formats from SetupAdapter, and must run before CreateGraphicsDevice, which passes this
// block on.
u32 BuildPresentParameters(u32 windowed) {
  u32 w = 0, h = 0;
  GetScreenSize(&w, &h);
  DevPresentParams& p = g_graphics.presentParameters;
  // Cleared first so that fields not set below hold no values from an earlier start-up.
  p = {};
  p.backBufferWidth = w;
  p.backBufferHeight = h;
  p.backBufferFormat = windowed ? g_graphics.desktopFormat : g_graphics.targetFormat;
  // Direct3D 8 accepts the copy swap effect only with a single back buffer, so this and copySwap
  // have to change together.
  p.backBufferCount = 1;
  p.copySwap = 1;
  p.windowed = windowed;
  p.autoDepthStencil = 0;
  // Has no effect while autoDepthStencil is 0; the device comes up without a depth buffer, in
  // keeping with SetDefaultStates turning depth testing off.
  p.autoDepthStencilFormat = PF::D16;
  p.lockableBackBuffer = 1;
  p.fullScreenRefreshRate = 0;
  p.presentationInterval = 0;
  return 1;
}

// Creates the device, falling back to slower kinds, and then charges the screen buffers to the
// video memory count.
u32 CreateGraphicsDevice() {
  WriteLog("\n");
  DevResult last = DEV_FAIL;
  // 4 is one past the last kind and means that none has succeeded.
  u32 created = 4;
  // Moves only towards slower kinds: starting at kind 1 it tries 1, 2 and 3, and never 0. The
  // result of the last attempt is the one logged on failure.
  for (u32 kind = g_graphics.deviceKind; kind < 4; ++kind) {
    last = g_graphics.direct3D->CreateDevice((DevKind)kind, IsThreadMode() == 1, &g_graphics.presentParameters,
                                             &g_graphics.device);
    if (last == DEV_OK) {
      created = kind;
      break;
    }
    // Keeps the handle null after a failed attempt, so DestroyGraphics does not release something
    // that was never made.
    g_graphics.device = nullptr;
  }
  if (created == 4) {
    WriteLog("  エラー : デバイスの作成に失敗 [%s]\n", GetResultText(last, nullptr));
    WriteLog("           DirectX側のエラーで無い場合は他のソフトがビデオカードを占有してる可能性があります。");
    return 0;
  }
  WriteLog("%s", kKinds[created].createdLog);
  WriteLog("  ■ 空きビデオメモリ量 [%uMB]\n", g_graphics.device->GetAvailableTextureMem() >> 20);
  const DevPresentParams& p = g_graphics.presentParameters;
  u32 bpp = GetBytesPerPixel(p.backBufferFormat);
  // Bytes of all back buffers: 640 x 480 at 2 bytes per pixel with one buffer is 614400.
  i32 backBuffers = (i32)(bpp * p.backBufferCount * p.backBufferHeight * p.backBufferWidth);
  AddVideoMemory(backBuffers);
  // The visible screen is charged too. In a window that is the whole desktop, whose pixel size
  // equals the back buffer's because both use desktopFormat; in full screen it is one more surface
  // of back-buffer size, so the example comes to 1228800 bytes.
  if (p.windowed) {
    int dw = 0, dh = 0, bits = 0;
    PlatformDesktopMode(&dw, &dh, &bits);
    AddVideoMemory((i32)((u32)dw * (u32)dh * bpp));
  } else {
    AddVideoMemory(backBuffers);
  }
  WriteLog("  ■ 使用ビデオメモリ量 [%.3lfMB]\n", GetVideoMemoryUsed() / 1048576.0);
  g_graphics.device->DiscardManagedResources();
  return 1;
}

// Prints what StoreCapsSummary last stored and does not query the device itself.
void LogCapsSummary() {
  const CapsSummary& s = g_graphics.caps;
  WriteLog("\n    □ ハードウェア性能の列挙\n");
  WriteLog("       ハードウェアラスタライズ            [%s]\n", Support(s.hardwareRasterisation));
  WriteLog("       ハードウェアＴｎＬ                  [%s]\n", Support(s.hardwareTnL));
  WriteLog("       ピュアデバイス                      [%s]\n", Support(s.pureDevice));
  WriteLog("       Ｗバッファ                          [%s]\n", Support(s.wBuffer));
  WriteLog("       異方性フィルタリング                [%s]\n", Support(s.anisotropy));
  WriteLog("       最大テクスチャサイズ                [%ux%u]\n", s.maxTextureWidth, s.maxTextureHeight);
  WriteLog("       ブレンディングステージの最大数      [%u]\n", s.maxBlendStages);
  WriteLog("       ブレンディングテクスチャの最大数    [%u]\n", s.maxSimultaneousTextures);
  WriteLog("       最大ポリゴン数                      [%u]\n", s.maxPrimitiveCount);
  WriteLog("       最大頂点インデックス数              [%u]\n", s.maxVertexIndex);
  WriteLog("       最大ポイントサイズ                  [%.3lf]\n", (double)s.maxPointSize);
  WriteLog("       最大ハードウェアライト数            [%u]\n", s.maxActiveLights);
  WriteLog("       ピクセルシェーダーのバージョン      [%u.%u]\n", (s.pixelShaderVersion >> 8) & 0xFF,
           s.pixelShaderVersion & 0xFF);
  // The masks drop the upper 16 bits, where Direct3D marks the shader type: 0xFFFE0101 prints as
  // 1.1.
  WriteLog("       頂点シェーダーのバージョン          [%u.%u]\n", (s.vertexShaderVersion >> 8) & 0xFF,
           s.vertexShaderVersion & 0xFF);
  WriteLog("       定数レジスタの個数                  [%u]\n", s.maxVertexShaderConst);
  WriteLog("       行列パレットの最大数                [%u]\n", s.maxVertexBlendMatrixIndex);
  WriteLog("       ブレンドオペレーション              [%s]\n", Support(s.blendOp));
  WriteLog("\n    □ テクスチャ情報\n");
  WriteLog("       ２のべき乗以外のサイズ              [%s]\n", Support(s.nonPowerOfTwo));
  WriteLog("       正方形以外のサイズ                  [%s]\n", Support(s.nonSquare));
  WriteLog("       ミップマップ化テクスチャ            [%s]\n", Support(s.mipMaps));
  WriteLog("       キューブテクスチャ                  [%s]\n", Support(s.cubeMaps));
  WriteLog("       ボリュームテクスチャ                [%s]\n", Support(s.volumeMaps));
}

// Asks the created device rather than the adapter, since the kind finally made can have different
// limits from those first reported.
u32 LogDeviceCaps() {
  DevCaps c;
  if (g_graphics.device->GetCaps(&c) != DEV_OK) {
    WriteLog("      エラー :  デバイスの性能が調査できませんでした。\n");
    // Counts as success: the summary taken from the adapter stays in place and start-up continues.
    return 1;
  }
  StoreCapsSummary(&c);
  LogCapsSummary();
  // Computed again because the device's constant count may differ from the adapter's.
  UpdateShaderBoneCount();
  WriteLog("\n    □ ユーザー要求仕様\n");
  // This line and the VSync line below print fixed words; the colour depth and window lines after
  // them reflect actual settings.
  WriteLog("       %sによる処理\n", "ハードウェア");
  WriteLog("       VSyncによる画面書き換えを%s\n", "しない");
  WriteLog("       32Bitカラーの画面を使用%s\n", g_graphics.use32BitScreen ? "する" : "しない");
  WriteLog("       32Bitカラーのテクスチャを使用%s\n", g_graphics.use32BitTexture ? "する" : "しない");
  WriteLog("       %sモードで起動\n", IsWindowed() ? "ウィンドウ" : "フルスクリーン");
  WriteLog("       %sウィンドウで起動\n", "サイズ固定");
  WriteLog("       テクスチャブレンド数        [%u]\n", 0u);
  WriteLog("       ピクセルシェーダー          [%u.%u]\n", 0u, 0u);
  WriteLog("       頂点シェーダー              [%u.%u]\n", (g_graphics.requiredVertexShaderVersion >> 8) & 0xFF,
           g_graphics.requiredVertexShaderVersion & 0xFF);
  return 1;
}

// Gives the new device a known starting state, so that drawing code can rely on it and set only
// what differs.
u32 SetDefaultStates() {
  PlatformDevice* d = g_graphics.device;
  // Comes before the first SetRenderState, since values remembered from an earlier device say
  // nothing about this one.
  EmptyRenderStateCache();
  u32 w = 0, h = 0;
  GetScreenSize(&w, &h);
  // Covers the whole screen with the full depth range from 0 to 1.
  g_graphics.viewport = {0, 0, w, h, 0.0f, 1.0f};
  d->SetViewport(g_graphics.viewport);
  // Render states, each through the cache, in this order.
  const u32 states[][2] = {
      {DRS_CULLMODE, DCULL_NONE},       {DRS_ZENABLE, 0},        {DRS_ZWRITEENABLE, 0},
      {DRS_DITHERENABLE, 0},            {DRS_LIGHTING, 0},       {DRS_FOGENABLE, 0},
      {DRS_SPECULARENABLE, 0},          {DRS_COLORVERTEX, 0},    {DRS_ALPHABLENDENABLE, 1},
      {DRS_TEXTUREFACTOR, 0xFFFFFFFFu}, {DRS_FILLMODE, DFILL_SOLID}, {DRS_SHADEMODE, DSHADE_GOURAUD},
      {DRS_SRCBLEND, DBLEND_ONE},       {DRS_DESTBLEND, DBLEND_ZERO},
  };
  // Blending is enabled, but with factors ONE and ZERO the source simply replaces the target;
  // drawing stays opaque until other factors are set.
  for (const auto& s : states) SetRenderState(s[0], s[1]);
  for (u32 stage = 0; stage < 4; ++stage) {
    d->SetTexture(stage, nullptr);
    // Only stage 0 works: it multiplies the texture by the current colour, which at the first
    // stage is the vertex's diffuse colour. Disabling stage 1 ends the chain, and adding a second
    // texture means enabling it again.
    u32 op = stage == 0 ? DTOP_MODULATE : DTOP_DISABLE;
    const u32 tss[][2] = {
        {DTSS_ADDRESSU, DTADDRESS_WRAP}, {DTSS_ADDRESSV, DTADDRESS_WRAP}, {DTSS_COLOROP, op},
        {DTSS_COLORARG1, DTA_TEXTURE},   {DTSS_COLORARG2, DTA_CURRENT},   {DTSS_ALPHAOP, op},
        {DTSS_ALPHAARG1, DTA_TEXTURE},   {DTSS_ALPHAARG2, DTA_CURRENT},   {DTSS_MAGFILTER, DTEXF_LINEAR},
        {DTSS_MINFILTER, DTEXF_LINEAR},  {DTSS_MIPFILTER, DTEXF_LINEAR},
    };
    for (const auto& t : tss) SetTextureStageState(stage, t[0], t[1]);
  }
  SetTexelInset(0.5f);
  return 1;
}

// Can follow a start-up that failed halfway, or be called twice, because each part is tested
// before release and its handle cleared afterwards.
void DestroyGraphics() {
  WriteLog("\n============================================== Destroy DirectXGraphics\n");
  // The device goes before the object that made it, and both before the library, whose code their
  // Release calls still run.
  if (g_graphics.device) {
    // Release returns the references that remain, so a count above 0 in the log shows that
    // something still holds the device.
    u32 count = g_graphics.device->Release();
    g_graphics.device = nullptr;
    WriteLog("  ■ Direct3DDeviceを解体 [参照カウント%u]\n", count);
  }
  if (g_graphics.direct3D) {
    u32 count = g_graphics.direct3D->Release();
    g_graphics.direct3D = nullptr;
    WriteLog("  ■ Direct3DObjectを解体 [参照カウント%u]\n", count);
  }
  if (g_graphics.library) {
    PlatformGraphicsUnloadLibrary();
    g_graphics.library = 0;
    WriteLog("  ■ DLLの開放\n");
  }
  WriteLog("----------------------------------------\n");
  WriteLog("  >>> ビデオメモリ最大使用量 [%.3lf MB]\n", g_graphics.videoMemoryPeak / 1048576.0);
  WriteLog("----------------------------------------\n");
}


