// The backgrounds and the screen view part of the play digest, with the random generator's
// state (the backgrounds draw from it, and every module's draws must come in the same order).
#pragma once
#include "engine/random.h"
#include "game/background/background.h"
#include "game/background/background00.h"
#include "game/background/background05.h"
#include "game/background/background09.h"
#include "game/background/background10.h"
#include "game/background/background15.h"
#include "game/background/background20.h"
#include "game/background/background25.h"
#include "game/background/background30.h"
#include "game/background/background35.h"
#include "game/background/background40.h"
#include "game/background/background48.h"
#include "game/background/background50.h"
#include "game/background/background55.h"
#include "game/background/background59.h"
#include "game/background/background60.h"
#include "game/background/background65.h"
#include "game/background/background68.h"
#include "game/background/background69.h"
#include "game/background/background70.h"
#include "game/background/background75.h"
#include "game/background/background79.h"
#include "game/background/background80.h"
#include "game/background/background81.h"
#include "game/background/background85.h"
#include "game/shell/game_scene.h"
#include "game/shell/mode3d.h"
#include "tests/game/shell/digest/digest.h"

// Values that a module keeps from its last run (the boxes' pulse, background 50's counter, the
// sway of background 25, the tornado scroll of background 35) stay out: they only move pictures,
// and a playback need not follow the same runs before it. So do background 20's silhouettes: its
// Init draws them before the stage's seed.
inline void DigestWireGrid(Digest& d, const WireGridState& s) {
  d.Value(s.turnAngle);
  d.Value(s.nodAngle);
  d.Value(s.lightRed);
  d.Value(s.lightGreen);
  d.Value(s.lightBlue);
  d.Value(s.ambient);
}

// The veil's scroll and the rings' spin run on across starts and only move pictures: left out.
inline void DigestRingFade(Digest& d, const RingFade& f) {
  d.Value(f.on);
  d.Value(f.frames);
  d.Value(f.alpha);
}

inline void DigestCityFires(Digest& d, const std::vector<CityFirePoint>& points, const std::vector<CitySmokePuff>& smoke,
                            const std::vector<CityFlame>& flames) {
  d.Value((u32)points.size());
  for (const CityFirePoint& p : points) d.Value(p.burning);
  d.Value((u32)smoke.size());
  for (const CitySmokePuff& p : smoke) {
    d.Value(p.x);
    d.Value(p.y);
    d.Value(p.z);
    d.Value(p.alpha);
    d.Value(p.red);
    d.Value(p.size);
    d.Value(p.picturePhase);
  }
  d.Value((u32)flames.size());
  for (const CityFlame& f : flames) {
    d.Value(f.x);
    d.Value(f.y);
    d.Value(f.z);
    d.Value(f.alpha);
    d.Value(f.size);
    d.Value(f.age);
  }
}

inline void DigestBursts(Digest& d, const std::vector<Background60Burst>& list) {
  d.Value((u32)list.size());
  for (const Background60Burst& b : list) {
    d.Value(b.x);
    d.Value(b.y);
    d.Value(b.z);
    d.Value(b.alpha);
    d.Value(b.size);
    d.Value(b.age);
  }
}

inline void DigestDebris(Digest& d, const std::vector<Background70Debris>& list) {
  d.Value((u32)list.size());
  for (const Background70Debris& b : list) {
    d.Value(b.x);
    d.Value(b.y);
    d.Value(b.z);
    d.Value(b.rotationX);
    d.Value(b.rotationY);
    d.Value(b.rotationZ);
  }
}

inline void DigestSnow(Digest& d, const f32 cloudAngles[Background80CloudLayers],
                       const Vector3 positions[Background80FlakeCount], const Vector3 velocities[Background80FlakeCount]) {
  for (i32 k = 0; k < Background80CloudLayers; ++k) d.Value(cloudAngles[k]);
  for (i32 i = 0; i < Background80FlakeCount; ++i) {
    DigestVector3(d, positions[i]);
    DigestVector3(d, velocities[i]);
  }
}

inline void DigestBurningCity(Digest& d, const BurningCityState& s) {
  d.Value(s.frameCounter);
  d.Value(s.orbitAngle);
  DigestVector3(d, s.eye);
  DigestVector3(d, s.viewDirection);
  DigestCityFires(d, s.firePoints, s.smoke, s.flames);
}

