// The replay tests' one fixture: a stage played through the program from scripted input words
// while its replay records, then played back from that replay, with the per-frame digests of
// the two plays compared frame for frame. Each test gives how its play starts, its words, what
// it steers and watches on each frame of play, and when the play ends.
#pragma once
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "game/effect/blur.h"
#include "game/shell/replay.h"
#include "platform/path.h"
#include "tests/game/shell/digest/play_digest.h"
#include "tests/game/shell/game_harness.h"

// The steering scripts' moves, and a play's clean start.
namespace replay {

// Into the phase at one of its frames.
inline void EnterPhase(u32 phase, u32 phaseFrame = 0) {
  gPlayState.phase = phase;
  gPlayState.phaseFrames = phaseFrame;
}
// The stage ends, cleared.
inline void EndStage() {
  gPlayState.endReason = 0;
  gPlayState.endRequest = 1;
}
inline void EndStageAt(u32 frame, u32 endFrame) {
  if (frame == endFrame) EndStage();
}
// Game Init leaves a running blur alone: a play starts without one.
inline void ClearBlur() {
  gBlur.active = 0;
  gBlur.level = 0.0f;
  gBlur.maxAlpha = 0;
  gBlur.frames = 0;
  gBlur.captured = 0;
  gBlur.blendMode = 1;
}

}  // namespace replay

struct ReplayPlay {
  // On the first frame of a run, with the replay kind (0 records, 1 plays back): the set-up and
  // the stage's start.
  std::function<void(u32 replayKind)> start;
  // The live play's input word on frame n; a playback holds none, its words come from the replay.
  std::function<InputMask(int n)> word;
  // On each frame of play before its digest is taken: what the digest must already see (a jump
  // into a later phase).
  std::function<void(u32 replayKind)> beforeDigest;
  // On each frame of play once its digest is taken, with the count of frames of play so far: the
  // steering hooks (read from the next frame on), the jumps and what the test watches.
  std::function<void(u32 replayKind, size_t frame)> onPlay;
  // On every frame, after its word is held.
  std::function<void(int n)> afterFrame;
  // The run quits after this many frames of play; with 0 it quits once the play has ended,
  // unless the test quits it itself (from onPlay).
  size_t frames = 0;
  bool quitsItself = false;
  // The run's own limit of frames.
  int maxFrames = 0;
  // Just before the run quits on its last frame of play.
  std::function<void()> atEnd;
  // The digest of a frame of play; the whole play's unless a test narrows it.
  std::function<u64()> digest = PlayDigest;
};

class ReplayHarness : public GameHarness {
 protected:
  // One run of the play; the digest of each of its frames of play, in order.
  std::vector<u64> PlayReplay(const ReplayPlay& play, u32 replayKind) {
    std::vector<u64> digests;
    bool ended = false;
    Run([&](int n) {
          if (n == 0) play.start(replayKind);
          if (gSceneState.current == SCENE_GAME && !gSceneState.needsInit) {
            if (play.beforeDigest) play.beforeDigest(replayKind);
            digests.push_back(play.digest());
            if (play.onPlay) play.onPlay(replayKind, digests.size());
            if (play.frames && digests.size() == play.frames) {
              if (play.atEnd) play.atEnd();
              QuitApplication();
            }
          } else if (!play.frames && !play.quitsItself && n > 0 && !ended) {
            ended = true;
            QuitApplication();
          }
          harness::HoldWord(replayKind == 0 ? play.word(n) : (InputMask)0);
          if (play.afterFrame) play.afterFrame(n);
        }, play.maxFrames);
    return digests;
  }

  // Saves the replay just recorded to a free name, forgets it and loads it back, as a playback
  // from the file would start; *name is the name's number (-1 when none was free).
  static void SaveAndReloadReplay(int* name) {
    char path[260] = {};
    *name = ReplayFindFreeName(path);
    ASSERT_TRUE(ReplaySave(path, &gReplayRecord.header, &gReplayRecord.log));
    gReplayRecord = ReplayRecord{};
    ASSERT_TRUE(ReplayLoad(&gReplayRecord.header, path, &gReplayRecord.log));
    std::remove(PlatformTranslatePath(path).c_str());
  }

  // Whether the playback's digests are the live play's, frame for frame.
  static ::testing::AssertionResult SameDigests(const std::vector<u64>& back, const std::vector<u64>& live) {
    if (back.size() != live.size())
      return ::testing::AssertionFailure() << "the playback has " << back.size() << " frames, the live play "
                                           << live.size();
    for (size_t i = 0; i < live.size(); ++i)
      if (back[i] != live[i]) return ::testing::AssertionFailure() << "first difference at frame " << i + 1;
    return ::testing::AssertionSuccess();
  }
};
