// Mesh vertex shaders: the four option words of a mesh, the vs.1.1 text assembled from one
// fragment per word, and the shader object that holds the code and its device handle.
//
// Our device draws fixed-function vertices only, so a shader's "device handle" names an entry of
// this module's program table: the option words the text was built from. Mesh drawing runs those
// fragments on the CPU (engine/vertex_program.h) and hands the device pre-lit vertices.
#pragma once
#include <string>

#include "engine/object.h"
#include "engine/types.h"

enum VertexKind : u32 {
  VERTEX_KIND_TRANSFORM = 1,
  VERTEX_KIND_MORPH = 2,
  VERTEX_KIND_SKIN = 4,
  VERTEX_KIND_MORPH_SKIN = 8,
};
enum LightingMode : u32 {
  LIGHTING_WHITE = 0x100,
  LIGHTING_VERTEX_COLOR = 0x200,
  LIGHTING_MATERIAL = 0x400,
  LIGHTING_DIRECTIONAL = 0x800,
  LIGHTING_HEMISPHERE = 0x1000,
  LIGHTING_DEPTH = 0x2000,
};
enum TextureMode : u32 {
  TEXTURE_MODE_BASE = 0x10000,
  TEXTURE_MODE_TOON0 = 0x20000,
  TEXTURE_MODE_STEALTH0 = 0x40000,
  TEXTURE_MODE_REFLECT0 = 0x80000,
  TEXTURE_MODE_SHADOW0 = 0x100000,
  TEXTURE_MODE_TOON1 = 0x200000,
  TEXTURE_MODE_STEALTH1 = 0x400000,
  TEXTURE_MODE_REFLECT1 = 0x800000,
  TEXTURE_MODE_SHADOW1 = 0x1000000,
  TEXTURE_MODE_TOON_REFLECT = 0x2000000,
  TEXTURE_MODE_REFLECT_TOON = 0x4000000,
};
enum FogMode : u32 {
  FOG_MODE_NONE = 0x10000000,
  FOG_MODE_VIEW_DEPTH = 0x20000000,
  FOG_MODE_ORIGIN_DISTANCE = 0x40000000,
};

struct MeshShaderOptions {
  u32 vertexKind;
  u32 lightingMode;
  u32 textureMode;
  u32 fogMode;
  u32 key;  // the OR of the four, written when the text is built
};

// Declaration tokens: (register << 8) | type, ended by 0xFFFFFFFF.
enum DeclType : u32 { DECL_FLOAT2 = 1, DECL_FLOAT3 = 2, DECL_D3DCOLOR = 4 };
constexpr u32 DECL_END = 0xFFFFFFFFu;
constexpr u32 kNoShader = 0xFFFFFFFFu;

class ShaderBase : public EngineObject {
 public:
  ShaderBase();
  ~ShaderBase() override;

  u32 handle;
  std::string* code;  // the assembled code; null when none
};

class VertexShader : public ShaderBase {
 public:
  VertexShader();
  ~VertexShader() override;

  virtual u32 GetHandle();
  virtual const std::string* GetCode();
  virtual bool CreateFromFile(const char* path, const u32* declaration);
  virtual bool CreateFromText(const char* text, const u32* declaration);
  virtual bool BuildShaderText(MeshShaderOptions* options);
  virtual const u32* GetDeclaration(const MeshShaderOptions* options);
  virtual void Slot9();
  virtual u32 GetFragment0(char* buffer, u32 size, const MeshShaderOptions* options);
  virtual u32 GetFragment1(char* buffer, u32 size, const MeshShaderOptions* options);
  virtual u32 GetFragment2(char* buffer, u32 size, const MeshShaderOptions* options);
  virtual u32 GetFragment3(char* buffer, u32 size, const MeshShaderOptions* options);
};

u32 InitializeVertexShader();
void DestroyVertexShader();
VertexShader* CreateVertexShader();

// The program a handle names: the option words its text was assembled from. False for
// kNoShader or an unknown handle.
bool GetShaderProgram(u32 handle, MeshShaderOptions* out);

// ---- Scene module and the second primitive list (both stay empty in this system) ----
u32 InitializeScene();
void DestroyScene();
void OnDeviceLostScenes();
void OnDeviceResetScenes();
u32 GetSceneShaderHandle();
u32 InitializePrimitiveList2();
void DestroyPrimitiveList2();
void OnDeviceLostPrimitiveList2();
void OnDeviceResetPrimitiveList2();
