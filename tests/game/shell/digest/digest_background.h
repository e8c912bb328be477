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
inline auto DigestFieldsOf(const WireGridState*) {
  using R = WireGridState;
  return std::tuple{&R::turnAngle, &R::nodAngle, &R::lightRed, &R::lightGreen, &R::lightBlue, &R::ambient};
}

// The veil's scroll and the rings' spin run on across starts and only move pictures: left out.
inline auto DigestFieldsOf(const RingFade*) { return std::tuple{&RingFade::on, &RingFade::frames, &RingFade::alpha}; }

inline auto DigestFieldsOf(const CityFirePoint*) { return std::tuple{&CityFirePoint::burning}; }
inline auto DigestFieldsOf(const CitySmokePuff*) {
  using R = CitySmokePuff;
  return std::tuple{&R::x, &R::y, &R::z, &R::alpha, &R::red, &R::size, &R::picturePhase};
}
inline auto DigestFieldsOf(const CityFlame*) {
  using R = CityFlame;
  return std::tuple{&R::x, &R::y, &R::z, &R::alpha, &R::size, &R::age};
}
inline auto DigestFieldsOf(const Background60Burst*) {
  using R = Background60Burst;
  return std::tuple{&R::x, &R::y, &R::z, &R::alpha, &R::size, &R::age};
}
inline auto DigestFieldsOf(const Background60Impact*) {
  using R = Background60Impact;
  return std::tuple{&R::x, &R::y, &R::z, &R::alpha, &R::size, &R::age, &R::scale};
}
inline auto DigestFieldsOf(const Background65Ring*) {
  using R = Background65Ring;
  return std::tuple{&R::alpha, &R::growth, &R::age};
}
inline auto DigestFieldsOf(const Background70Debris*) {
  using R = Background70Debris;
  return std::tuple{&R::x, &R::y, &R::z, &R::rotationX, &R::rotationY, &R::rotationZ};
}
inline auto DigestFieldsOf(const StaffRollPiece*) { return std::tuple{&StaffRollPiece::y}; }
inline auto DigestFieldsOf(const Background81Feather*) {
  using R = Background81Feather;
  return std::tuple{&R::position, &R::velocity, &R::spinX, &R::spinZ, &R::visible, &R::angleZ, &R::angleX};
}

// The cloud layers' angles, then each flake's position and velocity.
struct SnowField {
  template <typename R>
  void operator()(Digest& d, const R& s) const {
    Feed(d, s.cloudAngles);
    for (i32 i = 0; i < Background80FlakeCount; ++i) {
      Feed(d, s.flakePositions[i]);
      Feed(d, s.flakeVelocities[i]);
    }
  }
};

