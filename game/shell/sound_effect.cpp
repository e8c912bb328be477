/*
 * Plays short sounds from archive files through fixed slots, where a slot holds one sample in
 * several audio buffers so that it can overlap itself. An id leads to a gate, the gate holds a
 * slot number or -1, and the slot holds the buffers; the calls that take an id follow that path
 * through gSoundEffect. Start-up opens the device, clears the slots and loads ids 0 to 64, while
 * SoundEffectLoadVoice swaps one id to a sample from another archive. The device must be open
 * before loading and still open while slots are freed. SoundEffectGateStep has to run once a
 * frame, or ids that have played stay shut.
 */
#include "game/shell/sound_effect.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/app_frame.h"
#include "game/shell/bgm.h"
#include "game/shell/save_data.h"
#include "platform/audio_out.h"
#include "platform/path.h"

SoundEffectState gSoundEffect;

namespace {

struct EffectEntry {
  const char* name;
  i32 copies;
};

// Entry names as the game asks for them, and the buffers each keeps so it can overlap itself.
const EffectEntry kEffects[65] = {
    {"sh_decide.wav", 2},      {"sh_cancel.wav", 1},          {"cursor5.wav", 3},
    {"error3.wav", 1},         {"pi38.wav", 2},               {"decide11.wav", 1},
    {"up01.wav", 1},           {"air01.wav", 2},              {"power36.wav", 2},
    {"pi.wav", 2},             {"eco03.wav", 1},              {"don11.wav", 1},
    {"don16.wav", 3},          {"crash17.wav", 3},            {"bom06.wav", 3},
    {"gun12.wav", 3},          {"burst00.wav", 3},            {"ray.wav", 2},
    {"_sen_mi_b_raifuru.wav", 3}, {"gun11_r.wav", 2},         {"tm2_sonic001.wav", 3},
    {"swing.wav", 2},          {"swing_h.wav", 1},            {"hit_s.wav", 2},
    {"hit_f.wav", 2},          {"fire.wav", 3},               {"A5_04115.wav", 3},
    {"tm2_gun002.wav", 3},     {"gun-tail_cho.wav", 3},       {"tm2_gun000.wav", 3},
    {"laser02.wav", 3},        {"laser03.wav", 2},            {"tm2_bom002.wav", 3},
    {"explosion1.wav", 2},     {"bomb1.wav", 1},              {"jya05.wav", 2},
    {"A5_03084.wav", 2},       {"tm2_bom003.wav", 1},         {"sen_ge_gun04.wav", 2},
    {"A5_01029.wav", 1},       {"tm2_sonic004.wav", 1},       {"tm2_sonic005.wav", 1},
    {"rock.wav", 2},           {"swing_d.wav", 2},            {"WindF@11.wav", 2},
    {"reflect.wav", 3},        {"nori_ge_j_jet01.wav", 1},    {"tm2_laser000.wav", 1},
    {"power35.wav", 3},        {"don20.wav", 2},              {"synth-sweep2.wav", 1},
    {"chain.wav", 3},          {"bomb2（遠くの爆破）.wav", 2}, {"WindA@08.wav", 2},
    {"pi2.wav", 2},            {"A5_02043.wav", 1},           {"ClothC@16.wav", 1},
    {"tornade.wav", 2},        {"rain1(fade).wav", 2},        {"着水.wav", 2},
    {"A5_02056(潜水).wav", 1}, {"underwater2_loop.wav", 2},   {"synth-sweep1.wav", 1},
    {"A5_02049.wav", 2},       {"kan_ge_kaze_kusa02.wav", 2},
};

bool Ready() { return gSoundEffect.ready != 0; }

// Gates use -1 for "no slot", so this test also turns away ids whose sound failed to load.
bool ValidSlot(i32 slot) { return slot >= 0 && slot < kSoundSlotCount; }
bool ValidId(i32 id) { return id >= 0 && id < kSoundEffectIdCount; }

// The system's ANSI upper-casing: ASCII letters only, and never the second byte of a
// two-byte character.
void UpperCase(char* s) {
  // Bytes are read unsigned so that values from 0x80 up reach the lead-byte test as positive
  // numbers.
  for (u8* p = (u8*)s; *p; ++p) {
    if (IsShiftJisLeadByte(*p)) {
      // A lead byte right before the terminator ends the walk; skipping its missing partner would
      // carry the loop past the end of the string.
      if (p[1] == 0) break;
      ++p;
      continue;
    }
    if (*p >= 'a' && *p <= 'z') *p = (u8)(*p - 32);
  }
}

// Builds the value from little-endian bytes, whatever the host's byte order. A short read leaves
// *v untouched.
bool ReadU32(FILE* f, u32* v) {
  u8 b[4];
  if (fread(b, 1, 4, f) != 4) return false;
  *v = (u32)b[0] | (u32)b[1] << 8 | (u32)b[2] << 16 | (u32)b[3] << 24;
  return true;
}

// Reads a zero-terminated name into a 128-byte field. A longer name is read to its end and
// kept as its first 127 bytes with 'tooLong' set: it can never equal a requested name (at most
// 30 characters), and the entries after it stay reachable. False at the end of the file.
bool ReadName(FILE* f, char name[128], bool* tooLong) {
  *tooLong = false;
  for (size_t i = 0;; ++i) {
    int c = fgetc(f);
    if (c == EOF) return false;
    if (i < 127) name[i] = (char)c;
    if (c == 0) break;
    // A name of exactly 127 characters has its zero at index 127 and still fits; from 128
    // characters on, a non-zero byte arrives here and marks it.
    if (i >= 127) *tooLong = true;
  }
  name[127] = 0;
  return true;
}

// Drops the buffer handles without releasing them, so the slot must hold none that are still live.
void ClearSlot(SoundSlot& s) {
  s = SoundSlot{};
  s.copies = 1;
}

}  // namespace

