/*
 * Stands between the code under test and the game services: each __wrap_ function notes the
 * request, then hands the same arguments to its __real_ partner. A refused creation stops at the
 * note and answers -1, and scripted random answers are used up before the generator is asked. The
 * wrappers share BossCalls::current; while it is null nothing is recorded or changed and the calls
 * go straight through.
 */
#include "tests/game/boss/boss_calls.h"

#include <cstdarg>
#include <cstdio>

#include "engine/matrix.h"

BossCalls* BossCalls::current = nullptr;

namespace {

std::string Text(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Text(const char* format, ...) {
  // vsnprintf keeps within the buffer and ends the text, so an entry longer than 255 characters is
  // cut short.
  char buf[256];
  va_list args;
  va_start(args, format);
  vsnprintf(buf, sizeof buf, format, args);
  va_end(args);
  return buf;
}

void Record(const std::string& s) {
  if (BossCalls::current) BossCalls::current->calls.push_back(s);
}

// Draws the services make inside themselves are theirs: they go straight to the generator,
// unscripted and unrecorded, so the lists hold the boss code's own draws in its order.
int g_insideService = 0;
// A count and not a flag, so that when one guarded service calls another, the inner return does
// not end the outer one's guard.
struct InsideService {
  InsideService() { ++g_insideService; }
  ~InsideService() { --g_insideService; }
};

}  // namespace

extern "C" {
// The names carry the C++ mangled parameter types (i for i32, f for f32, j for u32), and extern
// "C" keeps them from being mangled again. A changed parameter type in a service changes its
// symbol, so both declarations here must follow.
i32 __real__Z12EffectCreateiPK7Vector3fii(i32, const Vector3*, f32, i32, i32);
void __real__Z14ParticleCreateiiiiPK7Vector3f(i32, i32, i32, i32, const Vector3*, f32);
i32 __real__Z10BeamCreateiPK7Vector3fjii(i32, const Vector3*, f32, u32, i32, i32);
void __real__Z7BlurSetiijf(i32, i32, u32, f32);
void __real__Z7SlowSeti(i32);
void __real__Z15SoundEffectPlayi(i32);
void __real__Z20SoundEffectPlayTimedii(i32, i32);
void __real__Z10BgmRequestib(i32, bool);
i32 __real__Z12GetRandomIntii(i32, i32);
f32 __real__Z14GetRandomFloatff(f32, f32);

i32 __wrap__Z12EffectCreateiPK7Vector3fii(i32 type, const Vector3* p, f32 angle, i32 source, i32 age) {
  if (BossCalls::current && BossCalls::current->refuseEffects) {
    Record(Text("effect %d -> -1", type));
    return -1;
  }
  Record(Text("effect %d", type));
  // Declared after the refusal check and alive until the real call has returned, so it covers the
  // draws made during creation.
  InsideService inside;
  return __real__Z12EffectCreateiPK7Vector3fii(type, p, angle, source, age);
}
void __wrap__Z14ParticleCreateiiiiPK7Vector3f(i32 age, i32 count, i32 source, i32 type, const Vector3* p, f32 angle) {
  Record(Text("particle %d n%d s%d", type, count, source));
  InsideService inside;
  __real__Z14ParticleCreateiiiiPK7Vector3f(age, count, source, type, p, angle);
}
i32 __wrap__Z10BeamCreateiPK7Vector3fjii(i32 type, const Vector3* p, f32 angle, u32 owner, i32 age, i32 side) {
  if (BossCalls::current && BossCalls::current->refuseBeams) {
    Record(Text("beam %d -> -1", type));
    return -1;
  }
  Record(Text("beam %d", type));
  InsideService inside;
  return __real__Z10BeamCreateiPK7Vector3fjii(type, p, angle, owner, age, side);
}
void __wrap__Z7BlurSetiijf(i32 frames, i32 alpha, u32 mode, f32 level) {
  Record(Text("blur %d %d %u %g", frames, alpha, mode, level));
  InsideService inside;
  __real__Z7BlurSetiijf(frames, alpha, mode, level);
}
void __wrap__Z7SlowSeti(i32 frames) {
  Record(Text("slow %d", frames));
  __real__Z7SlowSeti(frames);
}
void __wrap__Z15SoundEffectPlayi(i32 id) {
  Record(Text("sound %d", id));
  __real__Z15SoundEffectPlayi(id);
}
void __wrap__Z20SoundEffectPlayTimedii(i32 id, i32 frames) {
  Record(Text("sound %d timed %d", id, frames));
  __real__Z20SoundEffectPlayTimedii(id, frames);
}
void __wrap__Z10BgmRequestib(i32 track, bool restart) {
  Record(Text("bgm %d %d", track, restart ? 1 : 0));
  __real__Z10BgmRequestib(track, restart);
}
i32 __wrap__Z12GetRandomIntii(i32 lo, i32 hi) {
  BossCalls* c = g_insideService ? nullptr : BossCalls::current;
  if (c) c->draws.push_back(Text("i(%d,%d)", lo, hi));
  // The request is logged above even when a script answers it. The scripted value is returned as
  // it stands, not fitted to lo and hi, and the generator does not advance.
  if (c && !c->scriptedInts.empty()) {
    const i32 v = c->scriptedInts.front();
    c->scriptedInts.pop_front();
    return v;
  }
  return __real__Z12GetRandomIntii(lo, hi);
}
f32 __wrap__Z14GetRandomFloatff(f32 lo, f32 hi) {
  // Null both inside a guarded service and with no recorder installed, so one test covers the two
  // cases. Floats have their own queue: scripting only integers leaves these draws to the
  // generator.
  BossCalls* c = g_insideService ? nullptr : BossCalls::current;
  if (c) c->draws.push_back(Text("f(%g,%g)", lo, hi));
  if (c && !c->scriptedFloats.empty()) {
    const f32 v = c->scriptedFloats.front();
    c->scriptedFloats.pop_front();
    return v;
  }
  return __real__Z14GetRandomFloatff(lo, hi);
}
}
