/*
 * Holds the view shared by the 3-D scenes and switches the device between flat and 3-D drawing.
 * Mode3DInit creates the depth buffer and camera in gScreenView and leaves the device in the 2-D
 * state; Mode3DExit releases both. Scenes pick a preset, then set light and fog, since a preset
 * changes the switches of both. Mode3DPresent puts the finished picture centred on the screen.
 */
#include "game/shell/mode3d.h"

#include "engine/app_frame.h"
#include "engine/camera.h"
#include "engine/matrix.h"
#include "engine/model.h"
#include "engine/present.h"
#include "engine/render_state.h"
#include "engine/surface.h"
#include "game/shell/save_data.h"
#include "platform/device.h"

ScreenView gScreenView = {nullptr, nullptr, 1.0f, 0.0f, 0.0f, 0.0f, 0, 1.0f, 1.0f, 1.0f, 1.0f};

namespace {

// The light shines straight along y, towards +1 with the flag and -1 without. It also switches
// light 0 on, so calling it after the 2-D preset undoes that preset's light switch.
void ApplyLight0(f32 red, f32 green, f32 blue, f32 ambient, bool flag) {
  SetLightAmbient(ambient);
  SetLightColor(0, red, green, blue);
  Vector3 direction = {0.0f, flag ? 1.0f : -1.0f, 0.0f};
  SetLightDirection(0, &direction);
  EnableLight(0, 1);
}

// The two modes differ in depth test, depth writing and light 0; the other states are set alike,
// so either call gives a known state whatever was drawn before.
void Preset(bool threeD) {
  SetTextureStageState(0, DTSS_COLORARG1, DTA_TEXTURE);
  SetTextureStageState(0, DTSS_COLORARG2, DTA_CURRENT);
  SetTextureStageState(0, DTSS_COLOROP, DTOP_MODULATE);
  SetTextureStageState(0, DTSS_ALPHAARG1, DTA_TEXTURE);
  SetTextureStageState(0, DTSS_ALPHAARG2, DTA_CURRENT);
  SetTextureStageState(0, DTSS_ALPHAOP, DTOP_MODULATE);
  SetTextureStageState(0, DTSS_MAGFILTER, DTEXF_LINEAR);
  SetTextureStageState(0, DTSS_MINFILTER, DTEXF_LINEAR);
  SetTextureStageState(0, DTSS_MIPFILTER, DTEXF_LINEAR);
  SetRenderState(DRS_CULLMODE, DCULL_NONE);
  SetRenderState(DRS_ALPHABLENDENABLE, 1);
  SetRenderState(DRS_ZENABLE, threeD ? 1 : 0);
  SetRenderState(DRS_ZWRITEENABLE, threeD ? 1 : 0);
  SetFillMode(3);
  EnableLight(0, threeD ? 1 : 0);
  SetRenderState(DRS_DITHERENABLE, 1);
  // Fog ends up off in both modes, so fog has to be enabled after the preset.
  SetRenderState(DRS_FOGENABLE, 0);
}

}  // namespace

u32 Mode3DColour(i32 red, i32 green, i32 blue, f32 factor) {
  u32 r = (u32)(i32)((f32)red * factor) & 0xFF;
  u32 g = (u32)(i32)((f32)green * factor) & 0xFF;
  u32 b = (u32)(i32)((f32)blue * factor) & 0xFF;
  return 0xFF000000u | r << 16 | g << 8 | b;
}

void Mode3DInit() {
  WriteLog("-------------------------->> 3Dmode Init start <<--------------------------\n");
  gScreenView.depthBuffer = CreateDepthBuffer(640, 480, nullptr);
  gScreenView.depthBuffer->SetAsDepthBuffer();
  gScreenView.camera = CreateCamera();
  gScreenView.zoom = 1.0f;
  gScreenView.centreX = gScreenView.centreY = gScreenView.centreZ = 0.0f;
  gScreenView.ambient = 1.0f;
  gScreenView.lightRed = gScreenView.lightGreen = gScreenView.lightBlue = 1.0f;
  SetModelTexturePack("mdl\\3dtex.dat");
  Mode3DSetStates2D();
  WriteLog("-------------------------->> 3Dmode Init orver <<--------------------------\n");
}

void Mode3DExit() {
  WriteLog("-------------------------->> 3Dmode Exit start <<--------------------------\n");
  if (gScreenView.depthBuffer) gScreenView.depthBuffer->Release();
  // Clearing the pointer makes a second Exit skip the release.
  gScreenView.depthBuffer = nullptr;
  if (gScreenView.camera) gScreenView.camera->Release();
  gScreenView.camera = nullptr;
  WriteLog("-------------------------->> 3Dmode Exit orver <<--------------------------\n");
}

// Leaves the light values in gScreenView untouched, unlike the two setters below.
void Mode3DSetDefaultLight(bool flag) { ApplyLight0(1.0f, 1.0f, 1.0f, 1.0f, flag); }

void Mode3DSetLight(f32 red, f32 green, f32 blue, f32 ambient, bool flag) {
  gScreenView.lightRed = red;
  gScreenView.lightGreen = green;
  gScreenView.lightBlue = blue;
  gScreenView.ambient = ambient;
  ApplyLight0(red, green, blue, ambient, flag);
}

// gScreenView keeps the unscaled values and only the device gets the scaled ones. Red 0.8 at
// factor 0.5 stores 0.8 and lights with 0.4, so repeated fades from the stored values do not add
// up.
void Mode3DSetLightScaled(f32 red, f32 green, f32 blue, f32 ambient, f32 factor, bool flag) {
  gScreenView.lightRed = red;
  gScreenView.lightGreen = green;
  gScreenView.lightBlue = blue;
  gScreenView.ambient = ambient;
  ApplyLight0(red * factor, green * factor, blue * factor, ambient * factor, flag);
}

void Mode3DSetFog(i32 red, i32 green, i32 blue, f32 factor, f32 start, f32 end) {
  SetFog(start, end, Mode3DColour(red, green, blue, factor));
}

void Mode3DClear(i32 red, i32 green, i32 blue, f32 factor) { ClearTarget(Mode3DColour(red, green, blue, factor)); }

void Mode3DPresentRect(i32* left, i32* top, i32* right, i32* bottom) {
  // Both halves are measured from the screen's centre: a 532 wide view on 640 runs from 320 - 266
  // = 54 to 586. An odd view size loses one pixel to the integer division.
  i32 sw = gViewSize.screenWidth / 2, sh = gViewSize.screenHeight / 2;
  i32 vw = gViewSize.viewWidth / 2, vh = gViewSize.viewHeight / 2;
  *left = sw - vw;
  *top = sh - vh;
  *right = sw + vw;
  *bottom = sh + vh;
}

void Mode3DPresent() {
  RECT destination;
  Mode3DPresentRect(&destination.left, &destination.top, &destination.right, &destination.bottom);
  // The source is the full 640 by 480 picture even when the view is narrower, so nothing is
  // cropped from it here.
  RECT source = {0, 0, 640, 480};
  PresentRect(&destination, &source);
}

void Mode3DSetStates2D() { Preset(false); }
void Mode3DSetStates3D() { Preset(true); }
