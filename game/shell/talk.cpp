/*
 * Runs one conversation at a time as a small state machine held in g_talk. TalkInit loads the
 * script and pictures and enters the opening; after that TalkUpdate advances the talk by one step
 * per call and TalkDraw renders whatever state it finds. Text states follow each other directly
 * while the pictures stay the same and pass through a picture state when they change, until the
 * closing ends in TalkExit. The script has to be loaded before the characters, because only
 * pictures that some line names are read from the pack.
 */
#include "game/shell/talk.h"

#include <cmath>
#include <cstdio>

#include "engine/app_frame.h"

// Static storage starts zeroed, so the handles are null and active is 0 before the first TalkInit,
// which releases the handles without a first-time check.
TalkState g_talk;

namespace {

constexpr u32 kLabelBytes = 255;
constexpr u32 kTextBytes = 1023;
constexpr size_t kLineChars = 256;
const char kNobody[] = "なし";

// Without the lower clamp a negative alpha would wrap when shifted: -1 would come out as fully
// opaque. 128 gives 0x80FFFFFF.
u32 White(i32 alpha) {
  if (alpha < 0) alpha = 0;
  if (alpha > 255) alpha = 255;
  return ((u32)alpha << 24) | 0x00FFFFFFu;
}

// The limits are symmetric, so the lowest 32-bit value also comes back as -0x7FFFFFFF.
i32 ClampToInt(i64 v) { return v > 0x7FFFFFFFLL ? 0x7FFFFFFF : v < -0x7FFFFFFFLL ? -0x7FFFFFFF : (i32)v; }

// The map holds raw handles, so they must be released before clear() drops them.
void ReleaseCharacters() {
  for (auto& entry : g_talk.characterMap) TextTextureRelease(&entry.second);
  g_talk.characterMap.clear();
}

bool LineUsesLabel(const std::string& label) {
  for (const TalkLine& l : g_talk.lines)
    if (l.char1 == label || l.char2 == label) return true;
  return false;
}

// Loads and, when voices are on, plays the voice of the present line.
void StartLineVoice() {
  // The index is not checked here. TalkUpdate calls this only after ruling out an empty script or
  // after stepping to a line that exists.
  const TalkLine& l = g_talk.lines[(size_t)g_talk.line];
  if (l.voice == "NONE") return;
  TextVoiceLoad(kVoiceSoundId, l.voice.c_str(), g_talk.voiceArchive.c_str());
  if (TextVoiceOn() == 1) TextSoundPlay(kVoiceSoundId);
}

// The closing fade is computed from stateFrames, so the count has to restart together with the
// state.
void StartClosing() {
  g_talk.state = TALK_CLOSING;
  g_talk.stateFrames = 0;
}

// Draws the picture 400 pixels wide around centre, so a centre of 140 covers x from -60 to 340. A
// label that is not in the table draws nothing.
void DrawPicture(const std::string& label, i32 centre, i32 alpha) {
  auto it = g_talk.characterMap.find(label);
  if (it == g_talk.characterMap.end()) return;
  TextTextureDraw(it->second, 0, 0, 511, 511, (f32)(centre - 200), 80.0f, (f32)(centre + 200), 480.0f, White(alpha),
                  1.0f);
}

// One side's pictures: in the picture change the old one leaves and the new one comes.
void DrawSide(const std::string& prev, const std::string& now, i32 shift, i32 alpha, i32 home, i32 outStep,
              i32 inStart, i32 inStep) {
  const i32 sf = g_talk.stateFrames;
  if (g_talk.state == TALK_TEXT) {
    DrawPicture(now, home, alpha);
    return;
  }
  // The two alphas always add up to the side's alpha: at frame 10 with 255, the new picture has
  // 102 and the old one 153. A side whose label stays the same keeps its full alpha and does not
  // fade.
  i32 fadeIn = (i32)((f32)sf / 25.0f * (f32)alpha);
  if (prev != now) DrawPicture(prev, shift == 1 ? home + outStep * sf : home, alpha - fadeIn);
  DrawPicture(now, shift == 1 ? inStart + inStep * sf : home, prev == now ? alpha : fadeIn);
}

}  // namespace

// Number 7 gives TEXT_TALK07 and 12 gives TEXT_TALK12.
std::string TalkResourceName(int talkNumber) {
  char name[32];
  snprintf(name, sizeof name, talkNumber < 10 ? "TEXT_TALK0%d" : "TEXT_TALK%d", talkNumber);
  return name;
}

