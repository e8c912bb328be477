/*
 * Runs background 50's orbit round the tower by itself, without the flight, the sea or the
 * bridges. Its record is handed to the Background50 functions, which take camera, light and fog
 * from it, so Init also has to fill fields that are never stepped here, such as eyeLag. Update
 * places the camera and then moves wobble and angles on for the next frame; Draw shows the orbit
 * in pass 1 and at most the boss rings in any other.
 */
#include "game/background/background55.h"

#include "engine/model.h"
#include "engine/texture.h"
#include "game/shell/mode3d.h"

Background55State gBackground55;

namespace {

constexpr const char* kLogName = "Background55";
constexpr const char* kPack = "mdl\\bgMdl.dat";
constexpr u32 kFogByDepth = 0x20000000;
constexpr u32 kNoFog = 0x10000000;

void ReleaseAll(Background55State& s) {
  BackgroundRelease(s.city);
  BackgroundRelease(s.tower);
  BackgroundRelease(s.sky);
  BackgroundRelease(s.skyPicture);
  BackgroundRelease(s.lamp);
  BackgroundRelease(s.lampPicture);
  BackgroundRelease(s.lamp2);
  BackgroundRelease(s.lamp2Picture);
  RingFadeRelease(s.ringFade);
}

}  // namespace

void Background55StartRingFade() { RingFadeStart(gBackground55.ringFade); }
f32 Background55GetRingAlpha() { return RingFadeAlpha(gBackground55.ringFade); }
void Background55StepRingFade() { RingFadeStep(gBackground55.ringFade); }
void Background55DrawExtension() { RingFadeDrawExtension(gBackground55.ringFade); }
void Background55DrawBossRings() { RingFadeDrawBossRings(gBackground55.ringFade); }

void Background55SetBackStates() { Background50SetBackStatesOf(gBackground55, 2500.0f); }
void Background55SetFrontStates() { Background50SetFrontStatesOf(gBackground55); }
void Background55SetCamera(f32 farZ) { Background50SetCameraOf(gBackground55, farZ); }

void Background55Init() {
  BackgroundLogLine(kLogName, "Init start");
  Background55State& s = gBackground55;
  ReleaseAll(s);
  s.mode = 500;
  s.orbitAngle = 0.0f;
  s.flightSpeed = 0.0f;
  s.seaScroll = 0.0f;
  s.skyAngle = 0.0f;
  s.eyeLag = 0.0f;
  s.dimming = 0;
  // The first Update works out the position and the look's x and z from the angle, so it has to
  // run before the first Draw.
  s.cameraPosition = {0.0f, 0.0f, 0.0f};
  s.lookOffset = {0.0f, -12.0f, 0.0f};
  s.wobble = 0.0f;
  s.lightColour[0] = 0.85f;
  s.lightColour[1] = 0.85f;
  s.lightColour[2] = 0.85f;
  s.lightPower = 0.65f;
  // The level toward which background 50 dims; here it holds from the start.
  s.lightLevel = 0.4f;
  s.city = BackgroundDress(CreateModelFromXFile("mdl\\city.x", nullptr), kFogByDepth);
  s.tower = BackgroundDress(CreateModelFromXFile("mdl\\tower.x", nullptr), kFogByDepth);
  s.sky = BackgroundDressWith(CreateSphereModel(3000.0f, 3000.0f, 3000.0f, 100, 100, nullptr), s.skyPicture, kPack, "05_sky", kNoFog);
  s.lamp = BackgroundDressWith(CreateBillboardModel(256.0f, 256.0f, nullptr), s.lampPicture, kPack, "05_lamp", kFogByDepth);
  s.lamp2 = BackgroundDressWith(CreateBillboardModel(164.0f, 164.0f, nullptr), s.lamp2Picture, kPack, "05_lamp2", kFogByDepth);
  RingFadeInit(s.ringFade);
  BackgroundResetView(2);
  BackgroundLogLine(kLogName, "Init orver");
}

void Background55Exit() {
  BackgroundLogLine(kLogName, "Exit start");
  ReleaseAll(gBackground55);
  BackgroundLogLine(kLogName, "Exit orver");
}

void Background55Update() {
  Background55State& s = gBackground55;
  s.lookOffset.y = -12.0f;
  // Placed before wobble grows, so the first update after Init puts the eye at (1500, 1500, 0).
  Background50OrbitPlace(s);
  // Full after about 1000 frames and then constant. Growing from 0, it also hides whatever value
  // frameCounter carried over, since Init does not reset it.
  s.wobble += 0.001f;
  if (s.wobble > 1.0f) s.wobble = 1.0f;
  Background50Turn(s.orbitAngle, 0.0025f);
  Background50Turn(s.skyAngle, 0.001f);
  Background55StepRingFade();
  s.frameCounter += 1;
}

void Background55Draw(BackgroundPass pass) {
  Background55State& s = gBackground55;
  if (!s.sky) return;
  if (pass != 1) {
    Background55SetFrontStates();
    if (s.ringFade.on) Background55DrawBossRings();
    Background50EndPass(s);
    return;
  }
  Background55SetBackStates();
  Background55SetCamera(4000.0f);
  Background50SceneLight(s, false);
  Mode3DClear(150, 150, 140, Background50Brightness(s));
  Background50DrawOrbit(s);
  if (s.ringFade.on) Background55DrawExtension();
  // The orbit's lamps leave black fog switched on; this ends it for whatever is drawn next.
  Background50EndPass(s);
}
