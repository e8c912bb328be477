// The wire-grid box that backgrounds 00, 05 and 09 share: the camera at the centre of a turning
// box of grid pictures, nodding up and down, with an additive copy whose glow pulses.
#pragma once
#include "engine/types.h"
#include "game/background/background.h"

class Model;
class Texture;

struct WireGridState {
  f32 turnAngle;
  f32 nodAngle;
  f32 pulsePhase;  // runs on across starts: only the program start zeroes it
  f32 lightRed, lightGreen, lightBlue, ambient;
  Texture* gridPicture;
  Texture* glowPicture;
  Model* normalWall;
  Model* normalFloor;
  Model* glowWall;
  Model* glowFloor;
};

// What sets the three modules apart.
struct WireGridKind {
  const char* logName;
  const char* gridPictureName;
  f32 glowFactor;      // 0.5, or 0 where the glow adds nothing
  bool dimsWithSlow;   // the light follows slow motion
};

void WireGridInit(WireGridState& s, const WireGridKind& kind);
void WireGridExit(WireGridState& s, const WireGridKind& kind);
void WireGridUpdate(WireGridState& s, const WireGridKind& kind);
void WireGridSetCamera(const WireGridState& s);
void WireGridDraw(WireGridState& s, const WireGridKind& kind, BackgroundPass pass);
