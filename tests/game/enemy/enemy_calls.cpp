/*
 * Stands between the enemy code and the services it calls, using the linker's symbol wrapping: a
 * call to a service arrives at its __wrap_ function, and __real_ names the service itself. A
 * wrapper writes one line of text to the current EnemyCalls, then passes the call on. The random
 * wrappers can also answer from a script instead of the generator. A guard object marks the time
 * spent inside certain services, so that their own random draws stay out of the record and leave
 * the script untouched.
 */
#include "tests/game/enemy/enemy_calls.h"

#include <cstdarg>
#include <cstdio>

#include "engine/matrix.h"
#include "game/effect/smoke.h"

// While this is null the wrappers only forward, with nothing recorded or scripted.
EnemyCalls* EnemyCalls::current = nullptr;

namespace {

// Declared apart from its body to carry the attribute, which lets the compiler check arguments
// against the format.
std::string Text(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Text(const char* format, ...) {
  // Longer text is cut to 255 characters.
  char buf[256];
  va_list args;
  va_start(args, format);
  vsnprintf(buf, sizeof buf, format, args);
  va_end(args);
  return buf;
}

void Record(const std::string& s) {
  if (EnemyCalls::current) EnemyCalls::current->calls.push_back(s);
}

}  // namespace

extern "C" {
// The names spell out the C++ parameter types, so changing a service's signature changes its
// symbol. The declaration, the wrapper and the link option must then change with it.
i32 __real__Z12EffectCreateiPK7Vector3fii(i32, const Vector3*, f32, i32, i32);
i32 __real__Z11SmokeCreatePK7Vector3ifii(const Vector3*, i32, f32, i32, i32);
void __real__Z11SparkCreatePK7Vector3iiiiiifi(const Vector3*, i32, i32, i32, i32, i32, i32, f32, i32);
void __real__Z14ParticleCreateiiiiPK7Vector3f(i32, i32, i32, i32, const Vector3*, f32);
void __real__Z7BlurSetiijf(i32, i32, u32, f32);
void __real__Z7SlowSeti(i32);
void __real__Z15SoundEffectPlayi(i32);
void __real__Z21StageScript8CameraSeti(i32);
i32 __real__Z12GetRandomIntii(i32, i32);
f32 __real__Z14GetRandomFloatff(f32, f32);

// Draws the services make inside themselves are theirs: they go straight to the generator,
// unscripted and unrecorded, so the lists hold the enemy code's own draws in its order.
namespace {
// A count rather than a flag, so a service called from within another does not end the outer one's
// marking when it returns.
int g_insideService = 0;
struct InsideService {
  InsideService() { ++g_insideService; }
  ~InsideService() { --g_insideService; }
};
}  // namespace

i32 __wrap__Z12EffectCreateiPK7Vector3fii(i32 type, const Vector3* p, f32 angle, i32 source, i32 age) {
  // Recorded before the service runs, so whatever it calls in turn is listed after it.
  Record(Text("effect %d @%g,%g a%g s%d age%d", type, p->x, p->y, angle, source, age));
  InsideService inside;
  return __real__Z12EffectCreateiPK7Vector3fii(type, p, angle, source, age);
}
i32 __wrap__Z11SmokeCreatePK7Vector3ifii(const Vector3* p, i32 type, f32 angle, i32 source, i32 age) {
  Record(Text("smoke %d @%g,%g a%g s%d age%d", type, p->x, p->y, angle, source, age));
  // The refused request has already been recorded, so a test can still see that it was made.
  if (EnemyCalls::current && EnemyCalls::current->smokeRefused) return -1;
  i32 made;
  {
    InsideService inside;
    made = __real__Z11SmokeCreatePK7Vector3ifii(p, type, angle, source, age);
  }
  if (made >= 0 || !EnemyCalls::current || !EnemyCalls::current->smokePool) return made;
  SmokeRecord s{};
  s.type = type;
  s.age = age;
  s.sourceId = source;
  s.position = *p;
  s.scale = type == 301 ? 0.5f : 1.0f;
  s.alpha = 1.0f;
  s.tone = 1.0f;
  s.angle = angle;
  SmokeList.push_back(s);
  return (i32)SmokeList.size() - 1;
}
void __wrap__Z11SparkCreatePK7Vector3iiiiiifi(const Vector3* p, i32 type, i32 r, i32 g, i32 b, i32 life, i32 count,
                                              f32 angle, i32 source) {
  Record(Text("spark %d @%g,%g rgb%d/%d/%d life%d n%d a%g s%d", type, p->x, p->y, r, g, b, life, count, angle, source));
  InsideService inside;
  __real__Z11SparkCreatePK7Vector3iiiiiifi(p, type, r, g, b, life, count, angle, source);
}
void __wrap__Z14ParticleCreateiiiiPK7Vector3f(i32 age, i32 count, i32 source, i32 type, const Vector3* p, f32 angle) {
  // The type comes first in the text, unlike in the call, so Starting can pick out one particle
  // type.
  Record(Text("particle %d @%g,%g n%d a%g s%d age%d", type, p->x, p->y, count, angle, source, age));
  InsideService inside;
  __real__Z14ParticleCreateiiiiPK7Vector3f(age, count, source, type, p, angle);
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
void __wrap__Z21StageScript8CameraSeti(i32 mode) {
  Record(Text("camera %d", mode));
  __real__Z21StageScript8CameraSeti(mode);
}
i32 __wrap__Z12GetRandomIntii(i32 lo, i32 hi) {
  // Null inside a service, which turns off both the recording and the script for this draw.
  EnemyCalls* c = g_insideService ? nullptr : EnemyCalls::current;
  if (c) c->draws.push_back(Text("i(%d,%d)", lo, hi));
  // A scripted answer is returned without a range check and without advancing the generator. The
  // draw has been recorded either way.
  if (c && !c->scriptedInts.empty()) {
    const i32 v = c->scriptedInts.front();
    c->scriptedInts.pop_front();
    return v;
  }
  return __real__Z12GetRandomIntii(lo, hi);
}
f32 __wrap__Z14GetRandomFloatff(f32 lo, f32 hi) {
  EnemyCalls* c = g_insideService ? nullptr : EnemyCalls::current;
  if (c) c->draws.push_back(Text("f(%g,%g)", lo, hi));
  if (c && !c->scriptedFloats.empty()) {
    const f32 v = c->scriptedFloats.front();
    c->scriptedFloats.pop_front();
    return v;
  }
  return __real__Z14GetRandomFloatff(lo, hi);
}
}