// The cast cuts toward zero. The result is in steps of 100 hundredths of a decibel, so level 8
// with -5 steps becomes -500, which is 5 dB down.
i32 SoundEffectLevelSteps(i32 level) {
  // In single precision, as the volume table is kept: level 8 gives -5, level 0 gives -35.
  f32 scaled = VolumeLevelFactor(level) * 50.0f;
  f32 attenuation = scaled - 50.0f;
  return (i32)attenuation;
}

const char* SoundEffectEntryName(i32 id) { return (id >= 0 && id < 65) ? kEffects[id].name : nullptr; }

// On failure ready stays 0, and loading, playing and freeing then return early, so the game runs
// on without effects.
i32 SoundDeviceCreate() {
  if (!PlatformAudioOpen()) {
    gSoundEffect.ready = 0;
    return 0;
  }
  for (SoundSlot& s : gSoundEffect.slots) memset(s.buffer, 0, sizeof s.buffer);
  gSoundEffect.ready = 1;
  return 1;
}

// Buffers go before the device that made them. Clearing ready at the end turns a second call into
// a no-op.
void SoundDeviceRelease() {
  if (!Ready()) return;
  for (SoundSlot& s : gSoundEffect.slots) {
    if (!s.loaded) continue;
    for (i32 c = 0; c < s.copies; ++c) {
      if (!s.buffer[c]) continue;
      PlatformSoundStop(s.buffer[c]);
      PlatformSoundRelease(s.buffer[c]);
      s.buffer[c] = 0;
    }
  }
  PlatformAudioClose();
  gSoundEffect.ready = 0;
}

void SoundEffectInit() {
  WriteLog("-------------------------->> SoundEffect Init start <<--------------------------\n");
  snprintf(gSoundEffect.folder, sizeof gSoundEffect.folder, "%s", GetApplicationFolder());
  // The device comes first because SoundEffectLoadSlot refuses to work until ready is set, and the
  // slots are cleared before loading because clearing would lose loaded buffers.
  SoundDeviceCreate();
  for (SoundSlot& s : gSoundEffect.slots) ClearSlot(s);
  SoundEffectLoadAll();
  SoundEffectGateStep();
  for (SoundEffectGate& g : gSoundEffect.gates) g.cooldown = 0;
  WriteLog("-------------------------->> SoundEffect Init orver <<--------------------------\n");
}

