// Records what the guns call beyond the player recorder: lasers, timed sounds, the pictures
// asked of the packs and, while logging is on, every random draw with its range (the effect
// services' own draws among them). Each call is passed on to the real service.
#pragma once
#include <string>
#include <vector>

#include "engine/types.h"
#include "tests/support/call_recorder.h"

using GunCall = ServiceCallRecord;

// Records from before the first test on.
inline CallRecorder gGunCalls(Kinds({CallKind::Laser, CallKind::SoundTimed, CallKind::Texture}), true);

inline std::vector<GunCall>& GunCalls() { return gGunCalls.records; }
inline std::vector<GunCall> GunCallsNamed(const std::string& name) { return gGunCalls.Named(name); }
// Random draws are logged only while this is on.
inline void GunLogDraws(bool on) {
  gGunCalls.asks.set((size_t)CallKind::Draw, on);
  gGunCalls.serviceDraws = true;
}
