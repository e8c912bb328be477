/*
 * Polls keyboard and pad into one button mask, then turns masks into per-button states that tell a
 * fresh press from a hold. InputReadMask looks keys up in gKeyBordOption and pad buttons in
 * gConfigRecord; its mask can go to InputUpdateStates, or to InputUpdateMenuStates for
 * auto-repeating directions. States build on the frame before, so a set is updated once per frame.
 * The rest parses external_option.txt over the defaults from KeyBordOptionInit, which has to run
 * before the first mask is read.
 */
#include "game/shell/input.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/app_frame.h"
#include "engine/input_device.h"
#include "game/shell/save_data.h"
#include "platform/keyboard.h"
#include "platform/path.h"

KeyBordOption gKeyBordOption;

namespace {

// Frames each direction has been held. One set of counters serves whichever InputState is passed
// in, so updating two of them in one frame advances the repeat twice.
i32 g_menuRepeat[4];  // up, down, left, right

// A press runs 3, 2, 2 and a release 1, 0. A second call in the same frame would turn 3 into 2 and
// hide the press.
u32 NextState(u32 state, bool down) {
  if (down) return state < 2 ? 3u : 2u;
  return (state == 2 || state == 3) ? 1u : 0u;
}

i32 Abs(i32 v) { return v < 0 ? (v == INT32_MIN ? INT32_MAX : -v) : v; }

// A pad button number from game.cfg counts only when it names one of the 16 buttons.
bool PadButtonDown(const JoystickState& pad, u32 number) { return number < 16 && pad.button[number] != 0; }

}  // namespace

void InputReadMask(InputMask* out, u32 pad, u8 dominantAxisOnly) {
  UpdateInput();
  *out = 0;
  // The mask is already 0 here, so keys held while the application is inactive read as released.
  if (!IsApplicationActive()) return;
  JoystickState js;
  if (!GetJoystickState(pad, &js)) memset(&js, 0, sizeof js);
  if (dominantAxisOnly == 1) {
    // A tie clears x, so an exact diagonal counts as vertical.
    if (Abs(js.x) > Abs(js.y))
      js.y = 0;
    else
      js.x = 0;
  }
  const KeyBordOption& k = gKeyBordOption;
  const i32 border = k.InputBorder;
  const u32* pb = gConfigRecord.padButton;
  InputMask m = 0;
  // The border has to be above 0: a centred or unreadable pad gives 0 on both axes, which a border
  // of 0 would take as all four directions.
  if (PlatformIsKeyDown(k.up) || js.y <= -border) m |= INPUT_UP;
  if (PlatformIsKeyDown(k.down) || js.y >= border) m |= INPUT_DOWN;
  if (PlatformIsKeyDown(k.left) || js.x <= -border) m |= INPUT_LEFT;
  if (PlatformIsKeyDown(k.right) || js.x >= border) m |= INPUT_RIGHT;
  if (PlatformIsKeyDown(k.wMain) || PadButtonDown(js, pb[0])) m |= INPUT_MAIN;
  if (PlatformIsKeyDown(k.wSub) || PadButtonDown(js, pb[1])) m |= INPUT_SUB;
  if (PlatformIsKeyDown(k.wSp) || PadButtonDown(js, pb[2])) m |= INPUT_SPECIAL;
  if (PlatformIsKeyDown(k.dash) || PadButtonDown(js, pb[3])) m |= INPUT_DASH;
  if (PlatformIsKeyDown(k.hyper) || PadButtonDown(js, pb[4])) m |= INPUT_HYPER;
  if (PlatformIsKeyDown(k.lock) || PadButtonDown(js, pb[5])) m |= INPUT_LOCK;
  if (PlatformIsKeyDown(k.pause) || PadButtonDown(js, pb[6])) m |= INPUT_PAUSE;
  *out = m;
}

// Which mask bit drives each state.
static const u16 kStateBit[INPUT_STATE_COUNT] = {
    INPUT_RIGHT, INPUT_LEFT, INPUT_UP, INPUT_DOWN, INPUT_MAIN, INPUT_SUB,
    INPUT_SPECIAL, INPUT_DASH, INPUT_HYPER, INPUT_PAUSE, INPUT_LOCK,
};

void InputUpdateStates(InputState* states, const InputMask* mask) {
  for (u32 i = 0; i < INPUT_STATE_COUNT; ++i)
    states->state[i] = NextState(states->state[i], (*mask & kStateBit[i]) != 0);
}