void SoundEffectExit() {
  WriteLog("-------------------------->> SoundEffect Exit start <<--------------------------\n");
  // Has to precede the device release: once ready is 0, SoundEffectFreeSlot returns without doing
  // anything.
  SoundEffectUnloadAll();
  SoundDeviceRelease();
  WriteLog("-------------------------->> SoundEffect Exit orver <<--------------------------\n");
}

void SoundEffectUnloadAll() {
  for (SoundEffectGate& g : gSoundEffect.gates) {
    if (g.slot >= 0) SoundEffectFreeSlot(g.slot);
    g.slot = -1;
  }
}

// The path stays in force for later SoundEffectLoadSlot calls until it is set again. A null name
// leaves just the folder.
void SoundEffectSetArchive(const char* name) {
  snprintf(gSoundEffect.archive, sizeof gSoundEffect.archive, "%s%s", gSoundEffect.folder, name ? name : "");
}

// Takes the first free slot, walks the archive from its start to the named entry and makes the
// buffers from its samples. Returns the slot, or -1 on failure. A negative copy count means the
// same as its positive value.
i32 SoundEffectLoadSlot(const char* name, i32 copies) {
  if (!Ready() || copies > 10 || copies < -10 || !name) return -1;
  if (copies < 0) copies = -copies;
  // Thirty characters and the terminator just fill SoundSlot::name.
  if (strlen(name) > 30) return -1;
  i32 slot = -1;
  for (i32 i = 0; i < kSoundSlotCount; ++i) {
    if (!gSoundEffect.slots[i].loaded) {
      slot = i;
      break;
    }
  }
  if (slot < 0) return -1;
  FILE* f = PlatformFileOpen(gSoundEffect.archive, "rb");
  if (!f) return -1;
  // The archive's size bounds every entry, so a damaged size field never asks for more memory
  // than the file holds.
  long fileSize = fseek(f, 0, SEEK_END) == 0 ? ftell(f) : -1;
  if (fileSize < 0 || fseek(f, 0, SEEK_SET) != 0) {
    fclose(f);
    return -1;
  }
  char wanted[32];
  snprintf(wanted, sizeof wanted, "%s", name);
  // Only the requested name is upper-cased, so an entry matches only if the archive stores its
  // name in capitals.
  UpperCase(wanted);

  u32 dataSize = 0, formatSize = 0;
  char entry[128];
  bool tooLong = false;
  for (;;) {
    // An entry is the sample size, the zero-terminated name, the format size, the format block and
    // the samples. Running out of file here means that the name was not found.
    if (!ReadU32(f, &dataSize) || !ReadName(f, entry, &tooLong) || !ReadU32(f, &formatSize)) {
      fclose(f);
      return -1;
    }
    if (!tooLong && strcmp(entry, wanted) == 0) break;
    // Steps over the format block and samples of another entry: with 1000 sample bytes that is
    // 1018. A seek beyond the end may succeed, but the next read then fails and ends the search.
    if (fseek(f, (long)dataSize + 18, SEEK_CUR) != 0) {
      fclose(f);
      return -1;
    }
  }
  // The format block of every entry is the 18-byte wave format; the samples follow it.
  long here = ftell(f);
  // At least 16 bytes are needed because the fields below reach up to format[15]. The sum is taken
  // in 64 bits so that a huge size cannot wrap round and pass.
  if (formatSize < 16 || formatSize > 1024 || here < 0 || (u64)formatSize + dataSize > (u64)(fileSize - here)) {
    fclose(f);
    return -1;
  }
  std::vector<u8> format(formatSize), samples(dataSize);
  bool ok = fread(format.data(), 1, formatSize, f) == formatSize && fread(samples.data(), 1, dataSize, f) == dataSize;
  fclose(f);
  if (!ok) return -1;
  // Only plain PCM can go into a buffer as it stands.
  if ((format[0] | format[1] << 8) != 1) return -1;
  PlatformPcmFormat pcm;
  pcm.channels = (u16)(format[2] | format[3] << 8);
  pcm.samplesPerSecond = (u32)format[4] | (u32)format[5] << 8 | (u32)format[6] << 16 | (u32)format[7] << 24;
  pcm.bitsPerSample = (u16)(format[14] | format[15] << 8);

  SoundSlot& s = gSoundEffect.slots[slot];
  // Buffers are gathered here first, so that a failure part-way can release those already made and
  // leave the slot free.
  u32 made[10] = {};
  for (i32 c = 0; c < copies; ++c) {
    made[c] = PlatformSoundCreate(pcm, samples.data(), samples.size());
    if (!made[c]) {
      for (i32 k = 0; k < c; ++k) PlatformSoundRelease(made[k]);
      return -1;
    }
  }
  ClearSlot(s);
  s.copies = copies;
  for (i32 c = 0; c < copies; ++c) {
    s.buffer[c] = made[c];
    s.frequency[c] = PlatformSoundGetFrequency(made[c]);
    s.baseFrequency = s.frequency[c];
    s.volume[c] = 0;
    s.pan[c] = 0;
  }
  s.loaded = 1;
  s.nextCopy = 0;
  snprintf(s.name, sizeof s.name, "%s", name);
  return slot;
}

