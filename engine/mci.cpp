/*
 * Builds the command strings that play, stop and query CD, MIDI and wave sound, and keeps the CD
 * and mixer state in one shared record. Start-up opens the CD and then the mixer; shutdown stops
 * and closes the sounds and puts the volumes back. Playing a track range stores the range and loop
 * flag, which the notify handler reads to start it again. Each command goes through one sender,
 * which appends it to the capture list if one is set and empties the reply buffer, so a status
 * query never reads as "stop".
 */
#include "engine/mci.h"

#include <cstdio>
#include <cstring>

#include "engine/app_frame.h"

namespace {

MciState g_mci = {};
std::vector<std::string>* g_capture = nullptr;

// There is no MCI device here: a command reaches nothing and a query's reply stays empty.
void SendMciString(const char* command, char* reply, u32 replySize, WindowHandle notify) {
  (void)notify;
  if (g_capture) g_capture->push_back(command);
  if (reply && replySize) reply[0] = 0;
}

// The reply lands in commandText, the buffer PlayCdTracks also formats its command in, so neither
// text outlasts the next use.
bool QueryIsStop(const char* query) {
  SendMciString(query, g_mci.commandText, sizeof g_mci.commandText, 0);
  return strcmp(g_mci.commandText, "stop") == 0;
}

// The system's mixer devices: none.
u32 MixerDeviceCount() { return 0; }
bool MixerOpen(u32 device, uintptr_t* mixer) { return false; }
void MixerClose(uintptr_t) {}
bool MixerGetDevCaps(u32 device, u32* destinations) { return false; }

}  // namespace

MciState& GetMciState() { return g_mci; }

// The list stays the caller's: pass null before it is destroyed, as later commands would still be
// appended to it.
void SetMciCommandCapture(std::vector<std::string>* capture) { g_capture = capture; }

u32 InitializeMci() {
  SendMciString("open cdaudio", nullptr, 0, 0);
  InitializeAudioMixer();
  return 1;
}

void DestroyMci() {
  if (g_mci.cdReady && g_mci.cdPlaying) {
    SendMciString("stop cdaudio", nullptr, 0, 0);
    g_mci.cdPlaying = 0;
  }
  SendMciString("stop midi", nullptr, 0, 0);
  SendMciString("close midi", nullptr, 0, 0);
  SendMciString("stop wave", nullptr, 0, 0);
  SendMciString("close wave", nullptr, 0, 0);
  RestoreMixerVolumes();
  SendMciString("close cdaudio", nullptr, 0, 0);
  g_mci.cdPlaying = 0;
  g_mci.cdLoop = 0;
  g_mci.cdFrom = 0;
  g_mci.cdTo = 0;
}

void StopCdAudio() {
  if (g_mci.cdReady && g_mci.cdPlaying) {
    SendMciString("stop cdaudio", nullptr, 0, 0);
    g_mci.cdPlaying = 0;
  }
}

void StopWaveAudio() {
  SendMciString("stop wave", nullptr, 0, 0);
  SendMciString("close wave", nullptr, 0, 0);
}

void StopMidiAudio() {
  SendMciString("stop midi", nullptr, 0, 0);
  SendMciString("close midi", nullptr, 0, 0);
}

void PlayCdTracks(i32 from, i32 to, u32 loop) {
  if (!g_mci.cdReady || from > g_mci.trackCount || to > g_mci.trackCount) return;
  // The table is indexed by track number: a number outside it plays nothing.
  if (from < 0 || to < 0 || from >= 100 || to >= 100) return;
  if (g_mci.cdPlaying) StopCdAudio();
  // From the start of the first track to the end of the last: with track 2 starting at 1000, and
  // track 3 at 5000 with length 3000, tracks 2 to 3 give "from 1000 to 8000".
  snprintf(g_mci.commandText, sizeof g_mci.commandText, "play cdaudio from %d to %d notify",
           (int)g_mci.trackStart[from], (int)(g_mci.trackStart[to] + g_mci.trackLength[to]));
  SendMciString(g_mci.commandText, nullptr, 0, GetWindowHandle());
  g_mci.cdPlaying = 1;
  g_mci.cdLoop = loop;
  g_mci.cdFrom = from;
  g_mci.cdTo = to;
}

// The notification arrives without saying which device ended, so all three are asked in turn.
void HandleMciNotify() {
  if (QueryIsStop("status midi mode")) StopMidiAudio();
  if (QueryIsStop("status wave mode")) StopWaveAudio();
  if (QueryIsStop("status cdaudio mode")) {
    if (g_mci.cdLoop)
      PlayCdTracks(g_mci.cdFrom, g_mci.cdTo, 1);
    else
      StopCdAudio();
  }
}

u32 InitializeAudioMixer() {
  WriteLog("\n============================================== Initialize Audio Mixer\n");
  // Cleared first and set again only after the last step, so a failed start leaves SetMixerVolume
  // and RestoreMixerVolumes doing nothing.
  g_mci.mixerReady = 0;
  memset(g_mci.lines, 0, sizeof g_mci.lines);
  u32 count = MixerDeviceCount();
  if (count == 0) {
    WriteLog("  エラー : ミキサーデバイスがありません\n");
    return 0;
  }
  WriteLog("  ■ ミキサーデバイス数 %u\n", count);
  uintptr_t mixer = 0;
  if (!MixerOpen(0, &mixer)) {
    WriteLog("  エラー : ミキサーデバイスのオープンに失敗\n");
    return 0;
  }
  EnumerateMixerLines(0, mixer);
  MixerClose(mixer);
  for (MixerLine& l : g_mci.lines) l.savedVolume = l.value;
  g_mci.mixerReady = 1;
  return 1;
}

void EnumerateMixerLines(u32 deviceId, uintptr_t mixer) {
  u32 destinations = 0;
  if (!MixerGetDevCaps(deviceId, &destinations)) {
    WriteLog("  ミキサーデバイス情報の取得に失敗\n");
    return;
  }
  // With no mixer device there is no destination to walk.
}

u32 FindVolumeControl(uintptr_t mixer, const MixerLine* line, u32 index) { return 0; }

u32 SetMixerVolume(u32 volume, u32 index) {
  if (!g_mci.mixerReady || index >= 4) return 0;
  uintptr_t mixer = 0;
  if (!MixerOpen(0, &mixer)) return 0;
  if (FindVolumeControl(mixer, &g_mci.lines[index], index)) g_mci.lines[index].value = volume > 65535 ? 65535 : volume;
  MixerClose(mixer);
  return 0;
}

void RestoreMixerVolumes() {
  if (!g_mci.mixerReady) return;
  for (u32 i = 0; i < 4; ++i)
    if (g_mci.lines[i].present) SetMixerVolume(g_mci.lines[i].savedVolume, i);
}
