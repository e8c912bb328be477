/*
 * Joins one text fragment per option word into vs.1.1 shader code and records those words in a
 * program table, where a handle leads back to them. BuildShaderText drives this: it fetches or
 * assembles the text, parks the words in g_pendingOptions, and calls CreateFromText, which stores
 * both. GetShaderProgram later turns the handle back into words. The fragments share registers, so
 * the vertex kind's fragment must come first. The rest sets up and tears down the object lists and
 * the one scene shader entry.
 */
#include "engine/vertex_shader.h"

#include <cstring>
#include <vector>

#include "engine/app_frame.h"
#include "platform/path.h"

namespace {

// Handles name entries of this table; entry k is handle k + 1.  The tables are never destroyed:
// object lists still holding shaders release them at exit, which may come after this file's
// statics are gone.
std::vector<MeshShaderOptions>& g_programs = *new std::vector<MeshShaderOptions>;
// Holds a real handle only between InitializeScene and DestroyScene.
u32 g_sceneShader = kNoShader;

// Each token is register * 256 + type: 0x0604 is v6 as a D3DCOLOR, 0x0701 is v7 as two floats.
// Morphing adds v2 and v3, the second position and normal; skinning adds v4 and v5, the weights
// and bone indices.
const u32 kDecl1[] = {0x0002, 0x0102, 0x0604, 0x0701, DECL_END};
const u32 kDecl2[] = {0x0002, 0x0102, 0x0202, 0x0302, 0x0604, 0x0701, DECL_END};
const u32 kDecl4[] = {0x0002, 0x0102, 0x0402, 0x0504, 0x0604, 0x0701, DECL_END};
const u32 kDecl8[] = {0x0002, 0x0102, 0x0202, 0x0302, 0x0402, 0x0504, 0x0604, 0x0701, DECL_END};

// Ends every vertex kind. It moves the position along the normal by c12.y, then leaves position in
// r0, clip position in r1 and normal in r2 for the later fragments. The clip position goes through
// r1 because oPos can only be written, and later fragments need to read it.
const char kTransformTail[] =
    "mad r0.xyz, r2.xyz, c12.yyy, r0.xyz\n"
    "mov r0.w, c0.z\n"
    "m4x4 r1, r0, c20\n"
    "mov oPos, r1\n";

const char kKind1[] =
    "vs.1.1\n"
    "; plain transform\n"
    "mov r2, v1\n"
    "mov r0, v0\n";
// Blends as first + (second - first) * c12.z, so a c12.z of 0.25 lands a quarter of the way to the
// second position and normal.
const char kKind2[] =
    "vs.1.1\n"
    "; morph between the two positions\n"
    "sub r3, v2, v0\n"
    "mad r0, r3, c12.zzzz, v0\n"
    "sub r3, v3, v1\n"
    "mad r2, r3, c12.zzzz, v1\n";
// Bone indices come in as a D3DCOLOR (GeForce3 hardware takes no UBYTE4): scale to 3 x index.
const char kSkinBody[] =
    "mul r3, v5.zyxw, c0.wwww\n"
    "mov a0.x, r3.x\n"
    "m4x3 r4, %P, c[a0.x + 26]\n"
    "m3x3 r5, %N, c[a0.x + 26]\n"
    "mul r0.xyz, r4.xyz, v4.xxx\n"
    "mul r2.xyz, r5.xyz, v4.xxx\n"
    "mov a0.x, r3.y\n"
    "m4x3 r4, %P, c[a0.x + 26]\n"
    "m3x3 r5, %N, c[a0.x + 26]\n"
    "mad r0.xyz, r4.xyz, v4.yyy, r0.xyz\n"
    "mad r2.xyz, r5.xyz, v4.yyy, r2.xyz\n"
    "mov a0.x, r3.z\n"
    "m4x3 r4, %P, c[a0.x + 26]\n"
    "m3x3 r5, %N, c[a0.x + 26]\n"
    "mad r0.xyz, r4.xyz, v4.zzz, r0.xyz\n"
    "mad r2.xyz, r5.xyz, v4.zzz, r2.xyz\n"
    "mov r0.w, c0.z\n"
    "mov r2.w, c0.z\n";
// The blend goes to r6 and r7, not r0 and r2, because the skin body builds its sums in r0 and r2
// while it still reads the unskinned input for the later bones.
const char kKind8Head[] =
    "vs.1.1\n"
    "; morph, then skin\n"
    "sub r3, v2, v0\n"
    "mad r6, r3, c12.zzzz, v0\n"
    "sub r3, v3, v1\n"
    "mad r7, r3, c12.zzzz, v1\n";

// Needs the normal in r2, or r1 for the depth mode, so it must follow the vertex kind's fragment.
// An unknown mode gives empty text, which leaves oD0 unwritten.
const char* LightingText(u32 mode) {
  switch (mode) {
    case LIGHTING_WHITE: return "mov oD0, c0.zzzz\n";
    case LIGHTING_VERTEX_COLOR: return "mov oD0, v6\n";
    case LIGHTING_MATERIAL: return "mov oD0, c11\n";
    case LIGHTING_DIRECTIONAL:
      // The four dot products are packed into r3, so one add applies the bias c2.w to them all.
      // Each then scales its own colour from c7 to c10; the sum is multiplied by c11 and capped at
      // c0.z.
      return "dp3 r3.x, r2, c3\n"
             "dp3 r3.y, r2, c4\n"
             "dp3 r3.z, r2, c5\n"
             "dp3 r3.w, r2, c6\n"
             "add r3, r3, c2.wwww\n"
             "mul r4, r3.xxxx, c7\n"
             "mad r4, r3.yyyy, c8, r4\n"
             "mad r4, r3.zzzz, c9, r4\n"
             "mad r4, r3.wwww, c10, r4\n"
             "mov r4.w, c0.z\n"
             "mul r4, r4, c11\n"
             "min oD0, r4, c0.zzzz\n";
    case LIGHTING_HEMISPHERE:
      // r5 mixes two colours as c8 + (c7 - c8) * r3.y: 0 gives c8, 1 gives c7. That mix scales the
      // c3 light term in r4, and c11 is applied after the cap.
      return "dp3 r3.x, r2, c3\n"
             "add r3.x, r3.x, c2.w\n"
             "mul r4, r3.xxxx, c7\n"
             "dp3 r3.y, r2, c4\n"
             "mad r3.y, r3.y, c0.x, c0.x\n"
             "sub r5, c7, c8\n"
             "mad r5, r5, r3.yyyy, c8\n"
             "mul r4, r4, r5\n"
             "min r4, r4, c0.zzzz\n"
             "mov r4.w, c0.z\n"
             "mul oD0, r4, c11\n";
    case LIGHTING_DEPTH:
      // Writes clip z divided by clip w as a grey level.
      return "rcp r3.w, r1.w\n"
             "mul r3, r1.zzzz, r3.wwww\n"
             "mov r3.w, c0.z\n"
             "mov oD0, r3\n";
    default: return "";
  }
}

std::string BaseCoords(int stage) {
  return "add oT" + std::to_string(stage) + ".xy, v7.xy, c1.xy\n";
}
// Both coordinates get the same value, so the lookup runs along the texture's diagonal as the
// normal turns against c3.
std::string ToonCoords(int stage) {
  return "dp3 r8.x, r2, c3\n"
         "add r8.x, r8.x, c0.z\n"
         "mul oT" + std::to_string(stage) + ".xy, r8.xx, c0.xx\n";
}
// Takes position and normal through c16, normalizes the vector V from that position to c2, and
// reflects it as 2(N.V)N - V. Works in r8 to r11 only, so r0 to r2 stay intact for the fog
// fragment.
std::string ReflectCoords(int stage) {
  return "m4x4 r8, r0, c16\n"
         "m3x3 r9, r2, c16\n"
         "sub r10, c2, r8\n"
         "dp3 r10.w, r10, r10\n"
         "rsq r10.w, r10.w\n"
         "mul r10, r10, r10.wwww\n"
         "dp3 r11.x, r9, r10\n"
         "add r11.x, r11.x, r11.x\n"
         "mul r11, r9, r11.xxxx\n"
         "sub r11, r11, r10\n"
         "mad oT" + std::to_string(stage) + ".xy, r11.xy, c0.xy, c0.xx\n";
}
// Starts from the vertex's own screen position, clip xy over w, and shifts it by the transformed
// normal's xy times c12.x, so an undisturbed vertex samples what lies at its own place on screen.
std::string StealthCoords(int stage) {
  return "rcp r8.w, r1.w\n"
         "mul r8.xy, r1.xy, r8.ww\n"
         "mad r8.xy, r8.xy, c0.xy, c0.xx\n"
         "m3x2 r9, r2, c16\n"
         "mad oT" + std::to_string(stage) + ".xy, r9.xy, c12.xx, r8.xy\n";
}
// Projects the position through the matrix at c16, divides by w, then scales and biases the result
// into texture coordinates. Reflection and stealth read the same registers, and no texture mode
// pairs two of the three.
std::string ShadowCoords(int stage) {
  return "m4x4 r8, r0, c16\n"
         "rcp r8.w, r8.w\n"
         "mul r8.xy, r8.xy, r8.ww\n"
         "mad oT" + std::to_string(stage) + ".xy, r8.xy, c0.xy, c0.xx\n";
}

// The digit in a mode's name is the stage that gets the effect; the other stage gets the base
// coordinates. TEXTURE_MODE_TOON1, for instance, writes base to oT0 and toon to oT1.
std::string TextureText(u32 mode) {
  switch (mode) {
    case TEXTURE_MODE_BASE: return BaseCoords(0);
    case TEXTURE_MODE_TOON0: return ToonCoords(0) + BaseCoords(1);
    case TEXTURE_MODE_TOON1: return BaseCoords(0) + ToonCoords(1);
    case TEXTURE_MODE_STEALTH0: return StealthCoords(0) + BaseCoords(1);
    case TEXTURE_MODE_STEALTH1: return BaseCoords(0) + StealthCoords(1);
    case TEXTURE_MODE_REFLECT0: return ReflectCoords(0) + BaseCoords(1);
    case TEXTURE_MODE_REFLECT1: return BaseCoords(0) + ReflectCoords(1);
    case TEXTURE_MODE_SHADOW0: return ShadowCoords(0) + BaseCoords(1);
    case TEXTURE_MODE_SHADOW1: return BaseCoords(0) + ShadowCoords(1);
    case TEXTURE_MODE_TOON_REFLECT: return ToonCoords(0) + ReflectCoords(1);
    case TEXTURE_MODE_REFLECT_TOON: return ReflectCoords(0) + ToonCoords(1);
    default: return "";
  }
}

// Both modes end in a linear ramp, value * c1.z + c1.w. The distance mode gets its length from rsq
// then rcp: for (3, 4, 0) the dot product is 25, rsq gives 0.2 and rcp gives 5. FOG_MODE_NONE
// takes the default, so oFog is not written.
const char* FogText(u32 mode) {
  switch (mode) {
    case FOG_MODE_VIEW_DEPTH:
      return "dp4 r8.z, r0, c15\n"
             "mad oFog.x, r8.z, c1.z, c1.w\n";
    case FOG_MODE_ORIGIN_DISTANCE:
      return "dp4 r8.x, r0, c13\n"
             "dp4 r8.y, r0, c14\n"
             "dp4 r8.z, r0, c15\n"
             "dp3 r8.w, r8, r8\n"
             "rsq r8.w, r8.w\n"
             "rcp r8.w, r8.w\n"
             "mad oFog.x, r8.w, c1.z, c1.w\n";
    default: return "";
  }
}

// Fills in the registers that hold position and normal. The loops end because no replacement
// contains a placeholder. In the finished text, bone index 2 becomes address 6, so its matrix is
// read from c32 to c34.
std::string SkinText(const char* position, const char* normal) {
  std::string s = kSkinBody;
  for (size_t at; (at = s.find("%P")) != std::string::npos;) s.replace(at, 2, position);
  for (size_t at; (at = s.find("%N")) != std::string::npos;) s.replace(at, 2, normal);
  return s;
}

// An unknown kind gives empty text, so the assembled code lacks its version line and
// CreateFromText refuses it.
std::string KindText(u32 kind) {
  switch (kind) {
    case VERTEX_KIND_TRANSFORM: return std::string(kKind1) + kTransformTail;
    case VERTEX_KIND_MORPH: return std::string(kKind2) + kTransformTail;
    case VERTEX_KIND_SKIN:
      return "vs.1.1\n; skinning, three bones\n" + SkinText("v0", "v1") + kTransformTail;
    case VERTEX_KIND_MORPH_SKIN: return std::string(kKind8Head) + SkinText("r6", "r7") + kTransformTail;
    default: return "";
  }
}

// Clears the whole buffer and copies at most size - 1 characters.
u32 CopyFragment(char* buffer, u32 size, const std::string& text) {
  if (!buffer || size == 0) return 0;
  // The cleared last byte is the terminator BuildShaderText relies on when it appends the buffer
  // as a C string.
  std::memset(buffer, 0, size);
  u32 n = (u32)std::min<size_t>(text.size(), size - 1);
  std::memcpy(buffer, text.data(), n);
  return n;
}

// A deleted entry has kind 0 and so fails this test.
bool KnownKind(u32 v) { return v == 1 || v == 2 || v == 4 || v == 8; }

// What the "assembler" accepts: the fragments' own words. A text is a program when it starts
// with the version line; the option words travel with it from BuildShaderText.
MeshShaderOptions g_pendingOptions;
// True only while BuildShaderText is inside CreateFromText; otherwise CreateFromText falls back to
// default words.
bool g_hasPending = false;

// Entries of deleted shaders are reused, so rebuilding shaders every frame does not grow the
// table; a deleted entry names no program until then.
std::vector<u32>& g_freePrograms = *new std::vector<u32>;

// Takes the most recently freed handle first. With three entries and handle 2 deleted, the next
// call returns 2 and the table stays at three.
u32 NewProgram(const MeshShaderOptions& options) {
  if (!g_freePrograms.empty()) {
    u32 handle = g_freePrograms.back();
    g_freePrograms.pop_back();
    g_programs[handle - 1] = options;
    return handle;
  }
  g_programs.push_back(options);
  return (u32)g_programs.size();
}

// Delete a handle once only: a second call would list it twice and later give two shaders the same
// entry. Callers therefore reset or replace their copy straight away.
void DeleteProgram(u32 handle) {
  if (handle == kNoShader || handle == 0 || handle > g_programs.size()) return;
  g_programs[handle - 1] = MeshShaderOptions{0, 0, 0, 0, 0};
  g_freePrograms.push_back(handle);
}

}  // namespace