inline auto DigestFieldsOf(const BurningCityState*) {
  using R = BurningCityState;
  return std::tuple{&R::frameCounter, &R::orbitAngle, &R::eye, &R::viewDirection, U32ListField<&R::firePoints>{},
                    U32ListField<&R::smoke>{}, U32ListField<&R::flames>{}};
}
inline auto DigestFieldsOf(const Background10State*) {
  using R = Background10State;
  return std::tuple{&R::frameCounter, &R::cloudSpeed, &R::frontLight, &R::backScrollU, &R::backScrollV, &R::swayBase,
                    &R::frontScrollU, &R::lightRed,   &R::lightGreen, &R::lightBlue,   &R::ambient};
}
inline auto DigestFieldsOf(const Background15State*) {
  using R = Background15State;
  return std::tuple{&R::frameCounter, &R::skyU1, &R::skyV1, &R::skyU2, &R::skyV2, &R::barFade};
}
inline auto DigestFieldsOf(const Background20State*) {
  using R = Background20State;
  return std::tuple{&R::scrollSpeed, &R::snowSpeedFactor, &R::scrollPosition, &R::snowScroll,     &R::gustActive,
                    &R::gustTimer,   &R::windStrength,    &R::cameraPosition, &R::lookOffset};
}
inline auto DigestFieldsOf(const Background25State*) {
  using R = Background25State;
  return std::tuple{&R::BackgroundPhase, &R::scrollPosition, &R::snowScroll, &R::gustActive, &R::gustTimer,
                    &R::windStrength,    &R::weight100,      &R::weight200,  &R::weight300};
}
// Background 35's tornado scroll runs on across starts and stays out (see above).
inline auto Background30Fields(bool withTornado) {
  using R = Background30State;
  const auto tornado = [withTornado](Digest& d, const R& s) {
    if (withTornado) d.Value(s.tornadoScroll);
  };
  return std::tuple{&R::frameCounter, &R::orbitAngle, &R::skyAngle,    &R::windScroll,   tornado,
                    &R::speedFactor,  &R::tornadoAlpha, &R::eyePosition, &R::cameraHeight, &R::lookRise};
}
inline auto DigestFieldsOf(const Background40State*) {
  using R = Background40State;
  return std::tuple{&R::frameCounter, &R::rainOn,      &R::rainAlpha,      &R::rainCycle,  &R::underwater,
                    &R::diveCycle,    &R::rainScroll,  &R::cloudTurn,      &R::seaScroll,  &R::surfaceScroll,
                    &R::cameraPosition, &R::lookOffset, &R::lightColour,   &R::lightPower};
}
inline auto DigestFieldsOf(const Background48State*) {
  using R = Background48State;
  return std::tuple{&R::frameCounter, &R::rainScroll, &R::cloudTurn};
}
// The counter of both runs on across starts and stays out (see above); the rest is set afresh.
// Background 55's orbit swings by its counter, which nothing sets back: its eye only moves
// pictures and stays out with the counter.
inline auto Background50Fields(bool withEye) {
  using R = Background50State;
  const auto eye = [withEye](Digest& d, const R& s) {
    if (withEye) Feed(d, s.cameraPosition);
  };
  return std::tuple{&R::mode,   &R::orbitAngle, &R::flightSpeed, &R::seaScroll,  &R::skyAngle,
                    &R::eyeLag, &R::dimming,    eye,             &R::lookOffset, &R::wobble,
                    &R::lightLevel, &R::ringFade};
}
inline auto DigestFieldsOf(const Background59State*) {
  using R = Background59State;
  return std::tuple{&R::frameCounter, &R::eye};
}
inline auto DigestFieldsOf(const Background60State*) {
  using R = Background60State;
  return std::tuple{&R::frameCounter, &R::phaseCounter, &R::phase,      &R::orbitAngle, &R::cloudAngle,
                    &R::windScrollU,  &R::windScrollV,  &R::windSpeedU, &R::windSpeedV, &R::windAlpha,
                    &R::windPitch,    &R::windRoll,     &R::eye,        &R::lookOffset,
                    U32ListField<&R::firePoints>{},     U32ListField<&R::smoke>{},      U32ListField<&R::flames>{},
                    U32ListField<&R::shells>{},         U32ListField<&R::impacts>{},    U32ListField<&R::groundFlashes>{},
                    U32ListField<&R::skyFlashes>{},     U32ListField<&R::rings>{}};
}
inline auto DigestFieldsOf(const Background65State*) {
  using R = Background65State;
  return std::tuple{&R::frameCounter, &R::spawnCounter, &R::orbitAngle, &R::cloudSpin,
                    &R::windScroll,   &R::windScrollSpeed, &R::windAlpha, &R::eye,
                    &R::viewDirection, U32ListField<&R::rings>{}};
}
inline auto DigestFieldsOf(const Background70State*) {
  using R = Background70State;
  return std::tuple{&R::frameCount,  &R::phase, &R::orbitAngle, &R::cameraPosition, &R::lookOffset,
                    &R::scrollOffsets, U32ListField<&R::firePoints>{}, U32ListField<&R::smokePuffs>{},
                    U32ListField<&R::flames>{}, U32ListField<&R::debris>{}};
}
inline auto DigestFieldsOf(const Background75State*) {
  using R = Background75State;
  return std::tuple{&R::frameCount, &R::progress, SnowField{},  &R::whiteOut, &R::slowDim,
                    &R::endWhite,   &R::cutAlpha, &R::lastPieceAlpha, &R::blackOut, &R::cutSlide,
                    U32ListField<&R::rollPieces>{}};
}
inline auto DigestFieldsOf(const Background79State*) {
  using R = Background79State;
  return std::tuple{&R::frameCount, &R::orbitAngle, &R::cameraPosition, &R::lookOffset, U32ListField<&R::debris>{}};
}
inline auto DigestFieldsOf(const Background80State*) {
  using R = Background80State;
  return std::tuple{&R::frameCount, SnowField{}, &R::whiteOut, &R::slowDim};
}
// The rings' spin and the tunnel's scroll run on across stages: left out. So does the climb
// speed until the climb begins: Init keeps the last run's, and every way into 500 sets it.
inline auto DigestFieldsOf(const Background81State*) {
  using R = Background81State;
  const auto climb = [](Digest& d, const R& s) {
    if (s.phase == 500 || s.phase == 510) d.Value(s.climbSpeed);
  };
  const auto flakes = [](Digest& d, const R& s) {
    for (i32 i = 0; i < kBackground81Flakes; ++i) {
      Feed(d, s.snow.position[i]);
      Feed(d, s.snow.velocity[i]);
      Feed(d, s.snow.visible[i]);
    }
  };
  return std::tuple{&R::phase,      &R::phaseFrames, &R::nodFrames,    &R::terrainAngle,   &R::windScroll,
                    &R::spaceScroll, &R::cloudAngle, &R::cloudSkew,    climb,              &R::windAlpha,
                    &R::spaceAlpha, &R::snowVisible, &R::featherVisible, &R::spaceOn,      &R::ringFrames,
                    &R::ringFadeOn, &R::ringAlpha,   flakes,           &R::feathers,       &R::cameraPosition,
                    &R::viewDirection};
}
inline auto DigestFieldsOf(const Background85State*) {
  using R = Background85State;
  return std::tuple{&R::phaseFrames, &R::phase,     &R::cameraPitch, &R::cameraHeight, &R::sceneAngle,
                    &R::highCloudAngles, &R::whiteFade, &R::cutAlphas, &R::logoAlpha, U32ListField<&R::rollPieces>{}};
}

