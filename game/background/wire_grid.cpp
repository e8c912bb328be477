/*
 * Draws a slowly turning box of grid pictures seen from its centre, then the same box again as an
 * additive glow. Init builds one wall and one floor for each layer, Update advances the angles and
 * sets the glow's alpha, and Draw places those few models repeatedly to form the six sides. The
 * state passed in holds everything that changes, while the kind picks the grid picture, the glow
 * strength and the dimming.
 */
#include "game/background/wire_grid.h"

#include <cmath>

#include "engine/matrix.h"
#include "engine/model.h"
#include "engine/random.h"
#include "engine/render_state.h"
#include "engine/texture.h"
#include "game/shell/mode3d.h"

namespace {

constexpr f32 kPi = 3.1415927f;
constexpr f32 kTwoPi = 6.2831855f;
constexpr f32 kHalfPi = 1.5707964f;

// Wraps only past the upper end, which is enough for the small positive steps used here; a
// negative step would run on unwrapped.
void AdvanceAngle(f32& angle, f32 step) {
  angle += step;
  if (angle > kPi) angle -= kTwoPi;
}

void ReleaseAll(WireGridState& s) {
  BackgroundRelease(s.gridPicture);
  BackgroundRelease(s.glowPicture);
  BackgroundRelease(s.normalWall);
  BackgroundRelease(s.normalFloor);
  BackgroundRelease(s.glowWall);
  BackgroundRelease(s.glowFloor);
}

void DrawSet(Model* wall, Model* floor, f32 turn) {
  // Each wall is pushed 300 units out along its own angle and turned by it, so the 600-unit walls
  // meet at the corners: at turn 0 they stand at z 300, x 300, x -300 and z -300.
  const f32 angles[4] = {turn, turn + kHalfPi, turn - kHalfPi, turn + kPi};
  for (f32 a : angles) {
    wall->ResetTransform();
    wall->RotateY((i32)RadianToAngle(a));
    wall->SetPosition(300.0f * std::sin(a), 0.0f, 300.0f * std::cos(a));
    wall->UpdateTransform(0);
    wall->Draw();
  }
  for (f32 y : {300.0f, -300.0f}) {
    floor->ResetTransform();
    floor->RotateY((i32)RadianToAngle(turn));
    floor->SetPosition(0.0f, y, 0.0f);
    floor->UpdateTransform(0);
    floor->Draw();
  }
}

}  // namespace

void WireGridInit(WireGridState& s, const WireGridKind& kind) {
  BackgroundLogLine(kind.logName, "Init start");
  // A second start without a stop in between must not leak what the first one made.
  ReleaseAll(s);
  s.turnAngle = 0.0f;
  s.nodAngle = 0.0f;
  s.gridPicture = CreateTextureFromPack("mdl\\bgMdl.dat", kind.gridPictureName, 0, nullptr);
  s.normalWall = CreatePlaneModel(600.0f, 600.0f, 10, 20, 20.0f, nullptr);
  s.normalWall->SetTexture(0, s.gridPicture, -1, -1);
  s.normalFloor = CreateFloorModel(600.0f, 600.0f, 10, 20, 20.0f, nullptr);
  s.normalFloor->SetTexture(0, s.gridPicture, -1, -1);
  s.glowPicture = CreateTextureFromPack("mdl\\bgMdl.dat", "00_wireB", 0, nullptr);
  s.glowWall = CreatePlaneModel(600.0f, 600.0f, 10, 20, 20.0f, nullptr);
  s.glowWall->SetTexture(0, s.glowPicture, -1, -1);
  s.glowFloor = CreateFloorModel(600.0f, 600.0f, 10, 20, 20.0f, nullptr);
  s.glowFloor->SetTexture(0, s.glowPicture, -1, -1);
  s.lightRed = s.lightGreen = s.lightBlue = 1.0f;
  s.ambient = 1.0f;
  BackgroundResetView(2);
  BackgroundLogLine(kind.logName, "Init orver");
}

void WireGridExit(WireGridState& s, const WireGridKind& kind) {
  BackgroundLogLine(kind.logName, "Exit start");
  ReleaseAll(s);
  BackgroundLogLine(kind.logName, "Exit orver");
}

void WireGridUpdate(WireGridState& s, const WireGridKind& kind) {
  AdvanceAngle(s.turnAngle, 0.0025f);
  AdvanceAngle(s.nodAngle, 0.005f);
  AdvanceAngle(s.pulsePhase, 0.05f);
  // Sine plus one runs from 0 to 2, so a factor of 0.5 gives an alpha from 0 to 1, and a factor of
  // 0 keeps it at 0.
  const f32 alpha = (std::sin(s.pulsePhase) + 1.0f) * kind.glowFactor;
  if (s.glowWall) s.glowWall->SetColor(alpha, 1.0f, 1.0f, 1.0f, -1);
  if (s.glowFloor) s.glowFloor->SetColor(alpha, 1.0f, 1.0f, 1.0f, -1);
}

void WireGridSetCamera(const WireGridState& s) {
  const Vector3 eye = {0.0f, 0.0f, 0.0f};
  // The target sits 10 ahead and swings 5 up and down, so the view tilts by at most atan(0.5),
  // about 27 degrees.
  const Vector3 target = {0.0f, 5.0f * std::sin(s.nodAngle), 10.0f};
  BackgroundSetCameraView(30.0f, 2000.0f, &eye, &target);
}

void WireGridDraw(WireGridState& s, const WireGridKind& kind, BackgroundPass pass) {
  if (pass != 1 || !s.normalWall) return;
  BackgroundAlphaStates();
  BackgroundDepthStates(1, 1, 0);
  if (kind.dimsWithSlow)
    Mode3DSetLightScaled(s.lightRed, s.lightGreen, s.lightBlue, s.ambient, BackgroundSlowFactor(), false);
  else
    Mode3DSetLight(s.lightRed, s.lightGreen, s.lightBlue, s.ambient, false);
  WireGridSetCamera(s);
  SetBlendMode(BLEND_NORMAL);
  DrawSet(s.normalWall, s.normalFloor, s.turnAngle);
  SetBlendMode(BLEND_ADD);
  DrawSet(s.glowWall, s.glowFloor, s.turnAngle);
}