ShaderBase::ShaderBase() : handle(kNoShader), code(nullptr) {}
ShaderBase::~ShaderBase() {
  delete code;
  code = nullptr;
}

VertexShader::VertexShader() {}
// Gives up the table entry here; the base destructor then frees the text.
VertexShader::~VertexShader() {
  if (handle != kNoShader) DeleteProgram(handle);
  handle = kNoShader;
}

u32 VertexShader::GetHandle() { return handle; }
const std::string* VertexShader::GetCode() { return code; }

// A file carries no option words, so the program is recorded with CreateFromText's defaults
// whatever the code does. If the file cannot be opened, the current shader is left as it was.
bool VertexShader::CreateFromFile(const char* path, const u32* declaration) {
  SetCurrentFolderToExecutable();
  FILE* f = PlatformFileOpen(path, "rb");
  if (!f) return false;
  std::string text;
  char chunk[4096];
  size_t n;
  while ((n = fread(chunk, 1, sizeof chunk, f)) > 0) text.append(chunk, n);
  fclose(f);
  return CreateFromText(text.c_str(), declaration);
}

// All checks come before anything is released, so refused input leaves the old code and handle in
// place. The declaration is only tested for null and is not kept.
bool VertexShader::CreateFromText(const char* text, const u32* declaration) {
  if (!text || !declaration || std::strncmp(text, "vs.1.1", 6) != 0) return false;
  delete code;
  code = new std::string(text);
  // Freeing first puts the old entry on top of the free list, so NewProgram hands the same handle
  // back.
  if (handle != kNoShader) DeleteProgram(handle);
  MeshShaderOptions options = {VERTEX_KIND_TRANSFORM, LIGHTING_WHITE, TEXTURE_MODE_BASE, FOG_MODE_NONE, 0};
  if (g_hasPending) options = g_pendingOptions;
  options.key = options.vertexKind | options.lightingMode | options.textureMode | options.fogMode;
  handle = NewProgram(options);
  return true;
}