void TalkParseScript(TextData data, std::vector<TalkLine>* lines) {
  const u8* p = data.begin;
  const u8* end = data.end;
  // A header that does not match keeps the previous entry's values in the fields it missed.
  TalkLine l{};
  // Defaults for a first header that does not match: the line waits for the player and has no
  // voice.
  l.wait = -1;
  l.voice = "NONE";
  std::string text;
  // An entry takes two text lines, a header and then its text. Reading stops at the end of the
  // data, at a 0xFF byte or at the end mark, whichever comes first.
  while (p < end && *p != 0xFF && !TextAtEndMark(p, end)) {
    TextScan(p, end, "< %s >< %s > [ %d ] [ %d ] < %d > { %d } { %d } [ %s ]\n", &l.char1, kLabelBytes, &l.char2,
             kLabelBytes, &l.shift1, &l.shift2, &l.side, &l.speeker, &l.wait, &l.voice, kLabelBytes);
    p = TextNextLine(p, end);
    TextScan(p, end, "%s\n", &text, kTextBytes);
    p = TextNextLine(p, end);
    l.text = TextLineToWide(text, kLineChars);
    WriteLog("[%s]  [%s] [%s]\n", l.char1.c_str(), l.char2.c_str(), TextToSjis(l.text, 1024).c_str());
    lines->push_back(l);
  }
}

void TalkReadCharacterTable(TextData data, std::vector<std::pair<std::string, std::string>>* rows) {
  const u8* p = data.begin;
  const u8* end = data.end;
  std::string label;
  std::string picture;
  while (p < end && *p != 0xFF) {
    TextScan(p, end, "< %s >[ %s ]\n", &label, kLabelBytes, &picture, kLabelBytes);
    p = TextNextLine(p, end);
    rows->emplace_back(label, picture);
    // The end mark is tested after a row has been stored, so the first row is read without that
    // test.
    if (TextAtEndMark(p, end)) break;
  }
}

void TalkInit(int talkNumber) {
  WriteLog("-------------------------->> Talk Init start <<--------------------------\n");
  g_talk.active = 1;
  g_talk.talkNumber = talkNumber;
  g_talk.musicLevel = 100;
  // A talk started over a running one would otherwise keep the old pictures and font for ever.
  TextFontRelease(&g_talk.font);
  TextTextureRelease(&g_talk.windowImage);
  TextTextureRelease(&g_talk.nameImage);
  ReleaseCharacters();
  g_talk.lines.clear();
  g_talk.shownText.clear();
  g_talk.revealPosition = 0;
  g_talk.prevChar1.clear();
  g_talk.prevChar2.clear();
  // Keep this order: TalkLoadCharacters looks through lines to decide which pictures to load.
  TalkLoadScript();
  TalkLoadCharacters();
  g_talk.voiceArchive = TextPlayStage() == 8 ? ".\\se3.dat" : ".\\se2.dat";
  g_talk.frameCount = 0;
  g_talk.stateFrames = 0;
  g_talk.line = 0;
  g_talk.state = TALK_OPENING;
  WriteLog("-------------------------->> Talk Init orver <<--------------------------\n");
}

void TalkLoadScript() {
  std::string name = TalkResourceName(g_talk.talkNumber);
  WriteLog("●読み込みスクリプト名：%s\n", name.c_str());
  TextData data;
  // On failure lines stays empty, and TalkUpdate then goes from the opening straight to the
  // closing.
  if (!TextResourceLoad(name.c_str(), &data)) {
    WriteLog("▲会話ファイルの読み込みに失敗しました。\n");
    return;
  }
  TalkParseScript(data, &g_talk.lines);
}

void TalkLoadCharacters() {
  // These assignments overwrite the handles, so the old images must already be released, as
  // TalkInit does.
  g_talk.windowImage = TextTextureLoad("mdl\\system.dat", "window");
  g_talk.nameImage = TextTextureLoad("mdl\\system.dat", "name");
  TextData data;
  if (!TextResourceLoad("TEXT_CHARACTER", &data)) {
    WriteLog("▲立ち絵ファイルの読み込みに失敗しました。\n");
    return;
  }
  std::vector<std::pair<std::string, std::string>> rows;
  TalkReadCharacterTable(data, &rows);
  const char* pack = TextPlayStage() == 8 ? "mdl\\addMdl2.dat" : "mdl\\standMdl.dat";
  for (const auto& row : rows) {
    // A label listed twice keeps its first picture; loading it again would lose the first one.
    if (g_talk.characterMap.count(row.first)) continue;
    // A label that no line uses is still entered, with a null picture, so the table is complete
    // without spending memory on pictures that are not shown.
    void* picture = nullptr;
    if (LineUsesLabel(row.first)) {
      WriteLog("セット<%s>\n", row.first.c_str());
      picture = TextTextureLoad(pack, row.second.c_str());
    }
    g_talk.characterMap.emplace(row.first, picture);
  }
}

