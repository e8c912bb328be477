/*
 * Drives the replay browser as a small state machine kept in gTitleState: TitleMemoryOpen picks
 * the first step, and TitleMemoryUpdate runs the handler of the current step, then moves the fade
 * values. Decide leads from the list to a stage, to a display choice and on to a wait for the
 * fade, while cancel goes back one step at a time. Once the fade has ended, StartPlayback loads
 * the chosen file into gReplayRecord, fills gMenuSelection and names the next scene. It also keeps
 * the file's path, by which TitleMemoryReturn finds the replay in the newly read list.
 */
#include "game/frontend/title_memory.h"

#include <string>

#include "game/frontend/scene_frame.h"
#include "game/frontend/title.h"
#include "game/shell/comment.h"
#include "game/shell/fade.h"
#include "game/shell/main_loop.h"
#include "game/shell/menu_name.h"
#include "game/shell/sound_effect.h"

f32 TitleChoicePulse = 0.0f;

namespace {

// The path of the replay whose playback the view started, to find it again afterwards: the list
// is read anew when the title comes back, and files may have come or gone meanwhile.
std::string gPlayedPath;

bool HasReplays() { return !gTitleState.replayHeaders.empty(); }

// Null when the cursor lies outside the list, as any cursor does when the list is empty. The
// pointer leads into the vector itself, so it must not be kept once replayHeaders changes.
const ReplayHeader* ChosenHeader() {
  const TitleState& s = gTitleState;
  if (s.replayCursor < 0 || s.replayCursor >= (i32)s.replayHeaders.size()) return nullptr;
  return &s.replayHeaders[(size_t)s.replayCursor];
}

i32 PlayedCount() {
  const ReplayHeader* h = ChosenHeader();
  return h ? (i32)MemoryPlayedStages(*h).size() : 0;
}

void ToList() {
  TitleState& s = gTitleState;
  s.memoryStep = MEMORY_LIST;
  CommentSet("COM_REPLAY_MAIN", 0);
}

void BackToMainMenu(int commentStyle) {
  TitleState& s = gTitleState;
  s.state = TITLE_MAIN_MENU;
  s.frameCounter = 0;
  SoundEffectPlay(MENU_SOUND_CANCEL);
  CommentSet("COM_TITLE_MEMORY", commentStyle);
}

void MoveReplayCursor(i32 step) {
  TitleState& s = gTitleState;
  const i32 last = (i32)s.replayHeaders.size() - 1;
  i32 c = s.replayCursor + step;
  // The upper limit comes first: with an empty list last is -1, and the next line brings the
  // cursor back to 0. With 14 replays, cursor 12 and step 3, 15 becomes 13.
  if (c > last) c = last;
  if (c < 0) c = 0;
  s.replayCursor = c;
  // The details fade in again from nothing for the new entry, even when the cursor was already at
  // the end and stayed there.
  s.memoryEntryAlpha = 0.0f;
  SoundEffectPlay(MENU_SOUND_CURSOR);
}

void ListUpdate() {
  TitleState& s = gTitleState;
  if (MenuPressed(s.input, INPUT_STATE_UP)) MoveReplayCursor(-1);
  if (MenuPressed(s.input, INPUT_STATE_DOWN)) MoveReplayCursor(1);
  // ListPage fills columns of three, so a step of 3 moves one column sideways in the same row.
  if (MenuPressed(s.input, INPUT_STATE_LEFT)) MoveReplayCursor(-3);
  if (MenuPressed(s.input, INPUT_STATE_RIGHT)) MoveReplayCursor(3);
  if (MenuPressed(s.input, MenuCancel)) {
    BackToMainMenu(0);
    // Without this return, a decide press in the same frame would still set the stage step after
    // the view has been left.
    return;
  }
  if (MenuPressed(s.input, MenuDecide)) {
    s.memoryStep = MEMORY_STAGE;
    s.stageCursor = 0;
    SoundEffectPlay(MENU_SOUND_DECIDE);
    CommentSet("COM_REPLAY_STAGE", 0);
  }
}

void StageUpdate() {
  TitleState& s = gTitleState;
  const i32 count = PlayedCount();
  if (MenuPressed(s.input, INPUT_STATE_UP)) {
    if (s.stageCursor > 0) --s.stageCursor;
    SoundEffectPlay(MENU_SOUND_CURSOR);
  }
  if (MenuPressed(s.input, INPUT_STATE_DOWN)) {
    // With no played stage count - 1 is -1, so the cursor stays at 0 and the decide test below
    // fails.
    if (s.stageCursor < count - 1) ++s.stageCursor;
    SoundEffectPlay(MENU_SOUND_CURSOR);
  }
  if (MenuPressed(s.input, MenuCancel)) {
    s.memoryStep = MEMORY_LIST;
    SoundEffectPlay(MENU_SOUND_CANCEL);
    CommentSet("COM_REPLAY_MAIN", 0);
    return;
  }
  // A replay without a played stage offers nothing to start.
  if (MenuPressed(s.input, MenuDecide) && s.stageCursor < count) {
    s.memoryStep = MEMORY_DISPLAY;
    SoundEffectPlay(MENU_SOUND_DECIDE);
    CommentSet("COM_REPLAY_MODE", 0);
  }
}

void DisplayUpdate() {
  TitleState& s = gTitleState;
  if (MenuPressed(s.input, INPUT_STATE_LEFT)) {
    s.displayChoice = 0;
    SoundEffectPlay(MENU_SOUND_CURSOR);
  }
  if (MenuPressed(s.input, INPUT_STATE_RIGHT)) {
    s.displayChoice = 1;
    SoundEffectPlay(MENU_SOUND_CURSOR);
  }
  if (MenuPressed(s.input, MenuCancel)) {
    s.memoryStep = MEMORY_STAGE;
    SoundEffectPlay(MENU_SOUND_CANCEL);
    CommentSet("COM_REPLAY_STAGE", 0);
    return;
  }
  if (MenuPressed(s.input, MenuDecide)) {
    s.memoryStep = MEMORY_STARTING;
    SoundEffectPlay(MENU_SOUND_DECIDE);
    // The starting step reads no input, so from here the choice can't be cancelled; it waits until
    // gFade.active is clear.
    FadeSet(1);
  }
}

// True when playback starts.
bool StartPlayback() {
  TitleState& s = gTitleState;
  const ReplayHeader* chosen = ChosenHeader();
  const std::vector<u32> stages = chosen ? MemoryPlayedStages(*chosen) : std::vector<u32>{};
  // The file may have gone or changed since the list was read: then no playback starts, and the
  // global record keeps what it had.
  const bool usable = chosen && s.stageCursor >= 0 && s.stageCursor < (i32)stages.size();
  // The test of usable comes first, so replayPaths is indexed only with a checked cursor. Paths
  // and headers must keep the same order, since one cursor serves both.
  if (!usable || !ReplayLoad(&gReplayRecord.header, s.replayPaths[(size_t)s.replayCursor].path, &gReplayRecord.log)) {
    ToList();
    SoundEffectPlay(MENU_SOUND_REFUSED);
    FadeSet(4);
    return false;
  }
  gPlayedPath = s.replayPaths[(size_t)s.replayCursor].path;
  MenuSelection& m = gMenuSelection;
  m.replayKind = 1;
  // The cursor counts played stages, not stage numbers: with stages 0, 2 and 3 played, cursor 1
  // starts stage 2.
  m.startStage = stages[(size_t)s.stageCursor];
  m.introRun = 0;
  m.hideHud = s.displayChoice == 1 ? 1 : 0;
  s.nextScene = SCENE_GAME;
  return true;
}

}  // namespace