// The cache is shared by all shaders and keyed on the words alone, so a fragment method must
// return the same text whenever its word is the same.
bool VertexShader::BuildShaderText(MeshShaderOptions* options) {
  // The text follows from the four option words alone, and every mesh built or re-lit asks for
  // one: each set's text is assembled once and kept.
  struct Assembled {
    u32 words[4];
    std::string text;
  };
  static std::vector<Assembled>& assembled = *new std::vector<Assembled>;
  const u32 words[4] = {options->vertexKind, options->lightingMode, options->textureMode, options->fogMode};
  const std::string* text = nullptr;
  for (const Assembled& a : assembled)
    if (std::memcmp(a.words, words, sizeof words) == 0) text = &a.text;
  if (!text) {
    Assembled a;
    std::memcpy(a.words, words, sizeof words);
    char fragment[4096];
    GetFragment0(fragment, sizeof fragment, options);
    a.text += fragment;
    GetFragment1(fragment, sizeof fragment, options);
    a.text += fragment;
    GetFragment2(fragment, sizeof fragment, options);
    a.text += fragment;
    GetFragment3(fragment, sizeof fragment, options);
    a.text += fragment;
    assembled.push_back(std::move(a));
    // Taken after push_back, since growing the vector moves its elements.
    text = &assembled.back().text;
  }
  // The words use separate bits, so the OR loses nothing: 1, 0x800, 0x10000 and 0x20000000 give
  // 0x20010801. The caller's key is written even if creation then fails.
  options->key = options->vertexKind | options->lightingMode | options->textureMode | options->fogMode;
  g_pendingOptions = *options;
  g_hasPending = true;
  bool ok = CreateFromText(text->c_str(), GetDeclaration(options));
  g_hasPending = false;
  return ok;
}