void InputUpdateMenuStates(InputState* states, const InputMask* mask) {
  for (u32 i = INPUT_STATE_MAIN; i < INPUT_STATE_COUNT; ++i)
    states->state[i] = NextState(states->state[i], (*mask & kStateBit[i]) != 0);
  // Directions repeat while held: first frame, then from the 21st frame every 5 frames.
  struct Dir {
    u32 state;
    u16 bit;
  } dirs[4] = {{INPUT_STATE_UP, INPUT_UP}, {INPUT_STATE_DOWN, INPUT_DOWN}, {INPUT_STATE_LEFT, INPUT_LEFT},
               {INPUT_STATE_RIGHT, INPUT_RIGHT}};
  for (int d = 0; d < 4; ++d) {
    u32& s = states->state[dirs[d].state];
    i32& c = g_menuRepeat[d];
    if (!(*mask & dirs[d].bit)) {
      c = 0;
      s = NextState(s, false);
      continue;
    }
    if (c == 0)
      s = 3;
    else if (c < 20)
      s = 2;
    else
      s = (c % 5 == 0) ? 3 : 2;
    // Stopping at the maximum avoids signed overflow; 2147483647 % 5 is 2, so a direction held
    // that long simply stays at state 2.
    if (c < INT32_MAX) ++c;
  }
}

void InputResetMenuRepeatForTest() { memset(g_menuRepeat, 0, sizeof g_menuRepeat); }

// Up wins over down. Right wins over left while up or down is held, and left wins over right
// otherwise. With +x on the screen's left, up and left together give a quarter pi. No direction
// gives 12.566371, four pi, which is outside the range of the real directions and can be tested
// for.
f32 InputDirectionAngle(const InputState* st) {
  const bool up = st->state[INPUT_STATE_UP] > 1;
  const bool down = st->state[INPUT_STATE_DOWN] > 1;
  const bool left = st->state[INPUT_STATE_LEFT] > 1;
  const bool right = st->state[INPUT_STATE_RIGHT] > 1;
  if (up) {
    if (right) return 2.3561945f;
    if (!left) return 1.5707964f;
    return 0.7853982f;
  }
  if (!down) {
    if (left) return 0.0f;
    if (!right) return 12.566371f;
    return 3.1415927f;
  }
  if (right) return -2.3561945f;
  if (!left) return -1.5707964f;
  return -0.7853982f;
}

bool InputPadPresent(u32 pad) {
  UpdateInput();
  JoystickState js;
  return GetJoystickState(pad, &js);
}

void InputReadPadButtons(u32 pad, u16 states[16]) {
  UpdateInput();
  // While inactive the states stay as they were, whereas a pad that cannot be read sets them
  // straight to 0 with no released frame.
  if (!IsApplicationActive()) return;
  JoystickState js;
  if (!GetJoystickState(pad, &js)) {
    for (int i = 0; i < 16; ++i) states[i] = 0;
    return;
  }
  for (int i = 0; i < 16; ++i) states[i] = (u16)NextState(states[i], js.button[i] != 0);
}

// ---------------------------------------------------------------------------------------------
// external_option.txt: a chain of scanf-style patterns, each tried from where the last stopped.