// Stops and releases the buffers itself, so callers need not stop the sound first. The gate that
// pointed here is not changed; the caller resets it.
void SoundEffectFreeSlot(i32 slot) {
  if (!Ready() || !ValidSlot(slot)) return;
  SoundSlot& s = gSoundEffect.slots[slot];
  if (!s.loaded) return;
  s.name[0] = 0;
  s.loaded = 0;
  for (i32 c = 0; c < 10; ++c) {
    s.volume[c] = 0;
    s.frequency[c] = 0;
    s.pan[c] = 0;
    if (s.buffer[c]) {
      PlatformSoundStop(s.buffer[c]);
      PlatformSoundRelease(s.buffer[c]);
      s.buffer[c] = 0;
    }
  }
  s.copies = 1;
}

void SoundEffectLoadAll() {
  for (SoundEffectGate& g : gSoundEffect.gates) g.slot = -1;
  SoundEffectSetArchive(".\\se.dat");
  // The id is also the index into kEffects. An entry that fails to load leaves -1 in its gate, and
  // play calls for that id do nothing.
  for (i32 id = 0; id < 65; ++id) gSoundEffect.gates[id].slot = SoundEffectLoadSlot(kEffects[id].name, kEffects[id].copies);
  SoundEffectApplyVolume();
}

void SoundEffectPlaySlot(i32 slot, i32 copy) {
  if (!Ready() || !ValidSlot(slot)) return;
  SoundSlot& s = gSoundEffect.slots[slot];
  if (!s.loaded) return;
  // Copy -1 takes the buffers in turn: with three copies the order is 0, 1, 2, 0. A fourth quick
  // start therefore cuts off the oldest one.
  if (copy == -1) {
    copy = s.nextCopy;
    s.nextCopy = (s.nextCopy + 1 >= s.copies) ? 0 : s.nextCopy + 1;
  }
  if (copy < 0 || copy >= s.copies || !s.buffer[copy]) return;
  PlatformSoundStop(s.buffer[copy]);
  PlatformSoundSetPosition(s.buffer[copy], 0);
  PlatformSoundPlay(s.buffer[copy], false);
}

void SoundEffectStopSlot(i32 slot, i32 copy) {
  if (!Ready() || !ValidSlot(slot)) return;
  SoundSlot& s = gSoundEffect.slots[slot];
  for (i32 c = 0; c < s.copies; ++c) {
    if ((copy != -1 && c != copy) || !s.buffer[c]) continue;
    PlatformSoundStop(s.buffer[c]);
    PlatformSoundSetPosition(s.buffer[c], 0);
  }
}

