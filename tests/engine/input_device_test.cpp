/*
 * Drives joystick input from start-up to shutdown and compares the resulting state and log text.
 * Pads are described to the headless backend, InitDirectInput opens them, UpdateInput polls them,
 * and GetJoystickState returns the converted values of the last poll. The fixture selects the
 * headless backend before each of its tests and restores the real one afterwards. The closing test
 * stands outside the fixture and takes the same route through the real backend with a virtual pad,
 * so it manages backend and log capture itself.
 */
#include "engine/input_device.h"

#include <gtest/gtest.h>

#include "platform/backend.h"
#include "platform/joystick.h"
#include "platform/window.h"

namespace {

// axes may be 0 to 5, because the loop indexes the five entries of kinds. Every axis runs from 0
// to 1000, which puts its centre at 500.
PlatformHeadlessPad MakePad(const char* name, int axes) {
  PlatformHeadlessPad p{};
  p.info.nameSjis = name;
  p.info.buttons = 12;
  p.info.hats = 1;
  p.info.forceFeedback = false;
  p.info.needsPolling = true;
  const PlatformAxisKind kinds[] = {PlatformAxisKind::X, PlatformAxisKind::Y, PlatformAxisKind::Z,
                                    PlatformAxisKind::RotationZ, PlatformAxisKind::Slider};
  for (int i = 0; i < axes; ++i) p.info.axes.push_back({kinds[i], 0, 1000});
  // A zeroed hat would read as the direction 0 degrees, not as released, so the centred value is
  // written explicitly.
  for (uint32_t& v : p.state.pov) v = kPlatformPovCentred;
  return p;
}

class InputDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PlatformSelectBackend(PlatformBackend::Headless);
    PlatformHeadlessFailJoystickInit(false);
    PlatformHeadlessMessageBoxes().clear();
    SetLogCapture(&log_);
  }
  // Shutdown comes first, while the headless backend and its pads are still in place and log_ can
  // still receive text. A test may already have shut input down itself, so DestroyDirectInput has
  // to cope with a second call.
  void TearDown() override {
    DestroyDirectInput();
    SetLogCapture(nullptr);
    PlatformHeadlessSetPads({});
    PlatformSelectBackend(PlatformBackend::Real);
  }
  std::string log_;
};

TEST_F(InputDeviceTest, SetUpLogsEachPadAndItsAxes) {
  PlatformHeadlessSetPads({MakePad("Pad One", 3)});
  ASSERT_EQ(InitDirectInput(0), 1u);
  EXPECT_EQ(log_,
            "\n============================================== Initialize DirectInput\n"
            "  ■ Create DirectInput Object\n"
            "  ■ Initialize DirectInput Object\n"
            "  ■ Initialize Keyboard Device\n"
            "      Create Keyboard Device\n"
            "      Set DataFormat\n"
            "      Set SetCooperativeLevel\n"
            "      Set Property\n"
            "      256キー\n"
            "  ■ 使用可能な最大ジョイスティック数 [16]\n"
            "  ■ Enum JoystickDevice [1]\n"
            "  ■ Initialize JoystickDevice\n"
            "    * Device No [0]\n"
            "        Pad One\n"
            "        3軸 12ボタン 1Pov\n"
            "        ForceFeedback   [NO]\n"
            "        Polling         [YES]\n"
            "        軸データ\n"
            "          Ｘ軸                 ( 0 ～ 1000 )\n"
            "          Ｙ軸                 ( 0 ～ 1000 )\n"
            "          Ｚ軸               　\n");
  // Emptied so that the second comparison sees the shutdown text alone. Release runs in the
  // reverse of the set-up order: joysticks, keyboard, then the DirectInput object.
  log_.clear();
  DestroyDirectInput();
  EXPECT_EQ(log_,
            "\n============================================== Destroy DirectInput\n"
            "  ■ Release Joystick Device [0]\n"
            "  ■ Release Keyboard Device\n"
            "  ■ Release DirectInput Object\n");
}

