// A started graphics module on the recording device, with the log captured.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/app_frame.h"
#include "engine/graphics.h"
#include "engine/present.h"
#include "engine/render_state.h"
#include "platform/backend.h"
#include "platform/clock.h"
#include "platform/device.h"
#include "platform/window.h"

// Test fixture that resets the process-wide platform, application and graphics state around each
// test, so no test sees another's leftovers. SetUp leaves graphics uninitialised, so a test can
// still alter the device fixture before it calls Start. Calls and StateCalls then filter the
// shared recording, and TearDown checks for leaked device objects.
class RecordingGraphics : public ::testing::Test {
 protected:
  void SetUp() override {
    PlatformSelectBackend(PlatformBackend::Headless);
    PlatformSelectDeviceBackend(PlatformDeviceBackend::Auto);
    ResetApplicationStateForTest();
    ResetGraphicsStateForTest();
    ClearDeviceLossWalkers();
    SetDeviceTextureResolver(nullptr);
    SetDepthSurfaceSelector(nullptr);
    PlatformRecordingResetFixture();
    PlatformRecordingSetPayloads(RecordingPayloads::Copy);
    PlatformRecordingCalls().clear();
    PlatformHeadlessMessageBoxes().clear();
    PlatformHeadlessSetMilliseconds(1000);
    SetWindowMode(1);
    log_.clear();
    SetLogCapture(&log_);
  }
  void TearDown() override {
    // Detached first, since the capture points at a member that dies with the fixture.
    SetLogCapture(nullptr);
    DestroyGraphics();
    ResetGraphicsStateForTest();
    ClearDeviceLossWalkers();
    // Counted only after DestroyGraphics, so whatever is still alive was left by the test.
    EXPECT_EQ(PlatformRecordingLiveObjects(), 0) << "device objects left behind";
    ResetApplicationStateForTest();
  }
  void Start() {
    // A failed ASSERT returns from Start alone; the test body still runs on.
    ASSERT_EQ(InitializeGraphics(), 1u) << log_;
    // Drops the start-up calls, so tests count only their own.
    PlatformRecordingCalls().clear();
    log_.clear();
  }
  // The recorded calls of one kind.
  static std::vector<RecordedCall> Calls(RecCall kind) {
    // Copies in recorded order, which outlive a later clear of the recording.
    std::vector<RecordedCall> out;
    for (const auto& c : PlatformRecordingCalls())
      if (c.call == kind) out.push_back(c);
    return out;
  }
  // Render-state calls as (state, value) pairs.
  static std::vector<std::pair<u32, u32>> StateCalls() {
    std::vector<std::pair<u32, u32>> out;
    for (const auto& c : Calls(RecCall::SetRenderState)) out.push_back({c.a, c.b});
    return out;
  }
  static bool Contains(const std::string& haystack, const std::string& needle) {
    return haystack.find(needle) != std::string::npos;
  }
  std::string log_;
};
