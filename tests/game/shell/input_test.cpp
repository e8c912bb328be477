/*
 * Checks the path from devices to input states and the key-assignment file that steers it.
 * InputReadMask turns the keys and the pad into a bit mask, InputUpdateStates or
 * InputUpdateMenuStates folds each mask into an InputState, and InputDirectionAngle reads a
 * direction from that state. Key codes and the axis border come from gKeyBordOption, pad button
 * numbers from gConfigRecord, and both are globals that have to be set to known values before
 * sampling. Tests that sample devices select the headless backend first and return to the real one
 * at the end.
 */
#include "game/shell/input.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/app_frame.h"
#include "engine/input_device.h"
#include "game/shell/save_data.h"
#include "platform/backend.h"
#include "platform/joystick.h"
#include "platform/keyboard.h"
#include "platform/window.h"

namespace {

const KeyBordOption kDefaults = {0x26, 0x28, 0x25, 0x27, 0x5A, 0x58, 0x41, 0x56, 0x53, 0x43, 0x54, 60536, 0};

// Compares field by field, so a field added to KeyBordOption has to be added here too, or a change
// in it goes unnoticed.
bool Same(const KeyBordOption& a, const KeyBordOption& b) {
  return a.up == b.up && a.down == b.down && a.left == b.left && a.right == b.right && a.wMain == b.wMain &&
         a.wSub == b.wSub && a.wSp == b.wSp && a.dash == b.dash && a.lock == b.lock && a.hyper == b.hyper &&
         a.pause == b.pause && a.InputBorder == b.InputBorder && a.SimpleStageSelect == b.SimpleStageSelect;
}

std::string States(const InputState& s, u32 index) { return std::to_string(s.state[index]); }

// State values are 3 on the first frame down, 2 while held, 1 on the first frame up and 0
// afterwards. Each call derives the new value from the previous one in s, so s must live across
// frames.
TEST(InputStates, PressHoldReleaseSequence) {
  InputState s = {};
  const InputMask held = INPUT_MAIN, none = 0;
  std::string seq;
  for (InputMask m : {held, held, held, none, none, held, none, held}) {
    InputUpdateStates(&s, &m);
    seq += States(s, INPUT_STATE_MAIN);
  }
  // Three frames held, released, up; pressed again on the frame right after a release gives 3.
  EXPECT_EQ(seq, "32210313");
}

TEST(InputStates, EachBitDrivesItsOwnState) {
  // Mask bit -> state index: the two orders differ (pause and lock swap places).
  struct Case {
    InputMask bit;
    u32 index;
  } cases[] = {{INPUT_UP, INPUT_STATE_UP},         {INPUT_DOWN, INPUT_STATE_DOWN},
               {INPUT_LEFT, INPUT_STATE_LEFT},     {INPUT_RIGHT, INPUT_STATE_RIGHT},
               {INPUT_MAIN, INPUT_STATE_MAIN},     {INPUT_SUB, INPUT_STATE_SUB},
               {INPUT_SPECIAL, INPUT_STATE_SPECIAL}, {INPUT_DASH, INPUT_STATE_DASH},
               {INPUT_HYPER, INPUT_STATE_HYPER},   {INPUT_LOCK, 10},
               {INPUT_PAUSE, 9}};
  for (const Case& c : cases) {
    InputState s = {};
    InputUpdateStates(&s, &c.bit);
    for (u32 i = 0; i < INPUT_STATE_COUNT; ++i) EXPECT_EQ(s.state[i], i == c.index ? 3u : 0u) << c.bit << " " << i;
  }
}

TEST(InputStates, MenuDirectionRepeats) {
  // The repeat counter lives outside InputState, so clearing s alone would leave a count from
  // earlier use.
  InputResetMenuRepeatForTest();
  InputState s = {};
  const InputMask down = INPUT_DOWN | INPUT_MAIN;
  std::string threes;
  for (int frame = 1; frame <= 30; ++frame) {
    InputUpdateMenuStates(&s, &down);
    if (s.state[INPUT_STATE_DOWN] == 3) threes += std::to_string(frame) + " ";
    else EXPECT_EQ(s.state[INPUT_STATE_DOWN], 2u) << frame;
    // Buttons do not repeat.
    EXPECT_EQ(s.state[INPUT_STATE_MAIN], frame == 1 ? 3u : 2u);
  }
  // A held direction reports a new press 20 frames after the first, then again 5 frames later.
  EXPECT_EQ(threes, "1 21 26 ");
  const InputMask none = 0;
  InputUpdateMenuStates(&s, &none);
  EXPECT_EQ(s.state[INPUT_STATE_DOWN], 1u);
  // Release resets the counter: the next press is 3 again, then 2.
  InputUpdateMenuStates(&s, &down);
  EXPECT_EQ(s.state[INPUT_STATE_DOWN], 3u);
  InputUpdateMenuStates(&s, &down);
  EXPECT_EQ(s.state[INPUT_STATE_DOWN], 2u);
}

TEST(InputStates, DirectionAngles) {
  // Left is angle 0 and right is pi, with up positive. Up wins over down; left wins over right
  // when they are alone, but right wins when up or down is held too. No direction gives 4 pi, a
  // value that none of the real directions produces.
  struct Case {
    bool up, down, left, right;
    f32 angle;
  } cases[] = {
      {1, 0, 0, 0, 1.5707964f},  {1, 0, 0, 1, 2.3561945f},  {1, 0, 1, 0, 0.7853982f},
      {1, 0, 1, 1, 2.3561945f},  {0, 0, 0, 0, 12.566371f},  {0, 0, 1, 0, 0.0f},
      {0, 0, 0, 1, 3.1415927f},  {0, 0, 1, 1, 0.0f},        {0, 1, 0, 0, -1.5707964f},
      {0, 1, 0, 1, -2.3561945f}, {0, 1, 1, 0, -0.7853982f}, {0, 1, 1, 1, -2.3561945f},
      {1, 1, 0, 0, 1.5707964f},
  };
  for (const Case& c : cases) {
    InputState s = {};
    s.state[INPUT_STATE_UP] = c.up ? 2 : 1;  // 1 (just released) counts as up
    s.state[INPUT_STATE_DOWN] = c.down ? 3 : 0;
    s.state[INPUT_STATE_LEFT] = c.left ? 2 : 1;
    s.state[INPUT_STATE_RIGHT] = c.right ? 3 : 0;
    EXPECT_EQ(InputDirectionAngle(&s), c.angle) << c.up << c.down << c.left << c.right;
  }
}

// Sampling against the headless keys and a scripted pad whose axes read raw = normalised.
class InputSampling : public ::testing::Test {
 protected:
  // The order matters: the headless backend is chosen first, and the pad is in place before
  // InitDirectInput runs. The option globals are reset for each test because tests change them.
  void SetUp() override {
    PlatformSelectBackend(PlatformBackend::Headless);
    PlatformHeadlessClearKeys();
    PlatformHeadlessFailJoystickInit(false);
    PlatformHeadlessPad pad{};
    pad.info.nameSjis = "pad";
    pad.info.buttons = 16;
    pad.info.axes = {{PlatformAxisKind::X, -65535, 65535}, {PlatformAxisKind::Y, -65535, 65535}};
    // In DirectInput a hat value of 0 means up, so zeroed hats would not stand for hats at rest.
    for (uint32_t& v : pad.state.pov) v = kPlatformPovCentred;
    PlatformHeadlessSetPads({pad});
    SetLogCapture(&log_);
    InitDirectInput(0);
    gKeyBordOption = kDefaults;
    ConfigDataSetDefaults(&gConfigRecord);
  }
  // The device is destroyed while the headless backend is still selected, and the log capture ends
  // before log_ goes away with the fixture.
  void TearDown() override {
    DestroyDirectInput();
    SetLogCapture(nullptr);
    PlatformHeadlessSetPads({});
    PlatformHeadlessClearKeys();
    PlatformSelectBackend(PlatformBackend::Real);
  }
  PlatformJoystickState& Pad() { return PlatformHeadlessPads()[0].state; }
  // The mask starts as 0xFFFF, so a result that is merely added to, or not written at all, cannot
  // pass for a correct one.
  InputMask Read(u8 dominant) {
    InputMask m = 0xFFFF;
    InputReadMask(&m, 0, dominant);
    return m;
  }
  std::string log_;
};

TEST_F(InputSampling, KeysSetTheirBits) {
  struct Case {
    u32 key;
    InputMask bit;
  } cases[] = {{0x26, INPUT_UP},  {0x28, INPUT_DOWN},    {0x25, INPUT_LEFT}, {0x27, INPUT_RIGHT},
               {'Z', INPUT_MAIN}, {'X', INPUT_SUB},      {'A', INPUT_SPECIAL}, {'V', INPUT_DASH},
               {'C', INPUT_HYPER}, {'S', INPUT_LOCK},    {'T', INPUT_PAUSE},  {'Q', 0}};
  for (const Case& c : cases) {
    PlatformHeadlessClearKeys();
    PlatformHeadlessSetKey(c.key, true);
    EXPECT_EQ(Read(0), c.bit) << c.key;
  }
  PlatformHeadlessClearKeys();
  EXPECT_EQ(Read(0), 0);
}

TEST_F(InputSampling, PadAxesAgainstTheBorder) {
  // The border itself counts: 60536 gives a direction, 60535 none. With dominant set, the axes are
  // compared by size without sign, so 65000 is dropped against -65535 although it is past the
  // border.
  struct Case {
    i32 x, y;
    u8 dominant;
    InputMask mask;
  } cases[] = {
      {60535, 0, 0, 0},
      {60536, 0, 0, INPUT_RIGHT},
      {-60536, 0, 0, INPUT_LEFT},
      {0, -60536, 0, INPUT_UP},
      {0, 65535, 0, INPUT_DOWN},
      {65535, 65535, 0, INPUT_RIGHT | INPUT_DOWN},
      {65535, 65000, 1, INPUT_RIGHT},   // the smaller axis is dropped
      {65000, -65535, 1, INPUT_UP},
      {65535, 65535, 1, INPUT_DOWN},    // on a tie x goes
  };
  for (const Case& c : cases) {
    Pad().axis[0] = c.x;
    Pad().axis[1] = c.y;
    EXPECT_EQ(Read(c.dominant), c.mask) << c.x << " " << c.y << " " << int(c.dominant);
  }
}

TEST_F(InputSampling, PadButtonsFollowTheConfiguration) {
  gConfigRecord.padButton[0] = 9;   // main weapon on button 9
  gConfigRecord.padButton[6] = 12;  // pause on button 12 (device value 0x80)
  gConfigRecord.padButton[3] = 40;  // a number past the 16 buttons never counts
  Pad().button[9] = 0x80;
  EXPECT_EQ(Read(0), INPUT_MAIN);
  Pad().button[9] = 0;
  Pad().button[0] = 0x80;  // button 0 is no longer the main weapon's
  EXPECT_EQ(Read(0), 0);
  Pad().button[0] = 0;
  Pad().button[12] = 0x80;
  EXPECT_EQ(Read(0), INPUT_PAUSE);
  // Dash is set to button 40, so it stays clear even with every entry pressed, because the pad has
  // 16 buttons.
  memset(Pad().button, 0x80, sizeof Pad().button);
  EXPECT_EQ(Read(0) & INPUT_DASH, 0);
  // The pad's buttons for the key-assignment screen.
  memset(Pad().button, 0, sizeof Pad().button);
  // The states are both input and output: each call steps them from the previous frame, which
  // gives 3, 2, 2 and then 1 on release.
  u16 states[16] = {};
  Pad().button[2] = 0x80;
  std::string seq;
  for (int f = 0; f < 3; ++f) {
    InputReadPadButtons(0, states);
    seq += std::to_string(states[2]);
  }
  Pad().button[2] = 0;
  InputReadPadButtons(0, states);
  seq += std::to_string(states[2]);
  EXPECT_EQ(seq, "3221");
  EXPECT_TRUE(InputPadPresent(0));
  EXPECT_FALSE(InputPadPresent(1));
  // A held state of 2 would step to 1 on a normal release; a missing pad sets 0 at once.
  states[4] = 2;
  InputReadPadButtons(1, states);  // no such pad: every state 0
  EXPECT_EQ(states[4], 0);
}

// An inactive window reads nothing, so held buttons are seen released.
TEST(InputInactive, InactiveWindowGivesEmptyWords) {
  PlatformSelectBackend(PlatformBackend::Headless);
  ResetApplicationStateForTest();
  PlatformHeadlessMessageBoxes().clear();
  PlatformHeadlessSetLockHeldElsewhere(false);
  PlatformHeadlessFailWindowCreation(false);
  PlatformHeadlessClearKeys();
  gKeyBordOption = kDefaults;
  // Static, so that the lambda can reach it without a capture; clear() empties it when the test
  // runs again in the same process.
  static std::string seq;
  seq.clear();
  SetGameEntryForTest([] {}, [] {
    InputState s = {};
    PlatformHeadlessSetKey('Z', true);
    for (int f = 0; f < 4; ++f) {
      if (f == 2) {
        // The event is only queued here; WaitNextFrame takes it in, so the window is inactive from
        // the third read on while Z stays pressed.
        PlatformHeadlessPushEvent({PlatformEventKind::Activate, 0, 0});
        WaitNextFrame();
      }
      InputMask m = 0xFFFF;
      InputReadMask(&m, 0, 0);
      InputUpdateStates(&s, &m);
      seq += std::to_string(m) + ":" + std::to_string(s.state[INPUT_STATE_MAIN]) + " ";
    }
  });
  RunApplication(1);
  SetGameEntryForTest(nullptr, nullptr);
  PlatformWindowDestroy();
  PlatformReleaseInstanceLock();
  ResetApplicationStateForTest();
  PlatformHeadlessClearKeys();
  PlatformSelectBackend(PlatformBackend::Real);
  // The first two reads carry main's bit and give 3 and 2; the empty masks then give 1 and 0, as
  // on a real release.
  EXPECT_EQ(seq, "16:3 16:2 0:1 0:0 ");
}

// external_option.txt
class KeyOptions : public ::testing::Test {
 protected:
  // Starts from the defaults, so a field the text does not reach shows its default value.
  KeyBordOption Parse(const std::string& text) {
    KeyBordOption o = kDefaults;
    KeyBordOptionParse(text.data(), text.size(), &o);
    return o;
  }
  // The lines vary in tabs, spaces and letter case, which the parser has to accept. A null
  // dashLine leaves that line out.
  static std::string File(const char* dashLine, const char* simple, const char* eol = "\n") {
    std::string t;
    auto line = [&](const std::string& l) { t += l + eol; };
    line("-<KeyBoard>-");
    line("UP\t= [ 57 ]");
    line("DOWN = [ 53 ]");
    line("LEFT\t=[4a]");
    line("RIGHT\t= [ 4C ]");
    line("W-MAIN\t= [ 31 ]");
    line("W-SUB\t= [ 32 ]");
    line("W-SP\t= [ 33 ]");
    if (dashLine) line(dashLine);
    line("LOCK\t= [ 35 ]");
    line("HYPER\t= [ 36 ]");
    line("PAUSE\t= [ 1b ]");
    line("-<GameController>-");
    line("InputBorder\t= [ 30000 ]");
    line("-<System>-");
    line(std::string("SimpleStageSelect\t= [ ") + simple + " ]");
    return t;
  }
};

TEST_F(KeyOptions, FullFileIsApplied) {
  for (const char* eol : {"\n", "\r\n"}) {
    KeyBordOption o = Parse(File("DASH\t= [ 34 ]", "on", eol));
    EXPECT_EQ(o.up, 0x57u);
    EXPECT_EQ(o.down, 0x53u);
    EXPECT_EQ(o.left, 0x4Au);
    EXPECT_EQ(o.right, 0x4Cu);
    EXPECT_EQ(o.wMain, 0x31u);
    EXPECT_EQ(o.wSub, 0x32u);
    EXPECT_EQ(o.wSp, 0x33u);
    EXPECT_EQ(o.dash, 0x34u);
    EXPECT_EQ(o.lock, 0x35u);
    EXPECT_EQ(o.hyper, 0x36u);
    EXPECT_EQ(o.pause, 0x1Bu);
    // The border is read as decimal, unlike the key codes, which are hexadecimal.
    EXPECT_EQ(o.InputBorder, 30000);
    EXPECT_EQ(o.SimpleStageSelect, 1);
  }
}

TEST_F(KeyOptions, MissingAndBrokenLines) {
  // Without the DASH line DASH keeps its default and LOCK and the rest are still read.
  KeyBordOption o = Parse(File(nullptr, "on"));
  EXPECT_EQ(o.dash, 0x56u);
  EXPECT_EQ(o.lock, 0x35u);
  EXPECT_EQ(o.pause, 0x1Bu);
  EXPECT_EQ(o.InputBorder, 30000);
  EXPECT_EQ(o.SimpleStageSelect, 1);
  // A value that is not hexadecimal stops the reading inside that line.
  o = Parse(File("DASH\t= [ G4 ]", "on"));
  // Fields before the broken line keep what was read, and those after it keep their defaults,
  // border and stage select included. A missing line, by contrast, stops nothing.
  EXPECT_EQ(o.wSp, 0x33u);
  EXPECT_EQ(o.dash, 0x56u);
  EXPECT_EQ(o.lock, 0x53u);
  EXPECT_EQ(o.hyper, 0x43u);
  EXPECT_EQ(o.InputBorder, 60536);
  EXPECT_EQ(o.SimpleStageSelect, 0);
  // The comparison is exact.
  EXPECT_EQ(Parse(File("DASH\t= [ 34 ]", "On")).SimpleStageSelect, 0);
  EXPECT_EQ(Parse(File("DASH\t= [ 34 ]", "off")).SimpleStageSelect, 0);
  // A word longer than 255 characters is cut at 255 and so is not "on".
  EXPECT_EQ(Parse(File("DASH\t= [ 34 ]", (std::string(300, 'o')).c_str())).SimpleStageSelect, 0);
  // Nothing at all leaves every default.
  o = Parse("");
  EXPECT_TRUE(Same(o, kDefaults));
}

TEST_F(KeyOptions, InitReadsTheFileBesideTheProgram) {
  char tmpl[] = "/tmp/tesk-keys-XXXXXX";
  std::string dir = mkdtemp(tmpl);
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  // The option file is opened by a relative name, so the working directory decides which one is
  // found.
  ASSERT_EQ(chdir(dir.c_str()), 0);
  std::string log;
  SetLogCapture(&log);
  KeyBordOptionInit();
  EXPECT_EQ(log,
            "-------------------------->> KeyBordOption Init start <<--------------------------\n"
            "▲外部キーボードオプションファイルのオープンに失敗しました。\n"
            "-------------------------->> KeyBordOption Init orver <<--------------------------\n");
  EXPECT_TRUE(Same(gKeyBordOption, kDefaults));
  FILE* f = fopen("external_option.txt", "wb");
  ASSERT_NE(f, nullptr);
  std::string text = File("DASH\t= [ 34 ]", "on");
  fwrite(text.data(), 1, text.size(), f);
  fclose(f);
  log.clear();
  KeyBordOptionInit();
  SetLogCapture(nullptr);
  EXPECT_EQ(log,
            "-------------------------->> KeyBordOption Init start <<--------------------------\n"
            "●外部キーボードオプションを適用しました。\n"
            "-------------------------->> KeyBordOption Init orver <<--------------------------\n");
  EXPECT_EQ(gKeyBordOption.dash, 0x34u);
  EXPECT_EQ(gKeyBordOption.SimpleStageSelect, 1);
  // The file is removed by its relative name, so before changing back, and rmdir needs the
  // directory empty.
  remove("external_option.txt");
  ASSERT_EQ(chdir(cwd), 0);
  rmdir(dir.c_str());
  gKeyBordOption = kDefaults;
}

}  // namespace
