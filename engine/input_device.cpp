/*
 * Opens the attached game pads, samples them and hands out copies of the last sample.
 * InitDirectInput must succeed first: it fills the shared g_input record, opens the pads and
 * stores each one's axis ranges. UpdateInput then reads the devices and converts their raw values
 * with those ranges, and GetJoystickState copies the result without touching a device.
 * DestroyDirectInput closes the pads and returns the record to its unstarted state, in which
 * polling does nothing and state requests are refused.
 */
#include "engine/input_device.h"

#include <cstring>

#include "platform/joystick.h"

namespace {

// The centre and half range come from the limits the device reported in SetUpPad. They stay 0 for
// a pad without an X or Y axis, which Normalise turns into a centred reading.
struct PadRecord {
  int device;  // platform handle, -1 for an empty slot
  JoystickState state;
  u8 polling;
  u8 forceFeedback;
  i32 centreX, centreY;
  i32 halfRangeX, halfRangeY;
};

struct InputModule {
  bool started;
  PadRecord pad[kMaxJoysticks];
  u32 allowed;
  u32 found;
  i32 wheelDelta;
  u8 doubleClick[3];
};

InputModule g_input;

// Zeroing alone would leave device at 0, which the rest of the module takes for an open handle, so
// the empty mark -1 is set afterwards.
void ClearPads() {
  for (PadRecord& p : g_input.pad) {
    p = PadRecord{};
    p.device = -1;
  }
}

void ClearAllStates() {
  for (PadRecord& p : g_input.pad) memset(&p.state, 0, sizeof p.state);
}

const char* AxisName(PlatformAxisKind kind) {
  switch (kind) {
    case PlatformAxisKind::X: return "          Ｘ軸                 ";
    case PlatformAxisKind::Y: return "          Ｙ軸                 ";
    case PlatformAxisKind::Z: return "          Ｚ軸               　";
    case PlatformAxisKind::RotationX: return "          Ｘ軸を中心とする回転 ";
    case PlatformAxisKind::RotationY: return "          Ｙ軸を中心とする回転 ";
    case PlatformAxisKind::RotationZ: return "          Ｚ軸を中心とする回転 ";
    case PlatformAxisKind::Slider: return "          スライダ軸           ";
  }
  return "          確定できない";
}

void SetUpKeyboard() {
  // The keyboard is read through the window system's key state; the device set-up keeps its
  // log so that the start-up report reads as it always has.
  WriteLog("  ■ Initialize Keyboard Device\n");
  WriteLog("      Create Keyboard Device\n");
  WriteLog("      Set DataFormat\n");
  WriteLog("      Set SetCooperativeLevel\n");
  WriteLog("      Set Property\n");
  WriteLog("      %dキー\n", 256);
}

void SetUpPad(u32 i) {
  PadRecord& p = g_input.pad[i];
  WriteLog("    * Device No [%d]\n", (int)i);
  PlatformJoystickInfo info;
  // A pad that fails to open keeps its slot with a negative handle and still counts in found, so
  // pad numbers go on matching the platform's device indices.
  p.device = PlatformJoystickOpen((int)i, &info);
  if (p.device < 0) {
    WriteLog("        エラー : デバイスの生成に失敗\n");
    return;
  }
  p.forceFeedback = info.forceFeedback ? 1 : 0;
  p.polling = info.needsPolling ? 1 : 0;
  WriteLog("        %s\n", info.nameSjis.c_str());
  WriteLog("        %d軸 %dボタン %dPov\n", (int)info.axes.size(), info.buttons, info.hats);
  WriteLog("        ForceFeedback   [%s]\n", p.forceFeedback ? "YES" : "NO");
  WriteLog("        Polling         [%s]\n", p.polling ? "YES" : "NO");
  WriteLog("        軸データ\n");
  for (const PlatformAxisInfo& a : info.axes) {
    WriteLog("%s", AxisName(a.kind));
    if (a.kind == PlatformAxisKind::X || a.kind == PlatformAxisKind::Y) {
      // The sum is made in 64 bits because two large limits could overflow an i32. Limits of 0 and
      // 1000 give centre 500 and half range 500.
      i32 centre = (i32)(((i64)a.minimum + a.maximum) / 2);
      i32 half = a.maximum - centre;
      if (a.kind == PlatformAxisKind::X) {
        p.centreX = centre;
        p.halfRangeX = half;
      } else {
        p.centreY = centre;
        p.halfRangeY = half;
      }
      WriteLog("( %d ～ %d )", (int)a.minimum, (int)a.maximum);
    }
    WriteLog("\n");
  }
}

// A missing axis or one with no range reads as centred.
i32 Normalise(i32 raw, i32 centre, i32 half) {
  if (half <= 0) return 0;
  // Multiplying in 64 bits keeps the product from overflowing. With centre 500 and half range 500,
  // a raw 750 gives 250 * 65535 / 500 = 32767, the fraction being dropped.
  return (i32)(((i64)raw - centre) * 65535 / half);
}

}  // namespace

