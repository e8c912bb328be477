// Voice events: voiced lines with subtitles that fire at fixed frame times during play without
// holding it, read from the built-in "TXT" resources TEXT_VOICEnn. They share the voice sound
// (kVoiceSoundId) with the talks.
#pragma once
#include <string>
#include <vector>

#include "engine/types.h"
#include "game/shell/comment.h"

struct VoiceEventRecord {
  std::string wav;  // entry of the voice archive; "NONE" no voice, "EOE" the end of the script
  i32 time;         // the frame counter value at which the entry fires
  std::u16string subtitle;
};

struct VoiceEventState {
  u8 active;
  i32 frameCounter;
  i32 next;
  i32 musicLevel;
  std::string voiceArchive;
  std::vector<VoiceEventRecord> entries;
  std::u16string fullSubtitle;
  std::u16string shownSubtitle;
  i32 revealPosition;  // -1 until the first entry fires
  void* font;
};
extern VoiceEventState g_voiceEvent;

// "TEXT_VOICE0%d" below 10, else "TEXT_VOICE%d".
std::string VoiceEventResourceName(int number);
// Parses a script into entries with their times (the first fires at 1), logging each entry;
// returns the time after the last entry (its time plus its delay).
i32 VoiceEventParseScript(TextData data, std::vector<VoiceEventRecord>* entries);

void VoiceEventInit();
void VoiceEventSet(int number);
void VoiceEventUpdate();
void VoiceEventPrepareSubtitle();
void VoiceEventDraw();
void VoiceEventExit();