// Returns static arrays that the caller must not free, or null for an unknown kind, which makes
// CreateFromText fail.
const u32* VertexShader::GetDeclaration(const MeshShaderOptions* options) {
  switch (options->vertexKind) {
    case 1: return kDecl1;
    case 2: return kDecl2;
    case 4: return kDecl4;
    case 8: return kDecl8;
    default: return nullptr;
  }
}

void VertexShader::Slot9() {}

u32 VertexShader::GetFragment0(char* buffer, u32 size, const MeshShaderOptions* options) {
  return CopyFragment(buffer, size, KindText(options->vertexKind));
}
u32 VertexShader::GetFragment1(char* buffer, u32 size, const MeshShaderOptions* options) {
  return CopyFragment(buffer, size, LightingText(options->lightingMode));
}
u32 VertexShader::GetFragment2(char* buffer, u32 size, const MeshShaderOptions* options) {
  return CopyFragment(buffer, size, TextureText(options->textureMode));
}
u32 VertexShader::GetFragment3(char* buffer, u32 size, const MeshShaderOptions* options) {
  return CopyFragment(buffer, size, FogText(options->fogMode));
}

u32 InitializeVertexShader() {
  g_vertexShaderList.Clear();
  return 1;
}

void DestroyVertexShader() { g_vertexShaderList.ReleaseAll(); }