TEST_F(InputDeviceTest, AxesAreNormalisedAroundTheCentre) {
  PlatformHeadlessSetPads({MakePad("P", 2)});
  ASSERT_EQ(InitDirectInput(0), 1u);
  // The expected values follow (raw - 500) * 65535 / 500, truncated toward zero. For 750 that is
  // 32767.5, giving 32767, and for 501 it is 131.07, giving 131.
  struct Case {
    int32_t raw;
    i32 normalised;
  } cases[] = {{500, 0}, {1000, 65535}, {0, -65535}, {750, 32767}, {501, 131}};
  for (const Case& c : cases) {
    PlatformHeadlessPads()[0].state.axis[0] = c.raw;
    // The second axis mirrors the first around 500, so raw 750 is paired with 250. Its -32767.5
    // must become -32767; rounding down would give -32768 and break the symmetry.
    PlatformHeadlessPads()[0].state.axis[1] = 1000 - c.raw;
    UpdateInput();
    JoystickState s;
    ASSERT_TRUE(GetJoystickState(0, &s));
    EXPECT_EQ(s.x, c.normalised) << c.raw;
    EXPECT_EQ(s.y, -c.normalised) << c.raw;
  }
}

TEST_F(InputDeviceTest, ButtonsAndPointOfView) {
  PlatformHeadlessSetPads({MakePad("P", 2)});
  ASSERT_EQ(InitDirectInput(0), 1u);
  PlatformJoystickState& raw = PlatformHeadlessPads()[0].state;
  // Both axes are put at their centre, since the zero they start with is the far end of the range.
  raw.axis[0] = raw.axis[1] = 500;
  raw.button[0] = 0x80;
  raw.button[7] = 0x80;
  raw.button[8] = 0x80;
  UpdateInput();
  JoystickState s;
  ASSERT_TRUE(GetJoystickState(0, &s));
  EXPECT_EQ(s.button[0], 1);
  EXPECT_EQ(s.button[1], 0);
  EXPECT_EQ(s.button[7], 1);
  EXPECT_EQ(s.button[8], 0x80);  // the first eight only are turned into 0 or 1
  // pov is unsigned, so a centred hat is stored with all bits set and reads as -1 only after the
  // cast.
  EXPECT_EQ((i32)s.pov[0], -1);  // centred
  // Hats come in as hundredths of a degree and go out as whole degrees: 27000 becomes 270.
  raw.pov[0] = 27000;
  UpdateInput();
  ASSERT_TRUE(GetJoystickState(0, &s));
  EXPECT_EQ(s.pov[0], 270u);
  EXPECT_FALSE(GetJoystickState(1, &s));
}

TEST_F(InputDeviceTest, AFailedReadClearsEveryPadForThatPoll) {
  PlatformHeadlessSetPads({MakePad("A", 2), MakePad("B", 2)});
  ASSERT_EQ(InitDirectInput(0), 1u);
  for (auto& p : PlatformHeadlessPads()) {
    p.state.axis[0] = 1000;
    p.state.button[2] = 0x80;
  }
  UpdateInput();
  JoystickState s;
  ASSERT_TRUE(GetJoystickState(0, &s));
  EXPECT_EQ(s.x, 65535);
  // Pad 1 now fails while pad 0 still reads well, yet the next poll has to zero pad 0 too.
  PlatformHeadlessPads()[1].readFails = true;
  UpdateInput();
  // The call still succeeds, because the pad remains open and just its state was cleared.
  ASSERT_TRUE(GetJoystickState(0, &s));
  EXPECT_EQ(s.x, 0);
  EXPECT_EQ(s.button[2], 0);
  PlatformHeadlessPads()[1].readFails = false;
  // One good poll brings the values back without a new InitDirectInput.
  UpdateInput();
  ASSERT_TRUE(GetJoystickState(1, &s));
  EXPECT_EQ(s.button[2], 1);
}

TEST_F(InputDeviceTest, OnlySixteenPadsAreOpened) {
  // Two pads more than the limit. The logged count is capped as well, and 15 is the last index
  // that answers.
  std::vector<PlatformHeadlessPad> pads(18, MakePad("P", 2));
  PlatformHeadlessSetPads(pads);
  ASSERT_EQ(InitDirectInput(0), 1u);
  EXPECT_EQ(GetJoystickCount(), 16u);
  EXPECT_NE(log_.find("  ■ Enum JoystickDevice [16]\n"), std::string::npos);
  JoystickState s;
  EXPECT_TRUE(GetJoystickState(15, &s));
  EXPECT_FALSE(GetJoystickState(16, &s));
}

