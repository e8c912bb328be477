// A stage played headless with effects of all four draw layers placed by a script, the effect
// sheets given real (blank) pictures so that their draws reach the recording device: the digest
// and the draw calls of every frame must be the same live and in playback.
#include <algorithm>
#include <cstdio>
#include <set>
#include <vector>

#include "engine/random.h"
#include "engine/texture.h"
#include "game/effect/blur.h"
#include "game/effect/effect.h"
#include "tests/game/shell/replay_fixture.h"

namespace {

constexpr u32 kEndFrame = 240;

struct Placement {
  u32 frame;
  i32 type;
  f32 x, y;
};
// Stage 6: its flames turn to their heading in the draw; the beam chain and 6300 go in 0x10, the
// blasts and flames in 0x20, slashes, sparks and rings in 0x40, the screen flash and signs in 0x80.
const Placement kPlacements[] = {
    {2, 6970, -100.0f, 0.0f}, {3, 6300, 80.0f, 40.0f},  {4, 6920, 0.0f, 60.0f},  {5, 6921, 30.0f, 60.0f},
    {6, 60, 50.0f, -50.0f},   {7, 10, -40.0f, 20.0f},   {8, 521, 0.0f, 0.0f},    {9, 150, 20.0f, 20.0f},
    {10, 930, 0.0f, 0.0f},    {11, 911, 0.0f, 0.0f},    {12, 6800, 0.0f, 0.0f},  {40, 6920, -60.0f, 0.0f},
    {60, 30, 0.0f, 40.0f},    {80, 941, 20.0f, -20.0f}, {100, 6940, 0.0f, 0.0f}, {120, 4310, 0.0f, 0.0f},
};

void DrawStageScript() {
  const u32 f = gPlayState.frameIndex;
  for (const Placement& p : kPlacements) {
    if (p.frame != f) continue;
    f32 dx = GetRandomFloat(-10.0f, 10.0f);
    f32 angle = GetRandomFloat(-3.0f, 3.0f);
    const Vector3 at = {p.x + dx, p.y, 0.0f};
    EffectCreate(p.type, &at, angle, 0, 0);
  }
  if (f == kEndFrame) {
    gPlayState.endReason = 0;
    gPlayState.endRequest = 1;
  }
}

i32 StillEnemyAi(i32 index) { return index; }

// The frame's draws and states, without the objects' addresses.
u64 DrawHash() {
  u64 h = 1469598103934665603ull;
  auto mix = [&](u64 v) {
    h ^= v;
    h *= 1099511628211ull;
  };
  for (const RecordedCall& c : PlatformRecordingCalls()) {
    if (c.call != RecCall::Draw && c.call != RecCall::SetRenderState) continue;
    mix((u64)c.call);
    mix(c.a);
    mix(c.b);
    mix(c.c);
    mix(c.d);
    for (u8 b : c.bytes) mix(b);
  }
  return h;
}

struct Played {
  std::vector<u64> draws;
  std::set<u32> layersShown;
  size_t drawCalls = 0;
};

class EffectDrawReplay : public ReplayHarness {
 protected:
  // One play; its observations land in played[kind].
  std::vector<u64> Play(u32 replayKind, u32 seed) {
    played[replayKind] = Played{};
    bool sheets = false;
    // Game Init leaves a running blur alone: start each play without one.
    replay::ClearBlur();
    harness::KeepRecordedCalls() = true;
    ReplayPlay play;
    play.start = [&](u32 kind) {
      SeedRandom(seed);
      StartStageNext(6, 0, 1, kind);
    };
    play.word = [](int n) { return (InputMask)((n / 20) % 2 ? INPUT_UP : INPUT_DOWN); };
    play.onPlay = [&](u32 kind, size_t) {
      gPlayState.hooks.script = DrawStageScript;
      gPlayState.hooks.enemyAi = StillEnemyAi;
      if (!sheets) {
        sheets = true;
        Texture** slots = reinterpret_cast<Texture**>(&EffectTextures);
        for (size_t i = 0; i < sizeof(EffectTextureSet) / sizeof(Texture*); ++i) {
          if (slots[i]) slots[i]->Release();
          slots[i] = CreateBlankTexture(512, 512, 1, nullptr);
        }
      }
      Played& out = played[kind];
      for (const EffectRecord& e : EffectList)
        if (e.age >= 0) out.layersShown.insert(e.layer);
      out.draws.push_back(DrawHash());
      for (const RecordedCall& c : PlatformRecordingCalls()) out.drawCalls += c.call == RecCall::Draw;
    };
    play.afterFrame = [](int) { PlatformRecordingCalls().clear(); };
    play.maxFrames = 1000;
    const std::vector<u64> digests = PlayReplay(play, replayKind);
    harness::KeepRecordedCalls() = false;
    return digests;
  }
  Played played[2];
};

TEST_F(EffectDrawReplay, EffectsOfEveryLayerDrawTheSameLiveAndInPlayback) {
  const std::vector<u64> live = Play(0, 4242);
  ASSERT_EQ(live.size(), kEndFrame);
  EXPECT_EQ(played[0].layersShown, (std::set<u32>{0x10, 0x20, 0x40, 0x80}));
  EXPECT_GT(played[0].drawCalls, 200u);
  int name = -1;
  ASSERT_NO_FATAL_FAILURE(SaveAndReloadReplay(&name));
  ASSERT_EQ(name, 0);
  const std::vector<u64> back = Play(1, 99);
  ASSERT_TRUE(SameDigests(back, live)) << "the digests";
  ASSERT_TRUE(SameDigests(played[1].draws, played[0].draws)) << "the draws";
}

}  // namespace
