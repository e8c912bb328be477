// The wrappers of every service a test program may record. A program compiles this file with
// TESK_RECORD_<service> for each service its link wraps (tesk_record_calls in CMakeLists.txt), so
// each wrapper and the real service behind it exist only where the link asks for them.
#include "tests/support/call_recorder.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "engine/matrix.h"
#include "game/effect/effect.h"
#include "game/effect/smoke.h"
#include "game/enemy/enemy_record.h"
#include "game/player/player_list.h"

// Each wrapper stands where the linker sends calls meant for a service: it describes the call as a
// ServiceCallRecord and a line of text, passes both to Record, then runs the service under its
// __real_ name. Record hands the call to the installed recorders, while scripted answers come only
// from the one installed last. The list of installed recorders and the depth counter
// g_insideService are shared by the wrappers and have no locking, so recorded code is expected to
// run on one thread. A few wrappers at the end skip Record and use the two globals below or the
// current recorder directly.
std::function<i32(i32)> gLaserBehaviourForTest;
std::vector<i32>* gExplodedMissiles = nullptr;

namespace {

// The list sits inside a function so that it is built on first use, which lets a recorder with
// static storage install itself before this file's own globals are set up. It holds plain pointers
// and owns none of them; the CallRecorder destructor takes its own entry out.
std::vector<CallRecorder*>& Installed() {
  static std::vector<CallRecorder*> list;
  return list;
}

[[maybe_unused]] std::string Text(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The result holds at most 255 characters; vsnprintf cuts longer text and still ends it with a
// zero.
[[maybe_unused]] std::string Text(const char* format, ...) {
  char buf[256];
  va_list args;
  va_start(args, format);
  vsnprintf(buf, sizeof buf, format, args);
  va_end(args);
  return buf;
}

// Lets the draw wrappers skip formatting their text when nobody is listening.
[[maybe_unused]] bool Recording() { return !Installed().empty(); }

// Each recorder that asks for the kind takes the call; the brief text goes to those that want it.
[[maybe_unused]] void Record(CallKind kind, const ServiceCallRecord& call, const std::string& text,
                             const std::string& briefText = "") {
  for (CallRecorder* r : Installed()) {
    if (!r->Asks(kind)) continue;
    // The short form needs both the recorder's brief flag and a brief text from the wrapper, so
    // kinds without one keep their full text. For the same call one recorder may hold "effect 62"
    // and another "effect 62 @1,2 a0.5 s11 age0".
    r->calls.push_back(r->brief && !briefText.empty() ? briefText : text);
    // The record keeps the full arguments even for a brief recorder. RecordDraw also appends here
    // but not to calls, so after a recorded draw the two lists no longer share indices.
    r->records.push_back(call);
    if (kind == CallKind::Sound) r->sounds.push_back(call.type);
  }
}

// Whether a recorder that takes the kind refuses it.
[[maybe_unused]] bool Refused(CallKind kind) {
  // One refusing recorder is enough to stop the service for everyone, whether or not it is the
  // current one. A kind in refuses has no effect unless the same recorder also asks for it.
  for (CallRecorder* r : Installed())
    if (r->Asks(kind) && r->refuses.test((size_t)kind)) return true;
  return false;
}
[[maybe_unused]] std::string RefusedText(const std::string& text) { return text + " -> -1"; }

// Draws the services make inside themselves are theirs: they go straight to the generator,
// unscripted, and only the recorders that ask for them see them, so the lists hold the code's own
// draws in its order.
int g_insideService = 0;
// A depth counter rather than a flag, so a service that calls another wrapped service goes 1, 2,
// 1, 0 and the outer one is still marked after the inner one returns.
struct InsideService {
  InsideService() { ++g_insideService; }
  ~InsideService() { --g_insideService; }
};

[[maybe_unused]] void RecordDraw(const char* name, const std::string& text, f32 low, f32 high) {
  ServiceCallRecord c;
  c.name = name;
  c.low = low;
  c.high = high;
  for (CallRecorder* r : Installed()) {
    if (!r->Asks(CallKind::Draw) || (g_insideService && !r->serviceDraws)) continue;
    r->draws.push_back(text);
    r->records.push_back(c);
  }
}

// The current recorder's next scripted answer, if it has one and the draw is the code's own.
template <typename T>
bool Scripted(std::deque<T> CallRecorder::*script, T* answer) {
  // Inside a service the recorder counts as absent, so a service's own draws cannot use up answers
  // meant for the code under test. With scriptedInts {3, 7} the code's first two draws get 3 and 7
  // and the third goes to the generator. An empty script on the current recorder does not fall
  // back to recorders installed earlier.
  CallRecorder* r = g_insideService ? nullptr : CallRecorder::Current();
  if (!r || (r->*script).empty()) return false;
  *answer = (r->*script).front();
  (r->*script).pop_front();
  return true;
}

// False when no recorder is installed. The flag counts even on a recorder that does not ask for
// the kind.
[[maybe_unused]] bool AnyRecorder(bool CallRecorder::*flag) {
  return std::any_of(Installed().begin(), Installed().end(), [flag](CallRecorder* r) { return r->*flag; });
}

// Reads through p, so callers must pass a real position. The z coordinate is not kept.
[[maybe_unused]] ServiceCallRecord Placed(const char* name, i32 type, const Vector3* p, f32 angle) {
  ServiceCallRecord c;
  c.name = name;
  c.type = type;
  c.x = p->x;
  c.y = p->y;
  c.angle = angle;
  return c;
}

}  // namespace

// The list would otherwise keep a dangling pointer. When the current recorder goes, the one
// installed before it becomes current again; for a recorder that was never installed the erase
// does nothing.
CallRecorder::~CallRecorder() {
  std::vector<CallRecorder*>& list = Installed();
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void CallRecorder::Install() {
  std::vector<CallRecorder*>& list = Installed();
  // Removing first keeps one entry per recorder, so no call is recorded twice, and a second
  // Install moves it to the end: with A, B in the list, A.Install() gives B, A and makes A
  // current.
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  list.push_back(this);
}

CallRecorder* CallRecorder::Current() { return Installed().empty() ? nullptr : Installed().back(); }

extern "C" {

#ifdef TESK_RECORD_Effect
// These are linker symbols: __real_ or __wrap_ followed by the C++ mangled name, here of
// EffectCreate(int, const Vector3*, float, int, int). The extern "C" block keeps them from being
// mangled again. If a service's name or parameter types change, both symbols must change with it.
i32 __real__Z12EffectCreateiPK7Vector3fii(i32, const Vector3*, f32, i32, i32);
i32 __wrap__Z12EffectCreateiPK7Vector3fii(i32 type, const Vector3* p, f32 angle, i32 source, i32 age) {
  ServiceCallRecord c = Placed("effect", type, p, angle);
  c.source = (u32)source;
  c.a = age;
  const std::string text = Text("effect %d @%g,%g a%g s%d age%d", type, p->x, p->y, angle, source, age);
  const std::string brief = Text("effect %d", type);
  // A refused call is still recorded, marked " -> -1", but the service never runs: it makes no
  // draws, and the effectsAppend fallback below is not reached.
  if (Refused(CallKind::Effect)) {
    Record(CallKind::Effect, c, RefusedText(text), RefusedText(brief));
    return -1;
  }
  // Recorded before the service runs, so wrapped calls the service makes in turn come after it in
  // the list.
  Record(CallKind::Effect, c, text, brief);
  i32 index;
  {
    InsideService inside;
    index = __real__Z12EffectCreateiPK7Vector3fii(type, p, angle, source, age);
  }
  if (index < 0 && AnyRecorder(&CallRecorder::effectsAppend)) {
    EffectRecord e{};
    e.type = type;
    e.age = age;
    e.sourceId = source;
    e.pos.x = p->x;
    e.pos.y = p->y;
    e.pos.z = p->z;
    e.scale = e.alpha = 1.0f;
    e.angle = e.spin = angle;
    e.rate = 1.0f;
    EffectList.push_back(e);
    index = (i32)EffectList.size() - 1;
  }
  return index;
}
#endif

#ifdef TESK_RECORD_Smoke
i32 __real__Z11SmokeCreatePK7Vector3ifii(const Vector3*, i32, f32, i32, i32);
i32 __wrap__Z11SmokeCreatePK7Vector3ifii(const Vector3* p, i32 type, f32 angle, i32 source, i32 age) {
  ServiceCallRecord c = Placed("smoke", type, p, angle);
  c.source = (u32)source;
  c.a = age;
  const std::string text = Text("smoke %d @%g,%g a%g s%d age%d", type, p->x, p->y, angle, source, age);
  if (Refused(CallKind::Smoke)) {
    Record(CallKind::Smoke, c, RefusedText(text));
    return -1;
  }
  Record(CallKind::Smoke, c, text);
  i32 made;
  {
    InsideService inside;
    made = __real__Z11SmokeCreatePK7Vector3ifii(p, type, angle, source, age);
  }
  // The service's own answer stands when it made a puff or when no recorder set smokePool; only a
  // negative answer with the flag set goes on to append one.
  if (made >= 0 || !AnyRecorder(&CallRecorder::smokePool)) return made;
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
#endif

#ifdef TESK_RECORD_Spark
void __real__Z11SparkCreatePK7Vector3iiiiiifi(const Vector3*, i32, i32, i32, i32, i32, i32, f32, i32);
void __wrap__Z11SparkCreatePK7Vector3iiiiiifi(const Vector3* p, i32 type, i32 r, i32 g, i32 b, i32 life, i32 count,
                                              f32 angle, i32 source) {
  ServiceCallRecord c = Placed("spark", type, p, angle);
  c.source = (u32)source;
  c.a = r;
  c.b = g;
  c.c = b;
  // Packs two arguments into one field: life 20 and count 5 give 2005. The two can be told apart
  // only while count stays below 100, since life 1 with count 105 gives 205, the same as life 2
  // with count 5.
  c.level = (f32)(life * 100 + count);
  Record(CallKind::Spark, c,
         Text("spark %d @%g,%g rgb%d/%d/%d life%d n%d a%g s%d", type, p->x, p->y, r, g, b, life, count, angle, source));
  InsideService inside;
  __real__Z11SparkCreatePK7Vector3iiiiiifi(p, type, r, g, b, life, count, angle, source);
}
#endif

#ifdef TESK_RECORD_Particle
void __real__Z14ParticleCreateiiiiPK7Vector3f(i32, i32, i32, i32, const Vector3*, f32);
// The service takes age first and type fourth, while the record and the text lead with the type.
// The brief text still carries count and source.
void __wrap__Z14ParticleCreateiiiiPK7Vector3f(i32 age, i32 count, i32 source, i32 type, const Vector3* p, f32 angle) {
  ServiceCallRecord c = Placed("particle", type, p, angle);
  c.source = (u32)source;
  c.a = age;
  c.b = count;
  Record(CallKind::Particle, c,
         Text("particle %d @%g,%g n%d a%g s%d age%d", type, p->x, p->y, count, angle, source, age),
         Text("particle %d n%d s%d", type, count, source));
  InsideService inside;
  __real__Z14ParticleCreateiiiiPK7Vector3f(age, count, source, type, p, angle);
}
#endif

#ifdef TESK_RECORD_Flash
i32 __real__Z11FlashCreateiPK7Vector3fjii(i32, const Vector3*, f32, u32, i32, i32);
// Refused is not consulted here, so a refusal of Flash changes nothing; in this file only effects,
// smoke and beams heed one.
i32 __wrap__Z11FlashCreateiPK7Vector3fjii(i32 type, const Vector3* p, f32 angle, u32 owner, i32 aux, i32 side) {
  ServiceCallRecord c = Placed("flash", type, p, angle);
  c.owner = owner;
  c.a = aux;
  c.side = side;
  Record(CallKind::Flash, c, Text("flash %d @%g,%g a%g o%u x%d side%d", type, p->x, p->y, angle, owner, aux, side));
  InsideService inside;
  return __real__Z11FlashCreateiPK7Vector3fjii(type, p, angle, owner, aux, side);
}
#endif

#ifdef TESK_RECORD_Beam
i32 __real__Z10BeamCreateiPK7Vector3fjii(i32, const Vector3*, f32, u32, i32, i32);
i32 __wrap__Z10BeamCreateiPK7Vector3fjii(i32 type, const Vector3* p, f32 angle, u32 owner, i32 age, i32 side) {
  ServiceCallRecord c = Placed("beam", type, p, angle);
  c.owner = owner;
  c.a = age;
  c.side = side;
  const std::string text = Text("beam %d @%g,%g a%g o%u age%d side%d", type, p->x, p->y, angle, owner, age, side);
  const std::string brief = Text("beam %d", type);
  if (Refused(CallKind::Beam)) {
    Record(CallKind::Beam, c, RefusedText(text), RefusedText(brief));
    return -1;
  }
  Record(CallKind::Beam, c, text, brief);
  InsideService inside;
  // The guard lives until the return value has been computed, so the whole service call counts as
  // inside.
  return __real__Z10BeamCreateiPK7Vector3fjii(type, p, angle, owner, age, side);
}
#endif

#ifdef TESK_RECORD_Laser
void __real__Z11LaserCreateiPK7Vector3fji(i32, const Vector3*, f32, u32, i32);
void __wrap__Z11LaserCreateiPK7Vector3fji(i32 type, const Vector3* p, f32 angle, u32 owner, i32 side) {
  ServiceCallRecord c = Placed("laser", type, p, angle);
  c.owner = owner;
  c.side = side;
  Record(CallKind::Laser, c, Text("laser %d @%g,%g a%g o%u side%d", type, p->x, p->y, angle, owner, side));
  // No InsideService guard surrounds this call, so unless an outer service holds one, wrapped
  // draws made beneath it are listed as the code's own and take scripted answers.
  __real__Z11LaserCreateiPK7Vector3fji(type, p, angle, owner, side);
}
#endif

#ifdef TESK_RECORD_Blur
void __real__Z7BlurSetiijf(i32, i32, u32, f32);
void __wrap__Z7BlurSetiijf(i32 frames, i32 alpha, u32 blend, f32 level) {
  ServiceCallRecord c;
  c.name = "blur";
  c.type = frames;
  c.a = alpha;
  c.b = (i32)blend;
  c.level = level;
  Record(CallKind::Blur, c, Text("blur %d %d %u %g", frames, alpha, blend, level));
  InsideService inside;
  __real__Z7BlurSetiijf(frames, alpha, blend, level);
}
#endif

#ifdef TESK_RECORD_Slow
void __real__Z7SlowSeti(i32);
void __wrap__Z7SlowSeti(i32 frames) {
  ServiceCallRecord c;
  c.name = "slow";
  c.type = frames;
  Record(CallKind::Slow, c, Text("slow %d", frames));
  __real__Z7SlowSeti(frames);
}
#endif

#ifdef TESK_RECORD_HitStop
void __real__Z10HitStopSeti(i32);
void __wrap__Z10HitStopSeti(i32 frames) {
  ServiceCallRecord c;
  c.name = "hitStop";
  c.type = frames;
  Record(CallKind::HitStop, c, Text("hit stop %d", frames));
  __real__Z10HitStopSeti(frames);
}
#endif

#ifdef TESK_RECORD_Sound
void __real__Z15SoundEffectPlayi(i32);
void __wrap__Z15SoundEffectPlayi(i32 id) {
  ServiceCallRecord c;
  c.name = "sound";
  c.type = id;
  Record(CallKind::Sound, c, Text("sound %d", id));
  __real__Z15SoundEffectPlayi(id);
}
#endif

#ifdef TESK_RECORD_SoundTimed
void __real__Z20SoundEffectPlayTimedii(i32, i32);
void __wrap__Z20SoundEffectPlayTimedii(i32 id, i32 frames) {
  ServiceCallRecord c;
  c.name = "soundTimed";
  c.type = id;
  c.side = frames;
  // Starts like the text of a plain sound, so Starting("sound ") returns both kinds. The id is not
  // added to the recorder's sounds, which takes CallKind::Sound only.
  Record(CallKind::SoundTimed, c, Text("sound %d for %d", id, frames));
  __real__Z20SoundEffectPlayTimedii(id, frames);
}
#endif

#ifdef TESK_RECORD_Bgm
void __real__Z10BgmRequestib(i32, bool);
void __wrap__Z10BgmRequestib(i32 track, bool restart) {
  ServiceCallRecord c;
  c.name = "bgm";
  c.type = track;
  c.a = restart ? 1 : 0;
  Record(CallKind::Bgm, c, Text("bgm %d %d", track, restart ? 1 : 0));
  __real__Z10BgmRequestib(track, restart);
}
#endif

#ifdef TESK_RECORD_Camera
// The 21 counts the whole name StageScript8CameraSet, so the 8 is part of a plain function's name
// and not the length of a nested one.
void __real__Z21StageScript8CameraSeti(i32);
void __wrap__Z21StageScript8CameraSeti(i32 mode) {
  ServiceCallRecord c;
  c.name = "camera";
  c.type = mode;
  Record(CallKind::Camera, c, Text("camera %d", mode));
  __real__Z21StageScript8CameraSeti(mode);
}
#endif

#ifdef TESK_RECORD_Texture
void* __real__Z21CreateTextureFromPackPKcS0_jPFvjE(const char*, const char*, u32, void (*)(u32));
void* __wrap__Z21CreateTextureFromPackPKcS0_jPFvjE(const char* pack, const char* entry, u32 alpha, void (*cb)(u32)) {
  ServiceCallRecord c;
  c.name = "texture";
  // A std::string must not be built from a null pointer, so null is recorded as empty text; the
  // service still receives the original pointers.
  c.pack = pack ? pack : "";
  c.entry = entry ? entry : "";
  // Joined directly rather than through Text, so long pack and entry names are not cut.
  Record(CallKind::Texture, c, "texture " + c.pack + " " + c.entry);
  return __real__Z21CreateTextureFromPackPKcS0_jPFvjE(pack, entry, alpha, cb);
}
#endif

#ifdef TESK_RECORD_ModelBlur
void __real__Z12ModelBlurAddiiP5Modelhffff(i32, i32, Model*, u8, f32, f32, f32, f32);
void __wrap__Z12ModelBlurAddiiP5Modelhffff(i32 kind, i32 pass, Model* m, u8 flip, f32 x, f32 y, f32 z, f32 angle) {
  ServiceCallRecord c;
  c.name = "modelBlur";
  c.type = kind;
  c.a = pass;
  // Only the pointer is kept, so a test may follow it only while the model exists.
  c.model = m;
  c.flip = flip;
  c.x = x;
  c.y = y;
  // The record has no z field, so the depth travels in level.
  c.level = z;
  c.angle = angle;
  Record(CallKind::ModelBlur, c, Text("after-image %d pass%d @%g,%g,%g a%g", kind, pass, x, y, z, angle));
  __real__Z12ModelBlurAddiiP5Modelhffff(kind, pass, m, flip, x, y, z, angle);
}
#endif

#ifdef TESK_RECORD_Message
void __real__Z10MessageAddPK7Vector3ii(const Vector3*, i32, i32);
void __wrap__Z10MessageAddPK7Vector3ii(const Vector3* p, i32 kind, i32 id) {
  ServiceCallRecord c = Placed("message", kind, p, 0.0f);
  c.source = (u32)id;
  // The text shows x cut to a whole number, 12.9 as 12, and leaves y out; the record keeps both
  // unrounded.
  Record(CallKind::Message, c, Text("word %d for %d at x%d", kind, id, (i32)p->x));
  __real__Z10MessageAddPK7Vector3ii(p, kind, id);
}
#endif

#ifdef TESK_RECORD_BeamBreak
void __real__Z9BeamBreaki(i32);
void __wrap__Z9BeamBreaki(i32 beam) {
  ServiceCallRecord c;
  c.name = "break";
  c.type = beam;
  Record(CallKind::BeamBreak, c, Text("break %d", beam));
  __real__Z9BeamBreaki(beam);
}
#endif

#ifdef TESK_RECORD_MissileHit
void __real__Z10MissileHiti(i32);
void __wrap__Z10MissileHiti(i32 missile) {
  ServiceCallRecord c;
  c.name = "missileHit";
  c.type = missile;
  Record(CallKind::MissileHit, c, Text("missile hit %d", missile));
  __real__Z10MissileHiti(missile);
}
#endif

#ifdef TESK_RECORD_FlashHitEnemy
void __real__Z13FlashHitEnemyii(i32, i32);
void __wrap__Z13FlashHitEnemyii(i32 flash, i32 enemy) {
  ServiceCallRecord c;
  c.name = "flashHitEnemy";
  c.type = flash;
  c.a = enemy;
  Record(CallKind::FlashHitEnemy, c, Text("flash reaction %d on enemy %d", flash, enemy));
  __real__Z13FlashHitEnemyii(flash, enemy);
}
#endif

#ifdef TESK_RECORD_FlashHitPlayer
void __real__Z14FlashHitPlayerii(i32, i32);
void __wrap__Z14FlashHitPlayerii(i32 player, i32 flash) {
  ServiceCallRecord c;
  c.name = "flashHitPlayer";
  // The player comes first in this service's arguments, unlike FlashHitEnemy, where the flash
  // does. Both records put the flash in type and the one hit in a.
  c.type = flash;
  c.a = player;
  Record(CallKind::FlashHitPlayer, c, Text("flash reaction %d on player %d", flash, player));
  __real__Z14FlashHitPlayerii(player, flash);
}
#endif

#ifdef TESK_RECORD_LaserHit
void __real__Z8LaserHitiiP12PlayerRecordP11EnemyRecord(i32, i32, PlayerRecord*, EnemyRecord*);
void __wrap__Z8LaserHitiiP12PlayerRecordP11EnemyRecord(i32 laser, i32 segment, PlayerRecord* player,
                                                        EnemyRecord* enemy) {
  ServiceCallRecord c;
  c.name = "laserHit";
  c.type = laser;
  c.a = segment;
  if (player) {
    // The index is found by pointer distance, so player must point into PlayerList; its second
    // element gives 1.
    c.b = (i32)(player - PlayerList.data());
    Record(CallKind::LaserHit, c, Text("laser reaction %d/%d on player %d", laser, segment, c.b));
  } else {
    // An enemy is named by its uniqueId, not by a list index, and -1 stands for no enemy at all.
    // In this branch b stays 0, which is also what a hit on player 0 records, so the text is the
    // surer way to tell the two apart.
    c.c = enemy ? enemy->uniqueId : -1;
    Record(CallKind::LaserHit, c, Text("laser reaction %d/%d on enemy %d", laser, segment, c.c));
  }
  __real__Z8LaserHitiiP12PlayerRecordP11EnemyRecord(laser, segment, player, enemy);
}
#endif

#ifdef TESK_RECORD_LaserBehaviour
i32 __real__Z17LaserUpdatePlayeri(i32);
i32 __real__Z16LaserUpdateStagei(i32);
i32 __wrap__Z17LaserUpdatePlayeri(i32 index) {
  // An empty std::function tests false and lets the real behaviour run. The player and stage
  // wrappers share this one function, which receives only the index and so cannot tell which of
  // them called it. Neither call is recorded.
  if (gLaserBehaviourForTest) return gLaserBehaviourForTest(index);
  return __real__Z17LaserUpdatePlayeri(index);
}
i32 __wrap__Z16LaserUpdateStagei(i32 index) {
  if (gLaserBehaviourForTest) return gLaserBehaviourForTest(index);
  return __real__Z16LaserUpdateStagei(index);
}
#endif

#ifdef TESK_RECORD_MissileExplode
void __real__Z14MissileExplodei(i32);
void __wrap__Z14MissileExplodei(i32 missile) {
  // Noted before the explosion runs, so if one explosion sets off another through this wrapper,
  // the outer index comes first. The vector belongs to the test, which must clear the pointer
  // before the vector goes away.
  if (gExplodedMissiles) gExplodedMissiles->push_back(missile);
  __real__Z14MissileExplodei(missile);
}
#endif

#ifdef TESK_RECORD_MissileCommon
i32 __real__Z19MissileUpdateCommoniii(i32, i32, i32);
i32 __wrap__Z19MissileUpdateCommoniii(i32 targetEnemy, i32 index, i32 ownerPlayer) {
  // Only the current recorder sees these calls, and its asks set is not checked, because this
  // service has no CallKind.
  CallRecorder* r = CallRecorder::Current();
  if (!r) return __real__Z19MissileUpdateCommoniii(targetEnemy, index, ownerPlayer);
  r->commonCalls.push_back(index);
  r->commonArgs.push_back({targetEnemy, index, ownerPlayer});
  // The real update still runs and only its answer is shifted: a result of 4 with an offset of 100
  // comes back as 104. The default offset of 0 changes nothing.
  return __real__Z19MissileUpdateCommoniii(targetEnemy, index, ownerPlayer) + r->commonResultOffset;
}
#endif

#ifdef TESK_RECORD_Draws
i32 __real__Z12GetRandomIntii(i32, i32);
f32 __real__Z14GetRandomFloatff(f32, f32);
i32 __wrap__Z12GetRandomIntii(i32 lo, i32 hi) {
  // The draw is listed before the script is tried, so a scripted answer leaves the same trace as a
  // generated one. The entry shows the range asked for, not the value given.
  if (Recording()) RecordDraw("int", Text("i(%d,%d)", lo, hi), (f32)lo, (f32)hi);
  i32 v;
  if (Scripted(&CallRecorder::scriptedInts, &v)) return v;
  return __real__Z12GetRandomIntii(lo, hi);
}
f32 __wrap__Z14GetRandomFloatff(f32 lo, f32 hi) {
  if (Recording()) RecordDraw("float", Text("f(%g,%g)", lo, hi), lo, hi);
  f32 v;
  // A scripted value is returned as it stands, without a check against lo and hi, and the
  // generator is not called, so its sequence does not advance.
  if (Scripted(&CallRecorder::scriptedFloats, &v)) return v;
  return __real__Z14GetRandomFloatff(lo, hi);
}
#endif
}