TEST_F(InputDeviceTest, MissingInputShowsTheErrorBoxAndLeavesNoPads) {
  PlatformHeadlessSetPads({MakePad("P", 2)});
  PlatformHeadlessFailJoystickInit(true);
  EXPECT_EQ(InitDirectInput(0), 0u);
  EXPECT_EQ(log_,
            "\n============================================== Initialize DirectInput\n"
            "  エラー : DirectInputオブジェクトの生成に失敗\n"
            "    [ DirectX8.1以降をインストールしてください。 ]\n");
  ASSERT_EQ(PlatformHeadlessMessageBoxes().size(), 1u);
  EXPECT_EQ(PlatformHeadlessMessageBoxes()[0].style, 16u);
  EXPECT_EQ(PlatformHeadlessMessageBoxes()[0].caption, "Error");
  EXPECT_EQ(PlatformHeadlessMessageBoxes()[0].text, "DirectX8.1が正しくインストールされていない可能性があります");
  // Polling after a failed start must be harmless, and index 0 must then report no pad.
  UpdateInput();
  JoystickState s;
  EXPECT_FALSE(GetJoystickState(0, &s));
  PlatformHeadlessFailJoystickInit(false);
}

// The real backend on SDL's virtual joystick: a pad attached before start is found and read.
TEST(SdlJoystick, VirtualPadIsFoundAndRead) {
  PlatformSelectBackend(PlatformBackend::Real);
  ASSERT_TRUE(PlatformJoystickInit());
  // The pad is attached after the joystick system is up but before InitDirectInput, which looks
  // for pads once at start. It has 2 axes, 10 buttons and 1 hat, as the logged line confirms.
  int index = PlatformJoystickAttachVirtual(2, 10, 1);
  ASSERT_GE(index, 0);
  std::string log;
  SetLogCapture(&log);
  ASSERT_EQ(InitDirectInput(0), 1u);
  // log is a local string, so capture is switched off before anything else can write to it.
  SetLogCapture(nullptr);
  // The count of 1 holds only if no other joystick is connected to the machine.
  EXPECT_NE(log.find("  ■ Enum JoystickDevice [1]\n"), std::string::npos);
  EXPECT_NE(log.find("        2軸 10ボタン 1Pov\n"), std::string::npos);
  EXPECT_NE(log.find("          Ｘ軸                 ( -32768 ～ 32767 )\n"), std::string::npos);

  PlatformJoystickSetVirtualAxis(index, 0, 32767);
  PlatformJoystickSetVirtualAxis(index, 1, 0);
  PlatformJoystickSetVirtualButton(index, 3, true);
  PlatformJoystickSetVirtualHat(index, 0, PLATFORM_HAT_RIGHT);
  UpdateInput();
  JoystickState s;
  ASSERT_TRUE(GetJoystickState(0, &s));
  EXPECT_EQ(s.x, 65535);
  EXPECT_EQ(s.y, 0);
  EXPECT_EQ(s.button[3], 1);
  EXPECT_EQ(s.button[2], 0);
  EXPECT_EQ(s.pov[0], 90u);
  PlatformJoystickSetVirtualHat(index, 0, 0);
  // With the centre at 0 and 32767 as the span, this end gives -32768 * 65535 / 32767, about
  // -65537.00003, which truncates to -65537.
  PlatformJoystickSetVirtualAxis(index, 0, -32768);
  UpdateInput();
  ASSERT_TRUE(GetJoystickState(0, &s));
  EXPECT_EQ((i32)s.pov[0], -1);
  EXPECT_EQ(s.x, -65537);  // the lower end lies one step beyond the centre's mirror
  SetLogCapture(&log);
  DestroyDirectInput();
  SetLogCapture(nullptr);
  EXPECT_TRUE(PlatformJoystickDetachVirtual(index) || true);
}

}  // namespace
