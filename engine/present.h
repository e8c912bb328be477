// Frame-level operations of the graphics module: scenes, clears, presentation, the restore after
// a lost device, the back-buffer lock, screenshots and the video-memory tally.
#pragma once
#include "engine/graphics.h"

u32 BeginScene();
i32 EndScene();
u32 IsShaderMarkCurrent(u32 key);
void ClearTarget(u32 colour);
void ClearZBuffer(f32 z);
void ResetRenderTarget();
void Present();
void PresentRect(const RECT* destination, const RECT* source);
void RestoreDevice(u32 force);
u32 LockBackBuffer(void** bits, i32* pitch);
void UnlockBackBuffer();
void SaveScreenshot(const char* path);
u32 GetFreeVideoMemoryMB();
void GetViewportRect(RECT* out);
void AddVideoMemory(i32 bytes);
i32 GetVideoMemoryUsed();
i32 GetVideoMemoryPeak();

// The object lists that own device resources, in the fixed order in which the restore walks them.
// Each list's module registers its walkers (OnDeviceLostTextures, OnDeviceResetTextures, ...) in
// its own slot; an empty slot is skipped. The camera has only a reset walker (ReapplyCamera).
enum DeviceLossSlot : u32 {
  LOSS_SURFACES = 0,
  LOSS_TEXTURES,
  LOSS_SPRITES,
  LOSS_LIST_SPRITES,
  LOSS_PRIMITIVES,  // the second primitive list
  LOSS_PRIMITIVE3DS,
  LOSS_PERTICLES,
  LOSS_MODELS,
  LOSS_SCENES,
  LOSS_CAMERA,
  LOSS_SLOT_COUNT
};
using DeviceLossWalker = void (*)();
void RegisterDeviceLossWalker(DeviceLossSlot slot, DeviceLossWalker lost, DeviceLossWalker reset);
// Tests: empties every slot.
void ClearDeviceLossWalkers();