// The new shader has no code or handle until one of the create or build methods succeeds. The list
// also holds it, and DestroyVertexShader releases it from there.
VertexShader* CreateVertexShader() {
  VertexShader* s = new VertexShader();
  g_vertexShaderList.PushBack(s);
  return s;
}

// Leaves out untouched when it returns false, which includes the handle of a deleted program not
// yet reused.
bool GetShaderProgram(u32 handle, MeshShaderOptions* out) {
  if (handle == kNoShader || handle == 0 || handle > g_programs.size()) return false;
  const MeshShaderOptions& p = g_programs[handle - 1];
  if (!KnownKind(p.vertexKind)) return false;
  *out = p;
  return true;
}

// ---- Scene module ------------------------------------------------------------------------------

u32 InitializeScene() {
  WriteLog("\n============================================== Initialize Scene\n");
  g_sceneList.Clear();
  // The fixed scene shader: v0 by c0..c3, colour v1 x c4, coordinates v2. Nothing draws with it.
  static const char kSceneText[] =
      "vs.1.1\n"
      "m4x4 oPos, v0, c0\n"
      "mul oD0, v1, c4\n"
      "mov oT0, v2\n";
  MeshShaderOptions options = {VERTEX_KIND_TRANSFORM, LIGHTING_VERTEX_COLOR, TEXTURE_MODE_BASE, FOG_MODE_NONE, 0};
  // NewProgram stores the words as given, so this entry keeps a zero key, unlike those made
  // through CreateFromText.
  options.key = 0;
  g_sceneShader = std::strncmp(kSceneText, "vs.1.1", 6) == 0 ? NewProgram(options) : kNoShader;
  return 1;
}

void DestroyScene() {
  WriteLog("\n============================================== Destroy Scene\n");
  // The handle is cleared after deletion, so a second call does not free the entry again.
  if (g_sceneShader != kNoShader) DeleteProgram(g_sceneShader);
  g_sceneShader = kNoShader;
  g_sceneList.ReleaseAll();
}

// No code makes scenes; the walkers visit an empty list.
void OnDeviceLostScenes() {}
void OnDeviceResetScenes() {}
u32 GetSceneShaderHandle() { return g_sceneShader; }

u32 InitializePrimitiveList2() {
  WriteLog("\n============================================== Initialize Primitive\n");
  g_primitiveList2.Clear();
  return 1;
}
void DestroyPrimitiveList2() {
  WriteLog("\n============================================== Destroy Primitive\n");
  g_primitiveList2.ReleaseAll();
}
void OnDeviceLostPrimitiveList2() {}
void OnDeviceResetPrimitiveList2() {}
