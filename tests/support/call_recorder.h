// What the code under test asked of its neighbours, in call order. A test program's link puts
// the recorder in front of the services it names (the lists of CMakeLists.txt); the real service
// still runs behind it unless a test refuses the call or scripts the answer. Each recorder keeps
// the kinds of call its test asks for, as text ("effect 62 @1,2 a0.5 s11 age0") and as a record.
#pragma once
#include <bitset>
#include <deque>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/types.h"

class Model;

enum class CallKind : u32 {
  Effect, Smoke, Spark, Particle, Flash, Beam, Laser, Blur, Slow, HitStop, Sound, SoundTimed, Bgm, Camera,
  Texture, ModelBlur, Message, BeamBreak, MissileHit, FlashHitEnemy, FlashHitPlayer, LaserHit, Draw,
  Count
};
using CallKinds = std::bitset<(size_t)CallKind::Count>;

inline CallKinds Kinds(std::initializer_list<CallKind> list) {
  CallKinds k;
  for (CallKind c : list) k.set((size_t)c);
  return k;
}
// The hit reactions and the floating words, which only the hit tests ask for.
inline const CallKinds kHitCalls = Kinds({CallKind::Message, CallKind::BeamBreak, CallKind::MissileHit,
                                          CallKind::FlashHitEnemy, CallKind::FlashHitPlayer, CallKind::LaserHit});

// One call with its arguments; which fields a kind fills is said beside each.
struct ServiceCallRecord {
  std::string name;  // "effect", "particle", "spark", "message", "modelBlur", "blur", "slow", "hitStop",
                     // "sound", "laser", "soundTimed", "texture", "float", "int", ...
  i32 type = 0;      // effect, particle, spark and laser type; message kind; sound id; blur, slow, hit stop frames
  f32 x = 0.0f, y = 0.0f;
  f32 angle = 0.0f;
  i32 a = 0, b = 0, c = 0;  // blur alpha and blend; spark colour; effect and particle age, particle count
  f32 level = 0.0f;         // blur start level; after-image depth; spark life * 100 + count
  u32 source = 0;           // effect, particle and spark source; message enemy
  Model* model = nullptr;   // after-image model
  u8 flip = 0;
  u32 owner = 0;                // laser owner
  i32 side = 0;                 // laser side; timed sound frames
  f32 low = 0.0f, high = 0.0f;  // the range of a random draw
  std::string pack, entry;      // a picture asked of a pack
};

struct CallRecorder {
  std::vector<std::string> calls;     // the calls as text, e.g. "effect 62 @1,2 a0.5 s11 age0"
  std::vector<ServiceCallRecord> records;  // the same calls (and the draws) as records
  std::vector<std::string> draws;     // the random draws, "f(-3.14159,3.14159)" and "i(0,500)"
  std::vector<i32> sounds;            // the ids of the sounds played, in order
  std::deque<i32> scriptedInts;       // answers for GetRandomInt, taken before the generator's
  std::deque<f32> scriptedFloats;     // answers for GetRandomFloat
  std::vector<i32> commonCalls;       // MissileUpdateCommon's index argument per call
  std::vector<std::vector<i32>> commonArgs;
  i32 commonResultOffset = 0;         // MissileUpdateCommon returns index + this

  CallKinds asks = ~kHitCalls;  // the kinds recorded
  CallKinds refuses;            // kinds answered -1 without asking the service (effects, smoke, beams)
  bool brief = false;           // effects, particles and beams as their type and counts, without places
  bool serviceDraws = false;    // also the draws the services make inside themselves
  bool effectsAppend = false;   // an effect the pool did not make is appended as the pool would
  bool smokePool = false;       // likewise a puff the smoke module did not make

  CallRecorder() = default;
  CallRecorder(CallKinds kinds, bool install) : asks(kinds) {
    if (install) Install();
  }
  CallRecorder(const CallRecorder&) = delete;
  CallRecorder& operator=(const CallRecorder&) = delete;
  ~CallRecorder();

  // Starts recording; the last installed recorder is the current one, whose scripts answer.
  void Install();
  static CallRecorder* Current();

  void Ask(CallKinds kinds) { asks |= kinds; }
  void Refuse(CallKind kind) { refuses.set((size_t)kind); }
  bool Asks(CallKind kind) const { return asks.test((size_t)kind); }

  // The calls whose text starts with the prefix.
  std::vector<std::string> Starting(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const std::string& c : calls)
      if (c.rfind(prefix, 0) == 0) out.push_back(c);
    return out;
  }
  // The records of one name.
  std::vector<ServiceCallRecord> Named(const std::string& name) const {
    std::vector<ServiceCallRecord> out;
    for (const ServiceCallRecord& c : records)
      if (c.name == name) out.push_back(c);
    return out;
  }
};

// While set, LaserUpdatePlayer and LaserUpdateStage run this instead of their behaviour.
extern std::function<i32(i32 index)> gLaserBehaviourForTest;
// While set, each MissileExplode's index lands in it (the real explosion still runs).
extern std::vector<i32>* gExplodedMissiles;
