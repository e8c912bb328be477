// The pause menu: opening on release of the pause button, the three states, the cursor, the
// choices with their end requests, and the drawn bands and pictures.
#include "game/shell/pause.h"

#include <cmath>

#include "../../engine/device_test_util.h"
#include "engine/input_device.h"
#include "engine/primitive2d.h"
#include "game/shell/comment.h"
#include "game/shell/fade.h"
#include "game/shell/main_loop.h"
#include "game/shell/menu_name.h"
#include "platform/joystick.h"
#include "platform/keyboard.h"
#include "play_fixture.h"

namespace {

// The eleventh value, 0x54, is the code of 'T', the key the opening test uses as the pause button.
// The two must stay in step.
const KeyBordOption kDefaults = {0x26, 0x28, 0x25, 0x27, 0x5A, 0x58, 0x41, 0x56, 0x53, 0x43, 0x54, 60536, 0};

// The tests drive PauseUpdate by writing gPause directly. The pause, fade and menu name records
// are globals that ResetPlayForTest does not cover, so they are reset both before and after each
// test. The picture stays null because nothing is drawn here.
class Pause : public PlayFixture {
 protected:
  void SetUp() override {
    PlayFixture::SetUp();
    gPause = PauseState{0, 0, 0, -1, 0.0f, nullptr};
    gFade = FadeState{0, 0, 0.0f, 0.0f, 0, nullptr};
    gMenuName.active = 0;
  }
  void TearDown() override {
    gPause = PauseState{0, 0, 0, -1, 0.0f, nullptr};
    gFade = FadeState{0, 0, 0.0f, 0.0f, 0, nullptr};
    gMenuName.active = 0;
    PlayFixture::TearDown();
  }
  // One frame of the open menu with these words of the pause copy.
  void Frame(std::initializer_list<std::pair<u32, u32>> words = {}) {
    // The copy is wiped first, so a button not named in the call reads as 0. The value 3 stands
    // for pressed on this frame and 2 for held.
    gPlayState.pauseInput = InputState{};
    for (auto [index, value] : words) gPlayState.pauseInput.state[index] = value;
    PauseUpdate();
  }
  // Opens the menu and brings it to the choosing state.
  void OpenToChoosing() {
    // The menu is opened by hand, without PauseCheck, so no input device is needed. It takes
    // twenty frames of fade-in and one more to switch to state 20. The gates and the log are then
    // cleared, so a test sees only the sounds and help lines it causes itself. A failed assertion
    // here returns only from this helper, not from the test that called it.
    gPause.active = 1;
    gPause.state = 10;
    gPause.alpha = 0.0f;
    gPause.cursor = 0;
    for (int i = 0; i < 21; ++i) Frame();
    ASSERT_EQ(gPause.state, 20);
    ReopenSoundGates();
    log_.clear();
  }
  // The brackets make the match exact, so one key cannot be found inside a longer one.
  bool Logged(const char* key) const { return log_.find(std::string("[") + key + "]") != std::string::npos; }
};

TEST_F(Pause, OpensOnReleaseOfThePauseButton) {
  // The headless backend lets the test press and release keys. It is a global choice, so the test
  // goes back to the real one at the end, after the input device has been destroyed.
  PlatformSelectBackend(PlatformBackend::Headless);
  PlatformHeadlessClearKeys();
  PlatformHeadlessSetPads({});
  InitDirectInput(0);
  gKeyBordOption = kDefaults;
  ConfigDataSetDefaults(&gConfigRecord);
  gSceneState.current = 4;
  SetFrameRate(38);  // a hit stop in progress
  PlatformHeadlessSetKey('T', true);
  // The first call sees the press and the second the held key. Neither may open the menu; only the
  // release does.
  PauseCheck();
  PauseCheck();
  EXPECT_EQ(gPause.active, 0) << "pressed and held do not open it";
  PlatformHeadlessSetKey('T', false);
  PauseCheck();
  EXPECT_EQ(gPause.active, 1);
  EXPECT_EQ(gPause.state, 10);
  EXPECT_EQ(gPause.timer, 0);
  EXPECT_EQ(gPause.alpha, 0.0f);
  EXPECT_EQ(gPause.cursor, 0);
  EXPECT_TRUE(Logged("COM_NONE"));
  EXPECT_EQ(gMenuName.active, 1);
  EXPECT_EQ(gMenuName.title, 8);
  // The scene number is copied from gSceneState.current, set to 4 above.
  EXPECT_EQ(gMenuName.scene, 4);
  // Opening puts the frame rate back to 60 from the 38 set above, so the menu does not run at the
  // slowed rate.
  EXPECT_EQ(GetFrameRate(), 60u);
  DestroyDirectInput();
  PlatformHeadlessClearKeys();
  PlatformSelectBackend(PlatformBackend::Real);
}

TEST_F(Pause, OpeningFadesInOverTwentyFramesThenChooses) {
  gPause.active = 1;
  gPause.state = 10;
  gPause.cursor = 0;
  for (int i = 0; i < 20; ++i) Frame({{INPUT_STATE_DOWN, 3}});  // the cursor does not move yet
  // The comparison is exact, so alpha has to land on 1 itself. The state is still 10 at this
  // point, because the switch to choosing happens one frame later.
  EXPECT_EQ(gPause.alpha, 1.0f);
  EXPECT_EQ(gPause.state, 10);
  EXPECT_EQ(gPause.timer, 20);
  EXPECT_EQ(gPause.cursor, 0);
  EXPECT_FALSE(Logged("COM_PAUSE_RETURN"));
  // Frame 21 changes the state, restarts the timer, which has already counted to 1 when the frame
  // ends, and shows the help of item 0. The DOWN of this frame is still ignored; choosing starts
  // with the next one.
  Frame({{INPUT_STATE_DOWN, 3}});
  EXPECT_EQ(gPause.state, 20);
  EXPECT_EQ(gPause.cursor, 0);
  EXPECT_EQ(gPause.timer, 1);
  EXPECT_TRUE(Logged("COM_PAUSE_RETURN"));
  EXPECT_TRUE(PlayedSounds().empty());
}

// There are three items and the cursor wraps both ways: UP from 0 gives 2 and DOWN from 2 gives 0.
// Every move plays sound 2 and logs the help of the new item.
TEST_F(Pause, CursorWrapsAndShowsEachHelp) {
  OpenToChoosing();
  struct Step {
    u32 button;
    i32 cursor;
    const char* help;
  } steps[] = {{INPUT_STATE_UP, 2, "COM_PAUSE_EXIT"},   {INPUT_STATE_UP, 1, "COM_PAUSE_RETRY"},
               {INPUT_STATE_UP, 0, "COM_PAUSE_RETURN"}, {INPUT_STATE_DOWN, 1, "COM_PAUSE_RETRY"},
               {INPUT_STATE_DOWN, 2, "COM_PAUSE_EXIT"}, {INPUT_STATE_DOWN, 0, "COM_PAUSE_RETURN"}};
  for (const Step& s : steps) {
    // Help keys and sounds repeat between steps, so both records are cleared to stop an earlier
    // step from satisfying this one.
    log_.clear();
    ReopenSoundGates();
    Frame({{s.button, 3}});
    EXPECT_EQ(gPause.cursor, s.cursor);
    EXPECT_TRUE(Logged(s.help)) << s.help;
    EXPECT_EQ(PlayedSounds(), std::vector<i32>{2});
  }
  // Held is not pressed.
  Frame({{INPUT_STATE_DOWN, 2}});
  EXPECT_EQ(gPause.cursor, 0);
  EXPECT_EQ(gPause.state, 20);
}

// Item 0 just closes the menu with sound 1. Item 1 asks for an end with reason 20 and item 2 with
// reason 10; both start a fade of kind 1 and play sound 0. All three leave the menu in state 90,
// closing.
TEST_F(Pause, MainChoosesByCursor) {
  struct Case {
    i32 cursor;
    u8 endRequest;
    u32 endReason;
    bool fade;
    i32 sound;
  } cases[] = {{0, 0, 0, false, 1}, {1, 1, 20, true, 0}, {2, 1, 10, true, 0}};
  for (const Case& c : cases) {
    // The end request and the fade outlive the menu, so without these resets the second case would
    // leave its values to the third.
    ResetPlayForTest();
    gFade = FadeState{0, 0, 0.0f, 0.0f, 0, nullptr};
    OpenToChoosing();
    gPause.cursor = c.cursor;
    Frame({{INPUT_STATE_MAIN, 3}});
    EXPECT_EQ(gPause.state, 90) << c.cursor;
    EXPECT_EQ(gPause.timer, 1);
    EXPECT_EQ(gPlayState.endRequest, c.endRequest) << c.cursor;
    EXPECT_EQ(gPlayState.endReason, c.endReason) << c.cursor;
    EXPECT_EQ(gFade.active, c.fade ? 1 : 0) << c.cursor;
    if (c.fade) {
      EXPECT_EQ(gFade.kind, 1u);
    }
    EXPECT_EQ(PlayedSounds(), std::vector<i32>{c.sound}) << c.cursor;
    // Closing: twenty frames of fade-out, then the menu goes on the next frame.
    EXPECT_EQ(gPause.alpha, 0.95f);
    // The frame that took the choice has already made the first fade step, from 1 to 0.95, so the
    // count starts at 1. The limit of 40 ends the loop if alpha never reaches 0.
    int frames = 1;
    while (gPause.alpha > 0.0f && frames < 40) {
      Frame({{INPUT_STATE_MAIN, 3}, {INPUT_STATE_UP, 3}});
      ++frames;
    }
    EXPECT_EQ(frames, 20);
    EXPECT_EQ(gPause.active, 1);
    EXPECT_EQ(gPause.cursor, c.cursor) << "closing ignores the buttons";
    // Alpha is already 0 while the menu is still active; this further frame is the one that clears
    // active.
    Frame();
    EXPECT_EQ(gPause.active, 0);
  }
}

// Both buttons act like item 0 wherever the cursor stands. On items 1 and 2 this shows that no
// retry or exit is requested.
TEST_F(Pause, DashOrPauseCloseFromAnyItem) {
  for (u32 button : {INPUT_STATE_DASH, INPUT_STATE_PAUSE}) {
    for (i32 cursor : {0, 1, 2}) {
      ResetPlayForTest();
      OpenToChoosing();
      gPause.cursor = cursor;
      // An odd starting value shows that closing restarts the timer: 55 would go to 56, but 1 is
      // expected.
      gPause.timer = 55;
      Frame({{button, 3}});
      EXPECT_EQ(gPause.state, 90);
      EXPECT_EQ(gPause.timer, 1);
      EXPECT_EQ(gPlayState.endRequest, 0);
      EXPECT_EQ(PlayedSounds(), std::vector<i32>{1});
    }
  }
}

// The end state shows the order of the tests. With DOWN taken first, MAIN would have found item 1
// and set endRequest to 1. PlayedSounds lists ids in ascending order, so the sound list alone says
// nothing about which came first.
TEST_F(Pause, OneFrameMayTakeSeveralTests) {
  OpenToChoosing();
  // W-MAIN on item 0 closes the menu, and the DOWN of the same frame still moves the cursor.
  Frame({{INPUT_STATE_MAIN, 3}, {INPUT_STATE_DOWN, 3}});
  EXPECT_EQ(gPause.state, 90);
  EXPECT_EQ(gPause.cursor, 1);
  EXPECT_EQ(gPlayState.endRequest, 0);
  EXPECT_EQ(PlayedSounds(), (std::vector<i32>{1, 2}));
}

// The count after 9999 would be 10000, which wraps to 0.
TEST_F(Pause, TimerCountsModuloTenThousand) {
  OpenToChoosing();
  gPause.timer = 9999;
  Frame();
  EXPECT_EQ(gPause.timer, 0);
}

// With replayKind set, item 1 shows a different help text, but choosing it still sends the same
// request with reason 20.
TEST_F(Pause, PlaybackRetryIsTheReset) {
  gPlayState.replayKind = 1;
  OpenToChoosing();
  Frame({{INPUT_STATE_DOWN, 3}});
  EXPECT_TRUE(Logged("COM_PAUSE_RESET"));
  EXPECT_FALSE(Logged("COM_PAUSE_RETRY"));
  Frame({{INPUT_STATE_MAIN, 3}});
  EXPECT_EQ(gPlayState.endRequest, 1);
  EXPECT_EQ(gPlayState.endReason, 20u);
}

// Starts with the menu fully shown: state 20, timer 25, cursor on item 1 and alpha 1. A blank 256
// by 256 texture takes the place of the picture. The recording is emptied last, so that only
// drawing is counted, and the texture is released before the base class closes the device.
class PauseDrawing : public RecordingGraphics {
 protected:
  void SetUp() override {
    RecordingGraphics::SetUp();
    Start();
    ResetPlayForTest();
    gMenuName.letters.clear();
    gMenuName.widths.clear();
    gPause = PauseState{1, 20, 25, 1, 1.0f, CreateBlankTexture(256, 256, 1, nullptr)};
    PlatformRecordingCalls().clear();
  }
  void TearDown() override {
    if (gPause.picture) gPause.picture->Release();
    gPause = PauseState{0, 0, 0, -1, 0.0f, nullptr};
    ResetPlayForTest();
    RecordingGraphics::TearDown();
  }
  struct Drawn {
    u32 stride;
    std::vector<uint8_t> bytes;
  };
  // The recorded field c is the vertex stride and bytes holds the vertices themselves.
  static std::vector<Drawn> Draws() {
    std::vector<Drawn> out;
    for (const auto& c : Calls(RecCall::Draw)) out.push_back({c.c, c.bytes});
    return out;
  }
  // The bytes are copied into a vertex rather than read through a cast pointer, which avoids
  // alignment trouble. The caller must choose Plain or Textured to match the draw, as neither
  // checks the stride.
  static ScreenVertex Plain(const Drawn& d, size_t i) {
    ScreenVertex v;
    memcpy(&v, d.bytes.data() + i * sizeof v, sizeof v);
    return v;
  }
  static TexturedScreenVertex Textured(const Drawn& d, size_t i) {
    TexturedScreenVertex v;
    memcpy(&v, d.bytes.data() + i * sizeof v, sizeof v);
    return v;
  }
};

TEST_F(PauseDrawing, FullyShownMenuWithTheCursorOnRetry) {
  PauseDraw();
  auto d = Draws();
  // Two bands; per item a band and two lines, the cursor item a highlight, every item a label.
  ASSERT_EQ(d.size(), 2u + 3u * 4u + 1u);
  EXPECT_EQ(Plain(d[0], 0).colour, 0xC8000000u);
  // Vertex 0 is the top left corner and vertex 2 the bottom right. Positions are shifted by half a
  // pixel, so 39.5 stands for 40 and 439.5 for 440: each band leaves the same 40 rows at its edge
  // of the screen.
  EXPECT_EQ(Plain(d[0], 2).y, 39.5f);
  EXPECT_EQ(Plain(d[1], 0).y, 439.5f);
  // At alpha 1 the items lie 50 apart around the middle, 240. At alpha 0 they lie 100 apart, as
  // the next test checks.
  const i32 ys[3] = {190, 240, 290};
  size_t k = 2;
  for (int i = 0; i < 3; ++i) {
    const i32 y = ys[i];
    EXPECT_EQ(Plain(d[k], 0).colour, 0xCDFFFFFFu) << i;
    EXPECT_EQ(Plain(d[k], 0).y, (f32)(y - 20) - 0.5f) << i;
    EXPECT_EQ(Plain(d[k], 2).y, (f32)(y + 20) - 0.5f) << i;
    EXPECT_EQ(Plain(d[k + 1], 0).colour, 0xFF000000u);
    // Steps over the item's band and its two lines, leaving k on the highlight for the cursor item
    // and on the label for the others.
    k += 3;
    if (i == 1) {
      // Highlight: (220, y - 2)-(420, y + 22), rows 24 * 1 + 96 to + 119, alpha (48 + 96).
      TexturedScreenVertex h = Textured(d[k], 0), h2 = Textured(d[k], 2);
      EXPECT_EQ(d[k].stride, (u32)sizeof(TexturedScreenVertex));
      EXPECT_EQ(h.x, 219.5f);
      EXPECT_EQ(h.y, (f32)(y - 2) - 0.5f);
      EXPECT_EQ(h2.y, (f32)(y + 22) - 0.5f);
      // Texture edges are drawn in by half a texel: the first row, 120, gives 120.5 and the last,
      // 143, gives 142.5. This keeps filtering from picking up the neighbouring strip.
      EXPECT_FLOAT_EQ(h.v, 120.5f / 256.0f);
      EXPECT_FLOAT_EQ(h2.v, 142.5f / 256.0f);
      EXPECT_EQ(h.colour, 0x90FFFFFFu);
      ++k;
    }
    TexturedScreenVertex l = Textured(d[k], 0), l2 = Textured(d[k], 2);
    EXPECT_EQ(l.y, (f32)(y - 12) - 0.5f) << i;
    EXPECT_EQ(l2.x, 419.5f);
    EXPECT_FLOAT_EQ(l.v, (24.0f * (f32)i + 0.5f) / 256.0f) << i;
    EXPECT_FLOAT_EQ(l2.u, 198.5f / 256.0f);
    EXPECT_EQ(l.colour, 0xFFFFFFFFu);
    ++k;
  }
}

TEST_F(PauseDrawing, HiddenMenuSpreadsFromTheMiddleAndPlaybackShowsReset) {
  gPause.alpha = 0.0f;
  gPause.state = 10;
  gPlayState.replayKind = 1;
  PauseDraw();
  auto d = Draws();
  ASSERT_EQ(d.size(), 2u + 3u * 4u);  // no highlight outside the choosing state
  const i32 ys[3] = {140, 240, 340};
  for (int i = 0; i < 3; ++i) {
    // Without a highlight every item takes exactly four draws, so item i has its band at 2 + 4 * i
    // and its label three further on. The bands are also taller here, starting 40 above the middle
    // instead of 20.
    const Drawn& band = d[2 + 4 * i];
    EXPECT_EQ(Plain(band, 0).y, (f32)(ys[i] - 40) - 0.5f) << i;
    EXPECT_EQ(Plain(band, 0).colour, 0x00FFFFFFu);
    TexturedScreenVertex l = Textured(d[5 + 4 * i], 0);
    const f32 row = i == 1 ? 72.0f : 24.0f * (f32)i;  // the reset label in place of retry
    EXPECT_FLOAT_EQ(l.v, (row + 0.5f) / 256.0f) << i;
    EXPECT_EQ(l.colour, 0x00FFFFFFu);
  }
}

// The fixture still has alpha 1 and a picture, so active alone decides whether anything is drawn.
TEST_F(PauseDrawing, ClosedMenuDrawsNothing) {
  gPause.active = 0;
  PauseDraw();
  EXPECT_TRUE(PlatformRecordingCalls().empty());
}

}  // namespace

