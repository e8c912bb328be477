/*
 * Plays a script of voices and subtitles against a frame counter while the game goes on.
 * VoiceEventSet parses the script into entries with absolute times, and VoiceEventUpdate fires
 * them in order, reveals the subtitle and lowers the music under a voice. An entry named EOE ends
 * the script. All of it works on g_voiceEvent, and updates do nothing until VoiceEventSet has
 * activated a script.
 */
#include "game/shell/voice.h"

#include <cstdio>

#include "engine/app_frame.h"
#include "game/shell/talk.h"

VoiceEventState g_voiceEvent;

namespace {

void ClearScript() {
  g_voiceEvent.entries.clear();
  g_voiceEvent.fullSubtitle.clear();
  g_voiceEvent.shownSubtitle.clear();
  // -1 keeps VoiceEventUpdate from revealing anything before an entry has fired.
  g_voiceEvent.revealPosition = -1;
}

// The end of a script: the voice goes, the music comes back.
void EndScript() {
  TextSoundUnload(kVoiceSoundId);
  g_voiceEvent.active = 0;
  ClearScript();
  TextFontRelease(&g_voiceEvent.font);
  // Set to full at once, because the stepping in VoiceEventUpdate stops when active is 0.
  TextBgmSetFade(100);
}

}  // namespace

std::string VoiceEventResourceName(int number) {
  char name[32];
  snprintf(name, sizeof name, number < 10 ? "TEXT_VOICE0%d" : "TEXT_VOICE%d", number);
  return name;
}

i32 VoiceEventParseScript(TextData data, std::vector<VoiceEventRecord>* entries) {
  const u8* p = data.begin;
  const u8* end = data.end;
  i32 delay = 0;
  std::string wav = "NONE";
  std::string text;
  // An entry takes the running time first and its delay is added afterwards, so a delay sets the
  // gap to the next entry. Delays of 60 and 30 give entries at 1 and 61 and a return value of 91.
  i32 t = 1;
  while (p < end && *p != 0xFF && !TextAtEndMark(p, end)) {
    TextScan(p, end, "[ %d ] [ %s ]\n", &delay, &wav, (u32)255);
    p = TextNextLine(p, end);
    TextScan(p, end, "%s\n", &text, (u32)1023);
    p = TextNextLine(p, end);
    VoiceEventRecord e{wav, t, TextLineToWide(text, 256)};
    WriteLog("[%4d][%s][%s]\n", t, TextToSjis(e.subtitle, 1024).c_str(), wav.c_str());
    entries->push_back(std::move(e));
    // A hand-edited delay must not wrap the times round.
    i64 sum = (i64)t + delay;
    t = sum > 0x7FFFFFFFLL ? 0x7FFFFFFF : sum < -0x7FFFFFFFLL ? -0x7FFFFFFF : (i32)sum;
  }
  return t;
}

void VoiceEventInit() {
  WriteLog("-------------------------->> VoiceEvent Init start <<--------------------------\n");
  g_voiceEvent.active = 0;
  g_voiceEvent.entries.clear();
  TextFontRelease(&g_voiceEvent.font);
  WriteLog("-------------------------->> VoiceEvent Init orver <<--------------------------\n");
}

void VoiceEventSet(int number) {
  g_voiceEvent.active = 1;
  g_voiceEvent.frameCounter = 0;
  g_voiceEvent.next = 0;
  g_voiceEvent.musicLevel = 100;
  ClearScript();
  g_voiceEvent.voiceArchive = TextPlayStage() == 8 ? ".\\se3.dat" : ".\\se2.dat";
  TextData data;
  // The previous script is already cleared at this point, so a failed load also ends a script that
  // was running.
  if (!TextResourceLoad(VoiceEventResourceName(number).c_str(), &data)) {
    WriteLog("▲音声イベントファイルの読み込みに失敗しました。\n");
    g_voiceEvent.active = 0;
    return;
  }
  i32 endTime = VoiceEventParseScript(data, &g_voiceEvent.entries);
  // Without its end marker the script would fire past its last entry: it ends where the next
  // entry would have fired.
  if (g_voiceEvent.entries.empty() || g_voiceEvent.entries.back().wav != "EOE")
    g_voiceEvent.entries.push_back(VoiceEventRecord{"EOE", endTime, u""});
  WriteLog("●ボイスイベントをセットしました[%d]\n", number);
}