// One running module's state. A module that does not run keeps whatever its last run (or a
// command called while it was away) left, which no frame of this play depends on.
inline void DigestBackgroundModule(Digest& d, BackgroundNumber n) {
  switch (n) {
    case 0: Feed(d, gBackground00); break;
    case 5: Feed(d, gBackground05); break;
    case 9: Feed(d, gBackground09); break;
    case 10: Feed(d, gBackground10); break;
    case 15: Feed(d, gBackground15); break;
    case 20: Feed(d, gBackground20); break;
    case 25: Feed(d, gBackground25); break;
    case 30: FeedFields(d, gBackground30, Background30Fields(true)); break;
    case 35: FeedFields(d, gBackground35, Background30Fields(false)); break;
    case 40:
      Feed(d, gBackground40);
      // The movement tuning it swaps while the camera is under water.
      d.Value(gPlayState.moveSpeed);
      d.Value(gPlayState.dashStartSpeed);
      d.Value(gPlayState.dashSpeed);
      d.Value(gPlayState.friction);
      d.Value(gPlayState.heatCooling);
      break;
    case 48: Feed(d, gBackground48); break;
    case 50: FeedFields(d, gBackground50, Background50Fields(true)); break;
    case 55: FeedFields(d, gBackground55, Background50Fields(false)); break;
    case 59: Feed(d, gBackground59); break;
    case 60: Feed(d, gBackground60); break;
    case 65: Feed(d, gBackground65); break;
    case 68: Feed(d, gBackground68); break;
    case 69: Feed(d, gBackground69); break;
    case 70: Feed(d, gBackground70); break;
    case 75: Feed(d, gBackground75); break;
    case 79: Feed(d, gBackground79); break;
    case 80: Feed(d, gBackground80); break;
    case 81: Feed(d, gBackground81); break;
    case 85: Feed(d, gBackground85); break;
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
