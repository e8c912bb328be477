#include "game/shell/bgm.h"

#include "engine/app_frame.h"
#include "game/shell/save_data.h"
#include "platform/music_player.h"

BgmState gBgm;

namespace {

// Track lengths in bytes; each track starts one byte after the end of the one before it.
constexpr u32 kTrackLengths[20] = {8895151,  4408368,  12889968, 9856841,  2572484,  3339856,  13077927,
                                   9306280,  15145407, 10272983, 12478325, 15057639, 14357041, 11288030,
                                   19381794, 6216130,  6060771,  10643525, 13125976, 8136529};

PlatformMusicPlayer* Player() { return gBgm.player; }

f32 LevelFactor() { return VolumeLevelFactor(gConfigRecord.bgmLevel); }

void ReleasePlayer() {
  if (!Player()) return;
  PlatformMusicStop(Player());
  PlatformMusicRelease(Player());
  gBgm.player = nullptr;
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
  gBgm.available = 0;
  // The stream player is built in, so it is always found with all its functions; only its
  // start-up can fail.
  if (!PlatformMusicInitialize()) {
    ShowMessageBox(MB_ICONERROR, "ERROR", "ドライバーの初期化に失敗");
    BgmExit();
  } else {
    gBgm.available = 1;
  }
  gBgm.table[0] = {0, 0};
  u32 offset = 0;
  for (int n = 1; n <= 20; ++n) {
    gBgm.table[n] = {offset, kTrackLengths[n - 1]};
    offset += kTrackLengths[n - 1] + 1;
  }
  WriteLog("-------------------------->> Bgm Init orver <<--------------------------\n");
}

void BgmExit() {
  WriteLog("-------------------------->> Bgm Exit start <<--------------------------\n");
  if (gBgm.available) {
    ReleasePlayer();
    PlatformMusicUninitialize();
    WriteLog("●ドライバ終了\n");
    WriteLog("●ライブラリ解放\n");
    WriteLog("-------------------------->> Bgm Exit orver <<--------------------------\n");
    gBgm.available = 0;
  }
}

void BgmRequest(i32 track, bool restart) {
  gBgm.requested = track;
  if (restart && gBgm.current == track) gBgm.current = 0;
}

void BgmStep() {
  if (!gBgm.available) return;
  if (gBgm.requested == gBgm.current) return;
  if (gBgm.fade > 0) {
    gBgm.fade = gBgm.fade - 1;
    if (Player()) PlatformMusicSetVolume(Player(), (f32)gBgm.fade * LevelFactor());
    if (gBgm.fade > 0 && gBgm.current != 0) return;
  }
  gBgm.current = gBgm.requested;
  if (gBgm.requested != 0) {
    ReleasePlayer();
    // Requests of 1000 and more play their track once; the number modulo 1000 picks it. A
    // request outside the table gets no player, as a track the library cannot open would.
    i32 n = gBgm.requested % 1000;
    if (n >= 1 && n <= 20) {
      const BgmTrack& t = gBgm.table[n];
      gBgm.player = PlatformMusicCreate("bgm.dat", t.offset, t.length);
    }
    if (Player()) {
      PlatformMusicPlay(Player(), gBgm.requested < 1000);
      PlatformMusicSetVolume(Player(), LevelFactor() * 100.0f);
    }
    gBgm.fade = 100;
  } else {
    ReleasePlayer();
  }
}

void BgmApplyVolume() {
  if (gBgm.current != 0 && Player()) PlatformMusicSetVolume(Player(), (f32)gBgm.fade * LevelFactor());
}

void BgmSetFade(i32 level) {
  if (gBgm.requested != gBgm.current || gBgm.current == 0) return;
  gBgm.fade = level;
  if (Player()) PlatformMusicSetVolume(Player(), (f32)level * LevelFactor());
}
