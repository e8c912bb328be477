/*
 * Logs calls to five engine functions in one shared list and passes each on to the real function,
 * so a test sees the arguments while the game behaves as usual. The linker sends calls of a
 * wrapped symbol to its __wrap_ function, and __real_ reaches the original. The list grows until a
 * test clears it.
 */
#include "gun_calls.h"

#include "engine/matrix.h"

// Linked with the wrapping option for each of these symbols (the second list of the player
// tests in CMakeLists.txt).
extern "C" {
// The names embed the mangled C++ signature, so changing a wrapped function's parameters means
// renaming its pair here.
void __real__Z11LaserCreateiPK7Vector3fji(i32, const Vector3*, f32, u32, i32);
void __real__Z20SoundEffectPlayTimedii(i32, i32);
void* __real__Z21CreateTextureFromPackPKcS0_jPFvjE(const char*, const char*, u32, void (*)(u32));
f32 __real__Z14GetRandomFloatff(f32, f32);
i32 __real__Z12GetRandomIntii(i32, i32);

void __wrap__Z11LaserCreateiPK7Vector3fji(i32 type, const Vector3* pos, f32 angle, u32 owner, i32 side) {
  GunCall c;
  c.name = "laser";
  c.type = type;
  c.x = pos->x;
  c.y = pos->y;
  c.angle = angle;
  c.owner = owner;
  c.side = side;
  // Logged before the real call, so entries made inside it follow this one.
  GunCalls().push_back(c);
  __real__Z11LaserCreateiPK7Vector3fji(type, pos, angle, owner, side);
}
void __wrap__Z20SoundEffectPlayTimedii(i32 id, i32 frames) {
  GunCall c;
  c.name = "soundTimed";
  c.type = id;
  c.side = frames;
  GunCalls().push_back(c);
  __real__Z20SoundEffectPlayTimedii(id, frames);
}
void* __wrap__Z21CreateTextureFromPackPKcS0_jPFvjE(const char* pack, const char* entry, u32 alpha, void (*cb)(u32)) {
  GunCall c;
  c.name = "texture";
  // A std::string must not be built from null, so null is logged as empty.
  c.pack = pack ? pack : "";
  c.entry = entry ? entry : "";
  GunCalls().push_back(c);
  return __real__Z21CreateTextureFromPackPKcS0_jPFvjE(pack, entry, alpha, cb);
}
f32 __wrap__Z14GetRandomFloatff(f32 low, f32 high) {
  if (GunLogDraws()) {
    GunCall c;
    c.name = "float";
    c.low = low;
    c.high = high;
    GunCalls().push_back(c);
  }
  return __real__Z14GetRandomFloatff(low, high);
}
i32 __wrap__Z12GetRandomIntii(i32 low, i32 high) {
  if (GunLogDraws()) {
    GunCall c;
    c.name = "int";
    c.low = (f32)low;
    c.high = (f32)high;
    GunCalls().push_back(c);
  }
  return __real__Z12GetRandomIntii(low, high);
}
}

std::vector<GunCall>& GunCalls() {
  static std::vector<GunCall> calls;
  return calls;
}

std::vector<GunCall> GunCallsNamed(const std::string& name) {
  std::vector<GunCall> out;
  for (const GunCall& c : GunCalls())
    if (c.name == name) out.push_back(c);
  return out;
}

// Off at first; tests switch it through the reference, and it stays set until changed back.
bool& GunLogDraws() {
  static bool on = false;
  return on;
}
