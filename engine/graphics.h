// The graphics module: the one 3-D device of the process, its start-up (adapter, display mode,
// texture formats, device kind, present parameters, creation with fall-back, capability report,
// default states) and its shutdown; format names and result texts for the other modules' logs.
#pragma once
#include "engine/types.h"
#include "platform/device.h"

struct CapsSummary {
  u32 hardwareRasterisation, hardwareTnL, pureDevice, wBuffer, anisotropy;
  u32 maxTextureWidth, maxTextureHeight;
  u32 maxBlendStages, maxSimultaneousTextures;
  u32 maxPrimitiveCount, maxVertexIndex;
  f32 maxPointSize;
  u32 maxActiveLights;
  u32 pixelShaderVersion, vertexShaderVersion;
  u32 maxVertexShaderConst, maxVertexBlendMatrixIndex;
  u32 blendOp, nonPowerOfTwo, nonSquare, mipMaps, cubeMaps, volumeMaps;
};

struct GraphicsState {
  u32 library;  // 1 while the device library is loaded
  PlatformGraphics* direct3D;
  PlatformDevice* device;
  DevPresentParams presentParameters;
  PlatformPixelFormat desktopFormat, targetFormat;
  PlatformPixelFormat fullScreen16Format, fullScreen32Format;
  PlatformPixelFormat normalTextureFormat, alphaTextureFormat, fullColourTextureFormat;
  u32 use32BitScreen, use32BitTexture;
  u32 deviceKind;
  u32 softwareVertexProcessing;
  u32 requiredVertexShaderVersion;
  CapsSummary caps;
  u32 shaderBoneCount;
  DevViewport viewport;
  char formatNameText[256];
  char resultText[256];
  // Frame presentation (present.cpp).
  u32 shaderMark;
  u32 backBufferLocked;
  i32 videoMemoryUsed, videoMemoryPeak;
};
GraphicsState& Graphics();

// The start-up and shutdown that the engine frame calls.
u32 InitializeGraphics();
void DestroyGraphics();
inline bool InitGraphics() { return InitializeGraphics() != 0; }
inline void ReleaseGraphics() { DestroyGraphics(); }

// The steps of InitializeGraphics, each 1 on success, 0 on failure.
u32 LoadDirect3D();
u32 SetupAdapter();
u32 ChooseDeviceType();
u32 BuildPresentParameters(u32 windowed);
u32 CreateGraphicsDevice();
u32 LogDeviceCaps();
u32 SetDefaultStates();
void StoreCapsSummary(const DevCaps* caps);
void LogCapsSummary();

void Enable32BitScreen();
void Enable32BitTexture();
PlatformPixelFormat GetTextureFormat();
PlatformPixelFormat GetAlphaTextureFormat();
u32 IsSoftwareVertexProcessing();
u32 GetBytesPerPixel(PlatformPixelFormat format);
const char* GetFormatName(PlatformPixelFormat format, char* out);
const char* GetResultText(i32 result, char* out);

// Tests: back to the state before start-up (releases nothing).
void ResetGraphicsStateForTest();