void SoundEffectAddVolume(i32 slot, i32 copy, i32 steps) {
  if (!Ready() || !ValidSlot(slot)) return;
  SoundSlot& s = gSoundEffect.slots[slot];
  for (i32 c = 0; c < s.copies; ++c) {
    if (copy != -1 && c != copy) continue;
    // Relative to the current volume and clamped to -10000 to 0. The 64-bit sum keeps a large step
    // count from overflowing before the clamp.
    i64 v = (i64)s.volume[c] + (i64)steps * 100;
    if (v < -10000) v = -10000;
    if (v > 0) v = 0;
    s.volume[c] = (i32)v;
    if (s.buffer[c]) PlatformSoundSetVolume(s.buffer[c], v);
  }
}

void SoundEffectApplyVolumeOne(i32 id) {
  if (gConfigRecord.soundEffectsOff || !ValidId(id)) return;
  i32 slot = gSoundEffect.gates[id].slot;
  if (!ValidSlot(slot)) return;
  SoundSlot& s = gSoundEffect.slots[slot];
  for (i32 c = 0; c < s.copies; ++c) {
    // Back to full volume first, because SoundEffectAddVolume adds to what is there: at level 8 a
    // second call would otherwise give -1000 instead of -500.
    s.volume[c] = 0;
    if (s.buffer[c]) PlatformSoundSetVolume(s.buffer[c], 0);
  }
  SoundEffectAddVolume(slot, -1, SoundEffectLevelSteps(gConfigRecord.seLevel));
}

void SoundEffectApplyVolume() {
  if (gConfigRecord.soundEffectsOff) return;
  for (i32 id = 0; id < kSoundEffectIdCount; ++id)
    if (gSoundEffect.gates[id].slot >= 0) SoundEffectApplyVolumeOne(id);
}

void SoundEffectUnload(i32 id) {
  if (!ValidId(id)) return;
  i32 slot = gSoundEffect.gates[id].slot;
  if (slot < 0) return;
  SoundEffectStopSlot(slot, -1);
  SoundEffectFreeSlot(slot);
  gSoundEffect.gates[id].slot = -1;
}

// The old sample is unloaded first, which frees its slot for the new one. If loading fails the
// gate holds -1 and the volume call returns at once.
void SoundEffectLoadVoice(i32 id, const char* name, const char* archive) {
  if (!ValidId(id)) return;
  SoundEffectUnload(id);
  SoundEffectSetArchive(archive);
  gSoundEffect.gates[id].slot = SoundEffectLoadSlot(name, 1);
  SoundEffectApplyVolumeOne(id);
}

// Starts an id at most once between two gate steps, however many callers ask. It does not look at
// the cooldown, which only SoundEffectPlayTimed honours.
void SoundEffectPlay(i32 id) {
  if (gConfigRecord.soundEffectsOff || !ValidId(id)) return;
  SoundEffectGate& g = gSoundEffect.gates[id];
  if (g.slot < 0 || !g.mayPlay) return;
  SoundEffectPlaySlot(g.slot, -1);
  g.mayPlay = 0;
}

void SoundEffectPlayTimed(i32 id, i32 frames) {
  if (gConfigRecord.soundEffectsOff || !ValidId(id)) return;
  SoundEffectGate& g = gSoundEffect.gates[id];
  if (g.slot < 0 || !g.mayPlay || g.cooldown != 0) return;
  SoundEffectPlaySlot(g.slot, -1);
  g.mayPlay = 0;
  // With frames at 3, the next three gate steps count 2, 1, 0, and a timed start is possible again
  // after the third.
  g.cooldown = frames;
}

void SoundEffectGateStep() {
  for (SoundEffectGate& g : gSoundEffect.gates) {
    g.mayPlay = 1;
    if (g.cooldown > 0) --g.cooldown;
  }
}