namespace {

TEST_F(PauseDrawing, InitResetsTheRecordAndLoadsThePicture) {
  // The fixture's texture must be released by hand, because the next line overwrites the only
  // pointer to it. That line also fills the record with values that Init has to replace.
  gPause.picture->Release();
  gPause = PauseState{1, 90, 7, 2, 0.5f, nullptr};
  log_.clear();
  PauseInit();
  EXPECT_EQ(gPause.active, 0);
  EXPECT_EQ(gPause.state, 0);
  EXPECT_EQ(gPause.timer, 0);
  EXPECT_EQ(gPause.cursor, -1);
  EXPECT_EQ(gPause.alpha, 0.0f);
  ASSERT_NE(gPause.picture, nullptr);
  EXPECT_EQ(log_.rfind("-------------------------->> Pause Init start <<--------------------------\n", 0), 0u);
  EXPECT_TRUE(Contains(log_, "\"pause\" (\"mdl\\menuMdl.dat\") / "));
  EXPECT_TRUE(log_.ends_with("-------------------------->> Pause Init orver <<--------------------------\n"));
  log_.clear();
  // Exit clears the pointer, so TearDown does not release the picture a second time.
  PauseExit();
  EXPECT_EQ(gPause.picture, nullptr);
  EXPECT_EQ(log_.rfind("-------------------------->> Pause Exit start <<--------------------------\n", 0), 0u);
  EXPECT_TRUE(log_.ends_with("-------------------------->> Pause Exit orver <<--------------------------\n"));
}

}  // namespace
