// Everything of the play that a frame can change (the replay kind aside, which differs by design).
#pragma once
#include <stdio.h>
#include <stdlib.h>

#include <fstream>
#include <iterator>
#include <string>

#include "game/shell/game_scene.h"
#include "tests/game/shell/digest/digest.h"
#include "tests/game/shell/digest/digest_background.h"
#include "tests/game/shell/digest/digest_effect.h"
#include "tests/game/shell/digest/digest_enemy.h"
#include "tests/game/shell/digest/digest_player.h"
#include "tests/game/shell/digest/digest_shot.h"

// The play state's fields; the replay kind stays out, as it differs by design.
inline auto DigestFieldsOf(const PlayState*) {
  using R = PlayState;
  // The reason means something only once the end is asked for: until then it still holds
  // whatever ended the stage before (no Init clears it).
  const auto reason = [](Digest& d, const R& ps) {
    if (ps.endRequest) d.Value(ps.endReason);
  };
  // The target and marker tables go in record by record, with no length before them.
  const auto tables = [](Digest& d, const R& ps) {
    for (const TargetRecord& t : ps.TargetTable) d.Value(t);
    for (const LockMarker& m : ps.LockMarkerList) d.Value(m);
  };
  return std::tuple{&R::difficulty, &R::mode,        &R::hyperType,         &R::endRequest,     reason,
                    &R::frameIndex, &R::playFrames,  &R::phaseFrames,       &R::playClockRunning, &R::stage,
                    &R::phase,      &R::playerGaugesShown, &R::bossGaugeShown, &R::arenaHalfWidth,
                    &R::arenaHalfHeight, &R::arenaRadius, &R::input,        &R::targetSerial,   &R::lockSerial,
                    tables};
}

// With TESK_DIGEST_LOG naming a folder, every digest taken is also appended to a file there named
// after the running test (its --gtest_filter, else the program), so that two builds' plays can be
// compared frame by frame across a change that must not change play.
inline void LogPlayDigest(u64 h) {
  static const char* folder = getenv("TESK_DIGEST_LOG");
  if (!folder || !*folder) return;
  static FILE* out = [] {
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    std::string args((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string name = "program";
    const std::string key = "--gtest_filter=";
    size_t at = args.find(key);
    if (at != std::string::npos) name = args.substr(at + key.size(), args.find('\0', at) - at - key.size());
    for (char& c : name)
      if (c == '/' || c == '*' || c == ':') c = '_';
    return fopen((std::string(folder) + "/" + name + ".txt").c_str(), "a");
  }();
  if (out) {
    fprintf(out, "%016llx\n", (unsigned long long)h);
    fflush(out);
  }
}

inline u64 PlayDigest() {
  Digest d;
  Feed(d, gPlayState);
  DigestPlayers(d);
  DigestEnemies(d);
  DigestShots(d);
  DigestEffects(d);
  DigestBackgrounds(d);
  LogPlayDigest(d.h);
  return d.h;
}
