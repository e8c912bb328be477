// Talk scripts: the conversations that hold play still, with the talk window, the speaker's name
// plate, the line revealed one character a frame, a voice for some lines and up to two stand
// pictures that cross-fade or slide. The scripts are the built-in "TXT" resources TEXT_TALKnn,
// the stand pictures come from the character table TEXT_CHARACTER.
#pragma once
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/types.h"
#include "game/shell/comment.h"

// One entry of a script.
struct TalkLine {
  std::string char1;  // label of the left picture
  std::string char2;  // label of the right picture
  std::u16string text;
  i32 shift1;   // 1 = the left picture slides when it changes
  i32 shift2;   // the same for the right picture
  i32 speeker;  // name plate
  i32 side;     // 0 the left character speaks, 1 the right one
  i32 wait;     // -1 = wait for the player, else frames after which the talk moves on
  std::string voice;  // entry of the voice archive, or "NONE"
};

enum : i32 { TALK_IDLE = 0, TALK_OPENING = 10, TALK_TEXT = 20, TALK_PICTURE = 30, TALK_CLOSING = 90 };

// The sound id the talks and the voice events share for their voice.
constexpr i32 kVoiceSoundId = 65;

struct TalkState {
  u8 active;
  i32 talkNumber;
  i32 state;
  i32 frameCount;
  i32 stateFrames;
  i32 line;
  i32 musicLevel;
  std::string voiceArchive;
  std::vector<TalkLine> lines;
  std::u16string shownText;
  size_t revealPosition;
  std::string prevChar1;
  std::string prevChar2;
  std::map<std::string, void*> characterMap;  // label -> stand picture, null for none
  void* windowImage;
  void* nameImage;
  void* font;  // FontBuffer and FontSprite of the present line
};
extern TalkState g_talk;

// The resource name of a talk number: "TEXT_TALK0%d" below 10, else "TEXT_TALK%d".
std::string TalkResourceName(int talkNumber);
// Parses a script into lines, logging each entry.
void TalkParseScript(TextData data, std::vector<TalkLine>* lines);
// Reads the character table: (label, picture name) in resource order.
void TalkReadCharacterTable(TextData data, std::vector<std::pair<std::string, std::string>>* rows);

void TalkInit(int talkNumber);
void TalkLoadScript();
void TalkLoadCharacters();
void TalkPrepareLineText();
// inputState: the frame's eleven button states (index 4 main weapon, 10 lock).
void TalkUpdate(const u32* inputState);
void TalkDraw();
void TalkExit();