u32 InitDirectInput(InstanceHandle) {
  WriteLog("\n============================================== Initialize DirectInput\n");
  g_input = InputModule{};
  ClearPads();
  // On failure started stays false and found stays 0, so the other calls find no pads.
  if (!PlatformJoystickInit()) {
    WriteLog("  エラー : DirectInputオブジェクトの生成に失敗\n");
    WriteLog("    [ DirectX8.1以降をインストールしてください。 ]\n");
    ShowMessageBox(MB_ICONERROR, "Error", "DirectX8.1が正しくインストールされていない可能性があります");
    return 0;
  }
  g_input.started = true;
  WriteLog("  ■ Create DirectInput Object\n");
  WriteLog("  ■ Initialize DirectInput Object\n");
  SetUpKeyboard();

  int allowed = PlatformJoystickMaxDevices();
  // The pad array has kMaxJoysticks slots, so a larger platform limit is cut to that before it
  // bounds the set-up loop.
  if (allowed > (int)kMaxJoysticks) allowed = (int)kMaxJoysticks;
  if (allowed < 0) allowed = 0;
  g_input.allowed = (u32)allowed;
  WriteLog("  ■ 使用可能な最大ジョイスティック数 [%d]\n", allowed);
  int attached = PlatformJoystickCount();
  u32 count = attached < allowed ? (u32)attached : (u32)allowed;
  g_input.found = count;
  WriteLog("  ■ Enum JoystickDevice [%d]\n", (int)count);
  WriteLog("  ■ Initialize JoystickDevice\n");
  for (u32 i = 0; i < count; ++i) SetUpPad(i);
  return 1;
}

void DestroyDirectInput() {
  WriteLog("\n============================================== Destroy DirectInput\n");
  if (!g_input.started) return;
  for (u32 i = 0; i < g_input.found; ++i) {
    if (g_input.pad[i].device >= 0) PlatformJoystickClose(g_input.pad[i].device);
    g_input.pad[i].device = -1;
    WriteLog("  ■ Release Joystick Device [%d]\n", (int)i);
  }
  WriteLog("  ■ Release Keyboard Device\n");
  // The platform layer is shut down after the open handles have been closed.
  PlatformJoystickShutdown();
  WriteLog("  ■ Release DirectInput Object\n");
  g_input = InputModule{};
  ClearPads();
}

void UpdateInput() {
  if (!g_input.started) return;
  for (u32 i = 0; i < g_input.found; ++i) {
    PadRecord& p = g_input.pad[i];
    PlatformJoystickState raw;
    if (p.device < 0 || !PlatformJoystickRead(p.device, &raw)) {
      ClearAllStates();
      continue;
    }
    JoystickState& s = p.state;
    s.x = Normalise(raw.axis[0], p.centreX, p.halfRangeX);
    s.y = Normalise(raw.axis[1], p.centreY, p.halfRangeY);
    // From here on the axes keep the device's own units; x and y alone are normalised.
    s.z = raw.axis[2];
    s.rx = raw.axis[3];
    s.ry = raw.axis[4];
    s.rz = raw.axis[5];
    s.slider[0] = raw.axis[6];
    s.slider[1] = raw.axis[7];
    // A low word of 0xFFFF means centred and becomes 0xFFFFFFFF. Other values are hundredths of a
    // degree, so 9000 becomes 90.
    for (int k = 0; k < 4; ++k) s.pov[k] = (raw.pov[k] & 0xFFFFu) == 0xFFFFu ? 0xFFFFFFFFu : raw.pov[k] / 100;
    for (int k = 0; k < 16; ++k) s.button[k] = k < 8 ? (raw.button[k] ? 1 : 0) : raw.button[k];
  }
  // The double clicks are copied and cleared at each poll; nothing reads them.
  memset(g_input.doubleClick, 0, sizeof g_input.doubleClick);
}

// Gives the state as of the last UpdateInput. When it returns false, *out is left as it was.
bool GetJoystickState(u32 pad, JoystickState* out) {
  if (!g_input.started || pad >= g_input.found || g_input.pad[pad].device < 0) return false;
  *out = g_input.pad[pad].state;
  return true;
}

u32 GetJoystickCount() { return g_input.found; }

// Steps add up here until InitDirectInput or DestroyDirectInput resets the module.
void InputAddWheelDelta(i32 delta) { g_input.wheelDelta += delta; }
void InputSetDoubleClick(u32 button) {
  if (button < 3) g_input.doubleClick[button] = 1;
}