void VoiceEventUpdate() {
  if (!g_voiceEvent.active) return;
  if (TextSoundSounding(kVoiceSoundId)) {
    if (g_voiceEvent.musicLevel > 75) --g_voiceEvent.musicLevel;
  } else if (g_voiceEvent.musicLevel < 100) {
    ++g_voiceEvent.musicLevel;
  }
  TextBgmSetFade(g_voiceEvent.musicLevel);

  const std::u16string& full = g_voiceEvent.fullSubtitle;
  // The sign is tested before the cast, since -1 would become a huge index. Text advances only on
  // even play frames.
  if (g_voiceEvent.revealPosition >= 0 && (size_t)g_voiceEvent.revealPosition < full.size() &&
      TextPlayFrameIndex() % 2 == 0) {
    char16_t c;
    // Full-width spaces are taken together with the character after them, so the reveal does not
    // pause on blanks.
    do {
      c = full[(size_t)g_voiceEvent.revealPosition];
      g_voiceEvent.shownSubtitle.push_back(c);
      ++g_voiceEvent.revealPosition;
    } while (c == u'\u3000' && (size_t)g_voiceEvent.revealPosition < full.size());
  }

  if ((size_t)g_voiceEvent.next >= g_voiceEvent.entries.size()) {
    EndScript();
    return;
  }
  const VoiceEventRecord& e = g_voiceEvent.entries[(size_t)g_voiceEvent.next];
  // At most one entry fires per update. With a delay of 0 two entries share a time, and the second
  // fires one update later.
  if (g_voiceEvent.frameCounter >= e.time) {
    if (e.wav == "EOE") {
      // EndScript empties entries and leaves e dangling, so return without touching it.
      EndScript();
      return;
    }
    // A NONE entry changes only the subtitle and leaves the voice sound alone.
    if (e.wav != "NONE") {
      TextVoiceLoad(kVoiceSoundId, e.wav.c_str(), g_voiceEvent.voiceArchive.c_str());
      if (TextVoiceOn() == 1) TextSoundPlay(kVoiceSoundId);
      WriteLog("●音声を再生[%s]\n", e.wav.c_str());
    }
    g_voiceEvent.fullSubtitle = e.subtitle;
    g_voiceEvent.shownSubtitle.clear();
    g_voiceEvent.revealPosition = 0;
    // Must follow the assignment of fullSubtitle, from which the font is built.
    VoiceEventPrepareSubtitle();
    ++g_voiceEvent.next;
  }
  // Counted after firing: the counter starts at 0, so an entry timed at 1 fires in the second
  // update.
  ++g_voiceEvent.frameCounter;
}

// Builds glyphs for the complete subtitle, so the growing shown part needs no new font.
void VoiceEventPrepareSubtitle() {
  TextFontRelease(&g_voiceEvent.font);
  g_voiceEvent.font = TextFontCreate(TextToSjis(g_voiceEvent.fullSubtitle, 1024), 16, 1);
}

void VoiceEventDraw() {
  if (!g_voiceEvent.font) return;
  TextFontDrawOutlined(g_voiceEvent.font, TextToSjis(g_voiceEvent.shownSubtitle, 1024), 80, 420, true, 0x80323232u,
                       0xFFFFFFFFu);
}

// Stops the event at any point. The counters are left as they are, since VoiceEventSet resets them
// for the next script.
void VoiceEventExit() {
  WriteLog("-------------------------->> VoiceEvent Exit start <<--------------------------\n");
  g_voiceEvent.active = 0;
  g_voiceEvent.fullSubtitle.clear();
  g_voiceEvent.shownSubtitle.clear();
  g_voiceEvent.entries.clear();
  TextFontRelease(&g_voiceEvent.font);
  TextSoundUnload(kVoiceSoundId);
  WriteLog("-------------------------->> VoiceEvent Exit orver <<--------------------------\n");
}