std::vector<u32> MemoryPlayedStages(const ReplayHeader& header) {
  std::vector<u32> out;
  for (u32 st = 0; st < kReplayStages; ++st)
    if (header.played[st] == 1) out.push_back(st);
  return out;
}

i32 MemoryShownScore(u32 stored) {
  const i32 v = (i32)stored;
  return v < 0 ? 0 : v;
}

i32 MemoryShownSeconds(u32 stored) {
  const i32 v = (i32)stored;
  // Stored values with the top bit set turn negative in the cast and end here as 0.
  if (v < 0) return 0;
  return v > 5999 ? 5999 : v;
}

void TitleMemoryOpen() {
  TitleState& s = gTitleState;
  s.state = TITLE_MEMORY;
  s.stateCounter = 0;
  if (!HasReplays()) {
    s.memoryStep = MEMORY_EMPTY;
    CommentSet("COM_NONE", 0);
  } else {
    s.memoryStep = MEMORY_LIST;
    CommentSet("COM_REPLAY_MAIN", 0);
  }
  s.replayCursor = 0;
  s.stageCursor = 0;
  s.displayChoice = 0;
  MenuNameSet(3);
}

void TitleMemoryReturn() {
  TitleState& s = gTitleState;
  i32 found = -1;
  for (size_t i = 0; i < s.replayPaths.size(); ++i)
    if (gPlayedPath == s.replayPaths[i].path) found = (i32)i;
  if (found >= 0) {
    s.replayCursor = found;
    if (s.stageCursor >= 0 && s.stageCursor < PlayedCount()) return;
  }
  s.stageCursor = 0;
  if (!HasReplays()) {
    s.replayCursor = 0;
    s.memoryStep = MEMORY_EMPTY;
    CommentSet("COM_NONE", 0);
    return;
  }
  // The replay is gone or has too few stages now, so the old cursor is only brought into range:
  // cursor 4 with three replays left becomes 2.
  const i32 last = (i32)s.replayHeaders.size() - 1;
  if (s.replayCursor > last) s.replayCursor = last;
  if (s.replayCursor < 0) s.replayCursor = 0;
  ToList();
}

bool TitleMemoryUpdate() {
  TitleState& s = gTitleState;
  bool leave = false;
  switch (s.memoryStep) {
    case MEMORY_LIST:
      ListUpdate();
      break;
    case MEMORY_STAGE:
      StageUpdate();
      break;
    case MEMORY_DISPLAY:
      DisplayUpdate();
      break;
    case MEMORY_EMPTY:
      if (MenuPressed(s.input, MenuDecide) || MenuPressed(s.input, MenuCancel)) BackToMainMenu(1);
      break;
    case MEMORY_STARTING:
      if (!gFade.active) leave = StartPlayback();
      break;
    default:
      break;
  }
  // Read after the switch, so a step changed in this frame already steers the fades below.
  const i32 step = s.memoryStep;
  SceneAlphaRamp(&s.memoryDetailAlpha, step != MEMORY_LIST, 0.05f, 0.05f);
  SceneAlphaRamp(&s.memoryListAlpha, step != MEMORY_STAGE, 0.05f, 0.05f);
  SceneAlphaRamp(&s.memoryEntryAlpha, true, 0.05f, 0.05f);
  SceneAlphaRamp(&s.displayChoiceAlpha, step == MEMORY_DISPLAY, 0.05f, 0.05f);
  return leave;
}
