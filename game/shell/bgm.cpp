#include "game/shell/bgm.h"

#include "engine/app_frame.h"
#include "platform/music_player.h"

BgmState g_bgm;
i32 g_bgmLevelPlaceholder = 8;
// Until the configuration record lands.
i32 BgmConfiguredLevel() { return g_bgmLevelPlaceholder; }

namespace {

// Track lengths in bytes; each track starts one byte after the end of the one before it.
constexpr u32 kTrackLengths[20] = {8895151,  4408368,  12889968, 9856841,  2572484,  3339856,  13077927,
                                   9306280,  15145407, 10272983, 12478325, 15057639, 14357041, 11288030,
                                   19381794, 6216130,  6060771,  10643525, 13125976, 8136529};

PlatformMusicPlayer* Player() { return (PlatformMusicPlayer*)g_bgm.player; }

f32 LevelFactor() { return VolumeLevelFactor(BgmConfiguredLevel()); }

void ReleasePlayer() {
  if (!Player()) return;
  PlatformMusicStop(Player());
  PlatformMusicRelease(Player());
  g_bgm.player = nullptr;
}

}  // namespace

f32 VolumeLevelFactor(i32 level) {
  static const f32 kFactor[11] = {0.0f, 0.3f, 0.5f, 0.6f, 0.65f, 0.7f, 0.75f, 0.85f, 0.9f, 0.95f, 1.0f};
  // A hand-edited configuration may hold any level; it never reaches outside the table.
  if (level < 0) level = 0;
  if (level > 10) level = 10;
  return kFactor[level];
}

void BgmInit() {
  WriteLog("-------------------------->> Bgm Init start <<--------------------------\n");
  g_bgm.available = 0;
  // The stream player is built in, so it is always found with all its functions; only its
  // start-up can fail.
  if (!PlatformMusicInitialize()) {
    ShowMessageBox(MB_ICONERROR, "ERROR", "ドライバーの初期化に失敗");
    BgmExit();
  } else {
    g_bgm.available = 1;
  }
  g_bgm.table[0] = {0, 0};
  u32 offset = 0;
  for (int n = 1; n <= 20; ++n) {
    g_bgm.table[n] = {offset, kTrackLengths[n - 1]};
    offset += kTrackLengths[n - 1] + 1;
  }
  WriteLog("-------------------------->> Bgm Init orver <<--------------------------\n");
}

void BgmExit() {
  WriteLog("-------------------------->> Bgm Exit start <<--------------------------\n");
  if (g_bgm.available) {
    ReleasePlayer();
    PlatformMusicUninitialize();
    WriteLog("●ドライバ終了\n");
    WriteLog("●ライブラリ解放\n");
    WriteLog("-------------------------->> Bgm Exit orver <<--------------------------\n");
    g_bgm.available = 0;
  }
}

void BgmRequest(i32 track, bool restart) {
  g_bgm.requested = track;
  if (restart && g_bgm.current == track) g_bgm.current = 0;
}

void BgmStep() {
  if (!g_bgm.available) return;
  if (g_bgm.requested == g_bgm.current) return;
  if (g_bgm.fade > 0) {
    g_bgm.fade = g_bgm.fade - 1;
    if (Player()) PlatformMusicSetVolume(Player(), (f32)g_bgm.fade * LevelFactor());
    if (g_bgm.fade > 0 && g_bgm.current != 0) return;
  }
  g_bgm.current = g_bgm.requested;
  if (g_bgm.requested != 0) {
    ReleasePlayer();
    // Requests of 1000 and more play their track once; the number modulo 1000 picks it. A
    // request outside the table gets no player, as a track the library cannot open would.
    i32 n = g_bgm.requested % 1000;
    if (n >= 1 && n <= 20) {
      const BgmTrack& t = g_bgm.table[n];
      g_bgm.player = PlatformMusicCreate("bgm.dat", t.offset, t.length);
    }
    if (Player()) {
      PlatformMusicPlay(Player(), g_bgm.requested < 1000);
      PlatformMusicSetVolume(Player(), LevelFactor() * 100.0f);
    }
    g_bgm.fade = 100;
  } else {
    ReleasePlayer();
  }
}

void BgmApplyVolume() {
  if (g_bgm.current != 0 && Player()) PlatformMusicSetVolume(Player(), (f32)g_bgm.fade * LevelFactor());
}

void BgmSetFade(i32 level) {
  if (g_bgm.requested != g_bgm.current || g_bgm.current == 0) return;
  g_bgm.fade = level;
  if (Player()) PlatformMusicSetVolume(Player(), (f32)level * LevelFactor());
}