// One running module's state. A module that does not run keeps whatever its last run (or a
// command called while it was away) left, which no frame of this play depends on.
inline void DigestBackgroundModule(Digest& d, BackgroundNumber n) {
  switch (n) {
    case 0: DigestWireGrid(d, gBackground00); break;
    case 5: DigestWireGrid(d, gBackground05); break;
    case 9: DigestWireGrid(d, gBackground09); break;
    case 10: {
      const Background10State& s = gBackground10;
      d.Value(s.frameCounter);
      d.Value(s.cloudSpeed);
      d.Value(s.frontLight);
      d.Value(s.backScrollU);
      d.Value(s.backScrollV);
      d.Value(s.swayBase);
      d.Value(s.frontScrollU);
      d.Value(s.lightRed);
      d.Value(s.lightGreen);
      d.Value(s.lightBlue);
      d.Value(s.ambient);
      break;
    }
    case 15: {
      const Background15State& s = gBackground15;
      d.Value(s.frameCounter);
      d.Value(s.skyU1);
      d.Value(s.skyV1);
      d.Value(s.skyU2);
      d.Value(s.skyV2);
      d.Value(s.barFade);
      break;
    }
    case 20: {
      const Background20State& s = gBackground20;
      d.Value(s.scrollSpeed);
      d.Value(s.snowSpeedFactor);
      d.Value(s.scrollPosition);
      d.Value(s.snowScroll);
      d.Value(s.gustActive);
      d.Value(s.gustTimer);
      d.Value(s.windStrength);
      DigestVector3(d, s.cameraPosition);
      DigestVector3(d, s.lookOffset);
      break;
    }
    case 25: {
      const Background25State& s = gBackground25;
      d.Value(s.BackgroundPhase);
      d.Value(s.scrollPosition);
      d.Value(s.snowScroll);
      d.Value(s.gustActive);
      d.Value(s.gustTimer);
      d.Value(s.windStrength);
      d.Value(s.weight100);
      d.Value(s.weight200);
      d.Value(s.weight300);
      break;
    }
    case 30:
    case 35: {
      const Background30State& s = n == 30 ? gBackground30 : gBackground35;
      d.Value(s.frameCounter);
      d.Value(s.orbitAngle);
      d.Value(s.skyAngle);
      d.Value(s.windScroll);
      if (n == 30) d.Value(s.tornadoScroll);
      d.Value(s.speedFactor);
      d.Value(s.tornadoAlpha);
      DigestVector3(d, s.eyePosition);
      d.Value(s.cameraHeight);
      d.Value(s.lookRise);
      break;
    }
    case 40: {
      const Background40State& s = gBackground40;
      d.Value(s.frameCounter);
      d.Value(s.rainOn);
      d.Value(s.rainAlpha);
      d.Value(s.rainCycle);
      d.Value(s.underwater);
      d.Value(s.diveCycle);
      d.Value(s.rainScroll);
      d.Value(s.cloudTurn);
      d.Value(s.seaScroll);
      d.Value(s.surfaceScroll);
      DigestVector3(d, s.cameraPosition);
      DigestVector3(d, s.lookOffset);
      for (f32 c : s.lightColour) d.Value(c);
      d.Value(s.lightPower);
      // The movement tuning it swaps while the camera is under water.
      d.Value(gPlayState.moveSpeed);
      d.Value(gPlayState.dashStartSpeed);
      d.Value(gPlayState.dashSpeed);
      d.Value(gPlayState.friction);
      d.Value(gPlayState.heatCooling);
      break;
    }
    case 48:
      d.Value(gBackground48.frameCounter);
      d.Value(gBackground48.rainScroll);
      d.Value(gBackground48.cloudTurn);
      break;
    case 50:
    case 55: {
      // The counter of both runs on across starts and stays out (see above); the rest is set afresh.
      const Background50State& s = n == 50 ? gBackground50 : gBackground55;
      d.Value(s.mode);
      d.Value(s.orbitAngle);
      d.Value(s.flightSpeed);
      d.Value(s.seaScroll);
      d.Value(s.skyAngle);
      d.Value(s.eyeLag);
      d.Value(s.dimming);
      // Background 55's orbit swings by its counter, which nothing sets back: its eye only moves
      // pictures and stays out with the counter.
      if (n == 50) DigestVector3(d, s.cameraPosition);
      DigestVector3(d, s.lookOffset);
      d.Value(s.wobble);
      d.Value(s.lightLevel);
      DigestRingFade(d, s.ringFade);
      break;
    }
    case 59:
      d.Value(gBackground59.frameCounter);
      DigestVector3(d, gBackground59.eye);
      break;
    case 60: {
      const Background60State& s = gBackground60;
      d.Value(s.frameCounter);
      d.Value(s.phaseCounter);
      d.Value(s.phase);
      d.Value(s.orbitAngle);
      d.Value(s.cloudAngle);
      d.Value(s.windScrollU);
      d.Value(s.windScrollV);
      d.Value(s.windSpeedU);
      d.Value(s.windSpeedV);
      d.Value(s.windAlpha);
      d.Value(s.windPitch);
      d.Value(s.windRoll);
      DigestVector3(d, s.eye);
      DigestVector3(d, s.lookOffset);
      DigestCityFires(d, s.firePoints, s.smoke, s.flames);
      DigestBursts(d, s.shells);
      d.Value((u32)s.impacts.size());
      for (const Background60Impact& b : s.impacts) {
        d.Value(b.x);
        d.Value(b.y);
        d.Value(b.z);
        d.Value(b.alpha);
        d.Value(b.size);
        d.Value(b.age);
        d.Value(b.scale);
      }
      DigestBursts(d, s.groundFlashes);
      DigestBursts(d, s.skyFlashes);
      DigestBursts(d, s.rings);
      break;
    }
    case 65: {
      const Background65State& s = gBackground65;
      d.Value(s.frameCounter);
      d.Value(s.spawnCounter);
      d.Value(s.orbitAngle);
      d.Value(s.cloudSpin);
      d.Value(s.windScroll);
      d.Value(s.windScrollSpeed);
      d.Value(s.windAlpha);
      DigestVector3(d, s.eye);
      DigestVector3(d, s.viewDirection);
      d.Value((u32)s.rings.size());
      for (const Background65Ring& r : s.rings) {
        d.Value(r.alpha);
        d.Value(r.growth);
        d.Value(r.age);
      }
      break;
    }
    case 68: DigestBurningCity(d, gBackground68); break;
    case 69: DigestBurningCity(d, gBackground69); break;
    case 70: {
      const Background70State& s = gBackground70;
      d.Value(s.frameCount);
      d.Value(s.phase);
      d.Value(s.orbitAngle);
      DigestVector3(d, s.cameraPosition);
      DigestVector3(d, s.lookOffset);
      for (f32 o : s.scrollOffsets) d.Value(o);
      DigestCityFires(d, s.firePoints, s.smokePuffs, s.flames);
      DigestDebris(d, s.debris);
      break;
    }
    case 75: {
      const Background75State& s = gBackground75;
      d.Value(s.frameCount);
      d.Value(s.progress);
      DigestSnow(d, s.cloudAngles, s.flakePositions, s.flakeVelocities);
      d.Value(s.whiteOut);
      d.Value(s.slowDim);
      d.Value(s.endWhite);
      d.Value(s.cutAlpha);
      d.Value(s.lastPieceAlpha);
      d.Value(s.blackOut);
      d.Value(s.cutSlide);
      d.Value((u32)s.rollPieces.size());
      for (const StaffRollPiece& p : s.rollPieces) d.Value(p.y);
      break;
    }
    case 79: {
      const Background79State& s = gBackground79;
      d.Value(s.frameCount);
      d.Value(s.orbitAngle);
      DigestVector3(d, s.cameraPosition);
      DigestVector3(d, s.lookOffset);
      DigestDebris(d, s.debris);
      break;
    }
    case 80: {
      const Background80State& s = gBackground80;
      d.Value(s.frameCount);
      DigestSnow(d, s.cloudAngles, s.flakePositions, s.flakeVelocities);
      d.Value(s.whiteOut);
      d.Value(s.slowDim);
      break;
    }
    case 81: {
      // The rings' spin and the tunnel's scroll run on across stages: left out. So does the climb
      // speed until the climb begins: Init keeps the last run's, and every way into 500 sets it.
      const Background81State& s = gBackground81;
      d.Value(s.phase);
      d.Value(s.phaseFrames);
      d.Value(s.nodFrames);
      d.Value(s.terrainAngle);
      d.Value(s.windScroll);
      d.Value(s.spaceScroll);
      d.Value(s.cloudAngle);
      d.Value(s.cloudSkew);
      if (s.phase == 500 || s.phase == 510) d.Value(s.climbSpeed);
      d.Value(s.windAlpha);
      d.Value(s.spaceAlpha);
      d.Value(s.snowVisible);
      d.Value(s.featherVisible);
      d.Value(s.spaceOn);
      d.Value(s.ringFrames);
      d.Value(s.ringFadeOn);
      d.Value(s.ringAlpha);
      for (i32 i = 0; i < kBackground81Flakes; ++i) {
        DigestVector3(d, s.snow.position[i]);
        DigestVector3(d, s.snow.velocity[i]);
        d.Value(s.snow.visible[i]);
      }
      for (const Background81Feather& f : s.feathers) {
        DigestVector3(d, f.position);
        DigestVector3(d, f.velocity);
        d.Value(f.spinX);
        d.Value(f.spinZ);
        d.Value(f.visible);
        d.Value(f.angleZ);
        d.Value(f.angleX);
      }
      DigestVector3(d, s.cameraPosition);
      DigestVector3(d, s.viewDirection);
      break;
    }
    case 85: {
      const Background85State& s = gBackground85;
      d.Value(s.phaseFrames);
      d.Value(s.phase);
      d.Value(s.cameraPitch);
      d.Value(s.cameraHeight);
      d.Value(s.sceneAngle);
      for (f32 a : s.highCloudAngles) d.Value(a);
      d.Value(s.whiteFade);
      for (f32 a : s.cutAlphas) d.Value(a);
      d.Value(s.logoAlpha);
      d.Value((u32)s.rollPieces.size());
      for (const StaffRollPiece& p : s.rollPieces) d.Value(p.y);
      break;
    }
    default: break;
  }
}

inline void DigestBackgrounds(Digest& d) {
  d.Value(CrtRandState());
  d.Value(gScreenView.centreX);
  d.Value(gScreenView.centreY);
  d.Value(gScreenView.centreZ);
  d.Value(gScreenView.zoom);
  d.Value(gScreenView.followMode);
  for (BackgroundNumber n : ActiveBackgrounds) {
    d.Value(n);
    DigestBackgroundModule(d, n);
  }
}
