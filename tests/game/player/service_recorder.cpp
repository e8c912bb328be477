/*
 * Sits between the player code and nine services. Under the linker's wrap option a call to one of
 * them lands in its __wrap_ function, which copies the arguments into a ServiceCall, appends that
 * to the one shared list and then calls the __real_ symbol with the same arguments. The record
 * goes in before the real call, so the list follows the order of entry, not of return. Nothing
 * here empties the list; a test that wants only its own calls has to clear it first.
 */
#include "service_recorder.h"

#include "engine/matrix.h"

// Linked with the wrapping option for each of these symbols: the player code's calls arrive here.
extern "C" {
// These names are the mangled C++ symbols, and extern "C" keeps them from being mangled again. The
// linker matches text only, so a changed service parameter means a new symbol here and in the link
// options.
i32 __real__Z12EffectCreateiPK7Vector3fii(i32, const Vector3*, f32, i32, i32);
void __real__Z14ParticleCreateiiiiPK7Vector3f(i32, i32, i32, i32, const Vector3*, f32);
void __real__Z11SparkCreatePK7Vector3iiiiiifi(const Vector3*, i32, i32, i32, i32, i32, i32, f32, i32);
void __real__Z10MessageAddPK7Vector3ii(const Vector3*, i32, i32);
void __real__Z12ModelBlurAddiiP5Modelhffff(i32, i32, Model*, u8, f32, f32, f32, f32);
void __real__Z7BlurSetiijf(i32, i32, u32, f32);
void __real__Z7SlowSeti(i32);
void __real__Z10HitStopSeti(i32);
void __real__Z15SoundEffectPlayi(i32);

i32 __wrap__Z12EffectCreateiPK7Vector3fii(i32 type, const Vector3* pos, f32 angle, i32 source, i32 age) {
  ServiceCall c;
  c.name = "effect";
  c.type = type;
  c.x = pos->x;
  c.y = pos->y;
  c.angle = angle;
  // The cast keeps the bits, so a source of -1 is recorded as 4294967295.
  c.source = (u32)source;
  c.a = age;
  RecordedServiceCalls().push_back(c);
  return __real__Z12EffectCreateiPK7Vector3fii(type, pos, angle, source, age);
}
void __wrap__Z14ParticleCreateiiiiPK7Vector3f(i32 age, i32 count, i32 source, i32 type, const Vector3* pos, f32 angle) {
  ServiceCall c;
  c.name = "particle";
  c.type = type;
  c.x = pos->x;
  c.y = pos->y;
  c.angle = angle;
  c.source = (u32)source;
  // The age goes to a and the count to b, as in the effect record, where a is the age too.
  c.a = age;
  c.b = count;
  RecordedServiceCalls().push_back(c);
  __real__Z14ParticleCreateiiiiPK7Vector3f(age, count, source, type, pos, angle);
}
void __wrap__Z11SparkCreatePK7Vector3iiiiiifi(const Vector3* pos, i32 type, i32 r, i32 g, i32 b, i32 life, i32 count,
                                              f32 angle, i32 source) {
  ServiceCall c;
  c.name = "spark";
  c.type = type;
  c.x = pos->x;
  c.y = pos->y;
  c.angle = angle;
  c.source = (u32)source;
  c.a = r;
  c.b = g;
  c.c = b;
  // Two numbers share one field: life 20 and count 5 give 2005. They can be told apart only while
  // count stays from 0 to 99.
  c.level = (f32)(life * 100 + count);
  RecordedServiceCalls().push_back(c);
  __real__Z11SparkCreatePK7Vector3iiiiiifi(pos, type, r, g, b, life, count, angle, source);
}
void __wrap__Z10MessageAddPK7Vector3ii(const Vector3* pos, i32 kind, i32 id) {
  ServiceCall c;
  c.name = "message";
  c.type = kind;
  c.x = pos->x;
  c.y = pos->y;
  c.source = (u32)id;
  RecordedServiceCalls().push_back(c);
  __real__Z10MessageAddPK7Vector3ii(pos, kind, id);
}
void __wrap__Z12ModelBlurAddiiP5Modelhffff(i32 kind, i32 pass, Model* m, u8 flip, f32 x, f32 y, f32 z, f32 angle) {
  ServiceCall c;
  c.name = "modelBlur";
  c.type = kind;
  c.a = pass;
  c.model = m;
  c.flip = flip;
  c.x = x;
  c.y = y;
  // The z goes into level, as the record keeps only x and y of a position.
  c.level = z;
  c.angle = angle;
  RecordedServiceCalls().push_back(c);
  __real__Z12ModelBlurAddiiP5Modelhffff(kind, pass, m, flip, x, y, z, angle);
}
void __wrap__Z7BlurSetiijf(i32 frames, i32 alpha, u32 blend, f32 level) {
  ServiceCall c;
  c.name = "blur";
  // The duration stands in type, here and for slow and hitStop.
  c.type = frames;
  c.a = alpha;
  c.b = (i32)blend;
  c.level = level;
  RecordedServiceCalls().push_back(c);
  __real__Z7BlurSetiijf(frames, alpha, blend, level);
}
void __wrap__Z7SlowSeti(i32 frames) {
  ServiceCall c;
  c.name = "slow";
  c.type = frames;
  RecordedServiceCalls().push_back(c);
  __real__Z7SlowSeti(frames);
}
void __wrap__Z10HitStopSeti(i32 frames) {
  ServiceCall c;
  c.name = "hitStop";
  c.type = frames;
  RecordedServiceCalls().push_back(c);
  __real__Z10HitStopSeti(frames);
}
void __wrap__Z15SoundEffectPlayi(i32 id) {
  ServiceCall c;
  c.name = "sound";
  c.type = id;
  RecordedServiceCalls().push_back(c);
  __real__Z15SoundEffectPlayi(id);
}
}

std::vector<ServiceCall>& RecordedServiceCalls() {
  // Built on the first call, so it exists even for a service called from another file's static
  // initialiser.
  static std::vector<ServiceCall> calls;
  return calls;
}

std::vector<ServiceCall> ServiceCallsNamed(const std::string& name) {
  // Copies, so the result stays valid when the shared list grows or is cleared.
  std::vector<ServiceCall> out;
  for (const ServiceCall& c : RecordedServiceCalls())
    if (c.name == name) out.push_back(c);
  return out;
}

std::vector<std::string> ServiceCallNames() {
  std::vector<std::string> out;
  for (const ServiceCall& c : RecordedServiceCalls()) out.push_back(c.name);
  return out;
}
