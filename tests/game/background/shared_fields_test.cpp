// What stage scripts and bosses reach of the backgrounds: the fields they write or read start
// where their modules' Inits put them, the commands write what they say, the ring fades step
// only with their own background, and the two render presets set their states in order.
#include "background_fixture.h"
#include "game/background/background20.h"
#include "game/background/background25.h"
#include "game/background/background30.h"
#include "game/background/background40.h"
#include "game/background/background48.h"
#include "game/background/background50.h"
#include "game/background/background55.h"
#include "game/background/background80.h"
#include "game/background/background81.h"

namespace {

// Writes to the backgrounds' global state, then starts a background, calls a command or applies a
// preset, and reads the same globals or the recorded device calls back. The state outlives a stop,
// so leftovers from earlier use could pass for start values; the tests therefore write a different
// value first wherever a reset is to be shown. No heroine is set up here, and the updates that run
// are those of background 50 alone.
class SharedFields : public BackgroundFixture {};

TEST_F(SharedFields, InitsSetTheStartValues) {
  // Each value differs from the one expected after the start, so a check on it can pass only if
  // the Init wrote the field.
  gBackground25.BackgroundPhase = 300;
  gBackground30.cameraHeight = 500.0f;
  gBackground40 = Background40State{};
  gBackground40.rainOn = 1;
  gBackground40.underwater = 1;
  gBackground50.lightLevel = 0.1f;
  gBackground50.frameCounter = 77;
  gBackground55.lightLevel = 1.0f;
  // Every background is stopped again before the next one starts, and the fields are read after
  // all the stops, so a stop must leave them as the Init set them.
  for (i32 n : {20, 25, 30, 40, 50, 55}) {
    BackgroundStart(n);
    BackgroundStopAll();
  }
  EXPECT_EQ(gBackground20.scrollSpeed, 5.0f);
  EXPECT_EQ(gBackground20.cameraPosition.x, 1300.0f);
  EXPECT_EQ(gBackground20.lookOffset.y, -200.0f);
  EXPECT_EQ(gBackground25.BackgroundPhase, 100);
  EXPECT_EQ(gBackground30.cameraHeight, 0.0f);
  EXPECT_EQ(gBackground40.rainOn, 0);
  EXPECT_EQ(gBackground40.underwater, 0);
  EXPECT_EQ(gBackground40.lookOffset.y, 0.75f);
  EXPECT_EQ(gBackground40.lightPower, 0.85f);
  EXPECT_EQ(gBackground50.mode, 100);
  EXPECT_EQ(gBackground50.lightLevel, 1.0f);
  EXPECT_EQ(gBackground50.frameCounter, 77) << "runs on across starts";
  EXPECT_EQ(gBackground55.lightLevel, 0.4f);
}

TEST_F(SharedFields, CommandsWriteTheirFields) {
  BackgroundStart(20);
  gScreenView.zoom = 1.25f;
  // Read after the start, because the boss view replaces x and y of the camera but must keep its
  // z.
  const f32 eyeZ = gBackground20.cameraPosition.z;
  Background20SetBossView();
  EXPECT_EQ(gBackground20.scrollSpeed, 20.0f);
  EXPECT_EQ(gBackground20.snowSpeedFactor, 2.5f);
  EXPECT_EQ(gBackground20.cameraPosition.x, 0.0f);
  EXPECT_EQ(gBackground20.cameraPosition.y, 500.0f);
  EXPECT_EQ(gBackground20.cameraPosition.z, eyeZ);
  EXPECT_EQ(gBackground20.lookOffset.x, 0.0f);
  EXPECT_EQ(gBackground20.lookOffset.y, 1.0f);
  EXPECT_EQ(gBackground20.lookOffset.z, 300.0f);
  EXPECT_EQ(gScreenView.zoom, 1.0f);
  BackgroundStopAll();

  // No background runs at this point: the command only writes the state, and the old cycle of 120
  // must go back to 0.
  gBackground40.rainCycle = 120;
  Background40StartRainLayer();
  EXPECT_EQ(gBackground40.rainOn, 1);
  EXPECT_EQ(gBackground40.rainCycle, 0);

  BackgroundStart(50);
  gBackground50.frameCounter = 40;
  Background50SetPhase(3);
  EXPECT_EQ(gBackground50.frameCounter, 40) << "other commands do nothing";
  Background50SetPhase(7);
  EXPECT_EQ(gBackground50.frameCounter, 0);
  EXPECT_EQ(gBackground50.mode, 100);
  // Command 7 has just zeroed the counter, so it needs a new value before the reset by command 8
  // can show.
  gBackground50.frameCounter = 40;
  Background50SetPhase(8);
  EXPECT_EQ(gBackground50.frameCounter, 0);
  EXPECT_EQ(gBackground50.mode, 500);

  // A fade steps only with its own background's update: 55 does not run here.
  EXPECT_EQ(Background50GetRingAlpha(), 0.0f);
  EXPECT_EQ(Background55GetRingAlpha(), 0.0f);
  Background50StartRingFade();
  Background55StartRingFade();
  // Both fades are started, but only background 50 is active. After 50 updates its ring has
  // settled at 1.0 with the fade still on, and the ring of 55 has not moved.
  for (int i = 0; i < 50; ++i) BackgroundUpdateAll();
  EXPECT_EQ(gBackground50.ringFade.on, 1);
  EXPECT_EQ(Background50GetRingAlpha(), 1.0f);
  EXPECT_EQ(Background55GetRingAlpha(), 0.0f);
  // Neither background has been started here; the calls carry no expectation beyond returning.
  Background80ResetSnow();
  Background81ResetSnow();
}

TEST_F(SharedFields, RenderPresetsSetTheirStatesInOrder) {
  using States = std::vector<std::pair<u32, u32>>;
  struct Case {
    const char* name;
    void (*preset)();
    States states;  // fog colour and range left out
  } cases[] = {
      {"48 front", Background48SetFrontStates,
       {{DRS_ALPHABLENDENABLE, 1}, {DRS_SRCBLEND, DBLEND_SRCALPHA}, {DRS_ZENABLE, 0}, {DRS_ZWRITEENABLE, 0},
        {DRS_FOGENABLE, 1}, {DRS_CULLMODE, DCULL_NONE}}},
      // The blend mode's source factor is the one just set: the cache passes it over.
      {"80", Background80SetStates,
       {{DRS_ALPHABLENDENABLE, 1}, {DRS_SRCBLEND, DBLEND_SRCALPHA}, {DRS_DESTBLEND, DBLEND_INVSRCALPHA},
        {DRS_ZENABLE, 0}, {DRS_ZWRITEENABLE, 0}, {DRS_FOGENABLE, 1}, {DRS_CULLMODE, DCULL_NONE}}},
  };
  for (const Case& c : cases) {
    // With an empty cache every first write of a state reaches the device and is recorded; a value
    // left from the case before would be passed over and missing from the list.
    EmptyRenderStateCache();
    LightTable.enabled[0] = 0;
    ClearCalls();
    c.preset();
    States states;
    // The fog colour and range are dropped from the ordered list and checked by value further
    // down.
    for (auto [state, value] : StateCalls())
      if (state != DRS_FOGCOLOR && state != DRS_FOGSTART && state != DRS_FOGEND) states.push_back({state, value});
    EXPECT_EQ(states, c.states) << c.name;
    EXPECT_EQ(LightTable.enabled[0], 1u);
    EXPECT_EQ(GetFogStart(), 0.0f);
    EXPECT_EQ(GetFogEnd(), 2000.0f);
    EXPECT_EQ(StateValue(DRS_FOGCOLOR) & 0xFFFFFF, 0u) << "black fog";
  }
}

}  // namespace