// The font is built from the whole line, not from the part shown so far, so each character already
// has its glyph when it is revealed. A line index out of range releases the old font and builds
// none.
void TalkPrepareLineText() {
  TextFontRelease(&g_talk.font);
  if (g_talk.line < 0 || (size_t)g_talk.line >= g_talk.lines.size()) return;
  g_talk.font = TextFontCreate(TextToSjis(g_talk.lines[(size_t)g_talk.line].text, 1024), 20, 1);
}

void TalkUpdate(const u32* inputState) {
  if (!g_talk.active) return;
  // A null inputState counts as no button pressed, so timed lines still run.
  const bool mainPressed = inputState && inputState[4] == 3;
  const bool lockHeld = inputState && inputState[10] == 2;
  // This is -1 for an empty script.
  const i32 last = (i32)g_talk.lines.size() - 1;
  ++g_talk.frameCount;
  ++g_talk.stateFrames;
  switch (g_talk.state) {
    case TALK_OPENING:
      // Second step in the same update: the opening reaches 100 after 50 updates. The closing
      // counts the same way.
      ++g_talk.stateFrames;
      if (g_talk.stateFrames >= 100) {
        // A script without entries has no line 0 to show: close at once.
        if (g_talk.lines.empty()) {
          StartClosing();
          break;
        }
        g_talk.state = TALK_PICTURE;
        g_talk.stateFrames = 0;
        g_talk.line = 0;
        g_talk.shownText.clear();
        g_talk.revealPosition = 0;
        // With this label as the previous one, the first line's pictures fade in as new ones,
        // unless the line itself names the same label.
        g_talk.prevChar1 = kNobody;
        g_talk.prevChar2 = kNobody;
        TalkPrepareLineText();
        StartLineVoice();
      }
      break;
    case TALK_PICTURE:
      // The change lasts 25 updates, and holding lock cuts it short. If the last entry is reached
      // this way, the talk closes without revealing its text.
      if (g_talk.stateFrames >= 25 || lockHeld) {
        g_talk.stateFrames = 0;
        g_talk.state = g_talk.line >= last ? TALK_CLOSING : TALK_TEXT;
      }
      break;
    case TALK_TEXT: {
      const TalkLine& l = g_talk.lines[(size_t)g_talk.line];
      if (g_talk.revealPosition < l.text.size()) {
        g_talk.shownText.push_back(l.text[g_talk.revealPosition]);
        ++g_talk.revealPosition;
      }
      // A wait of 60 moves on at the 61st update of the line; -1 needs a press or a held lock.
      bool moveOn = l.wait != -1 ? g_talk.stateFrames > l.wait : (mainPressed || lockHeld);
      if (!moveOn) break;
      // The first request to move on only completes a half-shown line. A timed line then advances
      // at the next update, while a waiting line needs another press or lock still held.
      if (g_talk.revealPosition < l.text.size()) {
        g_talk.shownText = l.text;
        g_talk.revealPosition = l.text.size();
        break;
      }
      // A script whose last entry is reached without a picture change has nothing after it.
      if (g_talk.line >= last) {
        StartClosing();
        break;
      }
      // DrawSide fades these labels out while the next line's pictures come in.
      g_talk.prevChar1 = l.char1;
      g_talk.prevChar2 = l.char2;
      ++g_talk.line;
      g_talk.shownText.clear();
      g_talk.revealPosition = 0;
      TalkPrepareLineText();
      // Holding lock runs through the lines quickly, so no voice is started for the lines passed
      // that way.
      if (!lockHeld) StartLineVoice();
      const TalkLine& next = g_talk.lines[(size_t)g_talk.line];
      // A shift that is not 0 forces the picture state even when both labels stay the same, so
      // that the slide can play.
      bool samePictures = next.char1 == g_talk.prevChar1 && next.char2 == g_talk.prevChar2 && next.shift1 == 0 &&
                          next.shift2 == 0;
      g_talk.state = samePictures ? TALK_TEXT : TALK_PICTURE;
      g_talk.stateFrames = 0;
      break;
    }
    case TALK_CLOSING:
      ++g_talk.stateFrames;
      if (g_talk.stateFrames >= 100) {
        g_talk.active = 0;
        // TalkExit empties lines, so nothing after this switch may use the current line.
        TalkExit();
      }
      break;
    default:
      break;
  }
  // The music steps down under a sounding voice and back up without one.
  if (TextSoundSounding(kVoiceSoundId)) {
    if (g_talk.musicLevel > 75) --g_talk.musicLevel;
  } else if (g_talk.musicLevel < 100) {
    ++g_talk.musicLevel;
  }
  TextBgmSetFade(g_talk.musicLevel);
}