namespace {

struct Scanner {
  const char* p;
  const char* end;
};

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

void SkipSpace(Scanner& s) {
  while (s.p < s.end && IsSpace(*s.p)) ++s.p;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads a number as %x or %d do; false (nothing stored) when no digit follows.
bool ScanNumber(Scanner& s, int base, i64* out) {
  SkipSpace(s);
  const char* q = s.p;
  bool negative = false;
  if (q < s.end && (*q == '-' || *q == '+')) {
    negative = *q == '-';
    ++q;
  }
  // The prefix is skipped only when a hex digit follows: 0x26 gives 38, while 0xg reads as 0 and
  // stops at the x.
  if (base == 16 && q + 2 < s.end && q[0] == '0' && (q[1] == 'x' || q[1] == 'X') && HexDigit(q[2]) >= 0) q += 2;
  u64 value = 0;
  const char* first = q;
  while (q < s.end) {
    int d = base == 16 ? HexDigit(*q) : ((*q >= '0' && *q <= '9') ? *q - '0' : -1);
    if (d < 0) break;
    // From 2^40 on, further digits are consumed but not added, so a long run of digits cannot
    // overflow.
    if (value < (1ull << 40)) value = value * (u64)base + (u64)d;
    ++q;
  }
  if (q == first) {
    s.p = q;
    return false;
  }
  s.p = q;
  i64 v = (i64)value;
  *out = negative ? -v : v;
  return true;
}

enum class Conv { None, Hex, Dec, Word };

// Matches one pattern; the converted value goes to the out parameters. False when the pattern
// stopped short of its conversion.
bool ScanPattern(Scanner& s, const char* pattern, i64* number, char* word, size_t wordSize) {
  bool converted = false;
  for (const char* f = pattern; *f;) {
    // Blanks in the pattern match any run of blanks in the text, even an empty one, so UP=[26] is
    // accepted too.
    if (IsSpace(*f)) {
      SkipSpace(s);
      ++f;
      continue;
    }
    if (*f == '%') {
      char c = f[1];
      f += 2;
      if (c == 'x' || c == 'd') {
        if (!ScanNumber(s, c == 'x' ? 16 : 10, number)) return false;
      } else if (c == 's') {
        SkipSpace(s);
        size_t n = 0;
        while (s.p < s.end && !IsSpace(*s.p) && n + 1 < wordSize) word[n++] = *s.p++;
        if (n == 0) return false;
        word[n] = 0;
      }
      converted = true;
      continue;
    }
    // A mismatch after the conversion still counts as success: the value of [ 26 is kept even if
    // the closing bracket is missing.
    if (s.p >= s.end || *s.p != *f) return converted;
    ++s.p;
    ++f;
  }
  return converted;
}

}  // namespace

void KeyBordOptionParse(const char* text, size_t size, KeyBordOption* o) {
  Scanner s{text, text + size};
  i64 n = 0;
  char word[256];
  ScanPattern(s, "-<KeyBoard>-\n", &n, word, sizeof word);
  struct Key {
    const char* pattern;
    u32* slot;
  } keys[] = {
      {"UP\t= [ %x ]\n", &o->up},       {"DOWN\t= [ %x ]\n", &o->down},     {"LEFT\t= [ %x ]\n", &o->left},
      {"RIGHT\t= [ %x ]\n", &o->right}, {"W-MAIN\t= [ %x ]\n", &o->wMain}, {"W-SUB\t= [ %x ]\n", &o->wSub},
      {"W-SP\t= [ %x ]\n", &o->wSp},    {"DASH\t= [ %x ]\n", &o->dash},     {"LOCK\t= [ %x ]\n", &o->lock},
      {"HYPER\t= [ %x ]\n", &o->hyper}, {"PAUSE\t= [ %x ]\n", &o->pause},
  };
  // A failed line leaves its slot alone and the cursor where matching stopped, so the text has to
  // follow this order. With UP = [ zz ] the cursor stays at zz, no later pattern matches there,
  // and the remaining settings keep their values.
  for (const Key& k : keys)
    if (ScanPattern(s, k.pattern, &n, word, sizeof word)) *k.slot = (u32)n;
  ScanPattern(s, "-<GameController>-\n", &n, word, sizeof word);
  if (ScanPattern(s, "InputBorder\t= [ %d ]\n", &n, word, sizeof word)) o->InputBorder = (i32)n;
  ScanPattern(s, "-<System>-\n", &n, word, sizeof word);
  // The word runs to the next blank and has to be exactly on, so on] without a space gives 0.
  if (ScanPattern(s, "SimpleStageSelect\t= [ %s ]\n", &n, word, sizeof word))
    o->SimpleStageSelect = strcmp(word, "on") == 0 ? 1 : 0;
}

void KeyBordOptionLoad() {
  FILE* f = PlatformFileOpen("external_option.txt", "rb");
  if (!f) {
    WriteLog("▲外部キーボードオプションファイルのオープンに失敗しました。\n");
    return;
  }
  std::vector<char> text;
  char buf[4096];
  size_t got;
  // The file is a few hundred bytes; anything past 1 MB cannot hold a pattern still to match.
  while ((got = fread(buf, 1, sizeof buf, f)) > 0 && text.size() < (1u << 20)) text.insert(text.end(), buf, buf + got);
  fclose(f);
  KeyBordOptionParse(text.data(), text.size(), &gKeyBordOption);
  WriteLog("●外部キーボードオプションを適用しました。\n");
}

void KeyBordOptionInit() {
  WriteLog("-------------------------->> KeyBordOption Init start <<--------------------------\n");
  // Values go by the field order of KeyBordOption, so a new field needs its default in the same
  // place. They are set before the load because the parser writes just the settings it finds.
  gKeyBordOption = KeyBordOption{0x26, 0x28, 0x25, 0x27, 0x5A, 0x58, 0x41, 0x56, 0x53, 0x43, 0x54, 60536, 0};
  KeyBordOptionLoad();
  WriteLog("-------------------------->> KeyBordOption Init orver <<--------------------------\n");
}