void TalkDraw() {
  if (!g_talk.active) return;
  const i32 state = g_talk.state;
  // The range check matters because TalkDraw can run while the script is empty.
  const bool showsLine = (state == TALK_TEXT || state == TALK_PICTURE) && g_talk.line >= 0 &&
                         (size_t)g_talk.line < g_talk.lines.size();
  const TalkLine* l = showsLine ? &g_talk.lines[(size_t)g_talk.line] : nullptr;
  if (l) {
    // The speaking side is drawn at full alpha and the other at 128. A side value other than 0 or
    // 1 dims both.
    i32 alphaLeft = l->side == 0 ? 255 : 128;
    i32 alphaRight = l->side == 1 ? 255 : 128;
    // The slide starts are chosen to end at home after 25 frames: 15 + 5 * 25 = 140 on the left
    // and 625 - 5 * 25 = 500 on the right.
    DrawSide(g_talk.prevChar1, l->char1, l->shift1, alphaLeft, 140, -5, 15, 5);
    DrawSide(g_talk.prevChar2, l->char2, l->shift2, alphaRight, 500, 5, 625, -5);
  }
  if (state == TALK_OPENING || state == TALK_TEXT || state == TALK_PICTURE || state == TALK_CLOSING) {
    i32 alpha = 255;
    // At frame 50 the ramp is 127, so the window has alpha 127 while opening and 128 while
    // closing.
    i32 ramp = (i32)((f32)g_talk.stateFrames / 100.0f * 255.0f);
    if (state == TALK_OPENING) alpha = ramp;
    if (state == TALK_CLOSING) alpha = 255 - ramp;
    // This strip lies 4 pixels right of and below the next one and is drawn first, so that the
    // second covers most of it.
    TextTextureDraw(g_talk.windowImage, 0, 100, 511, 199, 22.0f, 342.0f, 622.0f, 462.0f, White(alpha), 0.0f);
    TextTextureDraw(g_talk.windowImage, 0, 0, 511, 99, 18.0f, 338.0f, 618.0f, 458.0f, White(alpha), 0.0f);
  }
  if (state != TALK_TEXT || !l) return;
  TextFontDrawOutlined(g_talk.font, TextToSjis(g_talk.shownText, 1024), 160, 360, true, 0x80323232u, 0xFFFFFFFFu);
  // The three marks appear only once the line is complete and waits for the player.
  if (g_talk.revealPosition >= l->text.size() && l->wait == -1) {
    f32 s = sinf((f32)(g_talk.frameCount % 50) / 50.0f * 3.14159265f);
    for (i32 i = 0; i < 3; ++i) {
      // The sine makes one half-wave in 50 frames, and later marks rise higher: at its peak mark 0
      // stays at 440 while mark 2 reaches 440 - 4 - 10 = 426.
      i32 y = 440 - 2 * i - (i32)(5.0f * (f32)i * s);
      TextTextureDraw(g_talk.windowImage, 0, 400 + 30 * i, 29, 429 + 30 * i, 585.0f, (f32)(y - 15), 615.0f,
                      (f32)(y + 15), 0xFFFFFFFFu, 0.0f);
    }
  }
  // Plates stand in columns of 25; a far-out number from a hand-edited script stays in range.
  const i64 n = l->speeker;
  // Number 27 is column 1, row 2, so its plate starts at x 160, y 40. The product is formed in 64
  // bits and clamped afterwards; the remainder is too small to overflow.
  const i32 sx = ClampToInt(160 * (n / 25));
  const i32 sy = (i32)(20 * (n % 25));
  TextTextureDraw(g_talk.nameImage, sx, sy, ClampToInt((i64)sx + 159), sy + 19, 0.0f, 363.0f, 160.0f, 383.0f,
                  0xFFFFFFFFu, 0.0f);
}

void TalkExit() {
  WriteLog("-------------------------->> Talk Exit start <<--------------------------\n");
  TextFontRelease(&g_talk.font);
  TextTextureRelease(&g_talk.windowImage);
  TextTextureRelease(&g_talk.nameImage);
  ReleaseCharacters();
  g_talk.lines.clear();
  // The voice events use the same sound id, so this also unloads a voice they have loaded.
  TextSoundUnload(kVoiceSoundId);
  g_talk.active = 0;
  g_talk.state = TALK_IDLE;
  g_talk.frameCount = 0;
  g_talk.stateFrames = 0;
  g_talk.line = 0;
  WriteLog("-------------------------->> Talk Exit orver <<--------------------------\n");
}
