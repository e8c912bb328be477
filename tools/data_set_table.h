// The placeholder data set: every file and entry the game loads, in one place. Each row says
// which module loads it; a module that starts loading something new adds its rows here, and
// make_data writes them.
//
// Names are the game's own: Windows paths with backslashes, entry names spelled as the code asks
// for them (Japanese names are Shift-JIS in the program, like every literal of the build).
// Picture sizes follow the source rectangles the drawing code uses; where the code only puts a
// picture on a plane, the size is the plane's rounded up to a power of two.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

// ---- Image packs -----------------------------------------------------------------------------

struct DataImageRow {
  const char* pack;       // the pack's game path
  const char* name;       // entry name as requested; may hold one %d, filled with first..last
  int first, last;        // the numbers for %d (0, 0 for a plain name)
  uint16_t width, height;             // pixels
  uint16_t cellWidth, cellHeight;     // 0, 0: one picture; else a sheet of numbered cells
  const char* usedBy;     // the module that loads it
};

// Every entry is stored as blue, green, red, alpha bytes, LZSS-packed.
constexpr uint32_t kDataPixelType = 5;

inline std::string DataImageEntryName(const DataImageRow& row, int number) {
  char buf[64];
  snprintf(buf, sizeof buf, row.name, number);
  return buf;
}

inline constexpr const char* kDataFolders[] = {"mdl"};

// clang-format off
inline constexpr DataImageRow kDataImages[] = {
  // pack                     name             first last  w    h   cellW cellH  used by
  // HUD and play screen
  {"mdl\\system.dat",        "system",          0, 0,   512, 512,  64,  64, "game scene (HUD sheet)"},
  {"mdl\\system.dat",        "Lock",            0, 0,   128, 128,   0,   0, "game scene (target marks)"},
  {"mdl\\system.dat",        "LockB",           0, 0,   128, 128,   0,   0, "game scene (target marks)"},
  {"mdl\\system.dat",        "Locke",           0, 0,   128, 128,   0,   0, "game scene (lock marks)"},
  {"mdl\\system.dat",        "LockeB",          0, 0,   128, 128,   0,   0, "game scene (lock marks)"},
  {"mdl\\system.dat",        "gauge00",         0, 0,   512, 512,   0,   0, "game scene (boss gauge frame and bars)"},
  {"mdl\\system.dat",        "gauge0%d",        1, 9,   512, 128,   0,   0, "game scene (stage gauge pictures)"},
  {"mdl\\system.dat",        "playerRing",      0, 0,   256, 256,   0,   0, "game scene (player ring)"},
  {"mdl\\system.dat",        "playerRingB",     0, 0,   256, 256,   0,   0, "game scene (player ring)"},
  {"mdl\\system.dat",        "hyper0%d",        0, 3,   256, 256,   0,   0, "game scene (hyper gauges)"},
  {"mdl\\system.dat",        "window",          0, 0,   512, 512,   0,   0, "talk (window, shadow, next marks)"},
  {"mdl\\system.dat",        "name",            0, 0,   512, 512, 160,  20, "talk (name plates)"},
  {"mdl\\menuMdl.dat",       "fde_loading",     0, 0,   256, 256,   0,   0, "fade (loading picture)"},
  {"mdl\\menuMdl.dat",       "pause",           0, 0,   512, 512,   0,   0, "pause"},
  {"mdl\\comment.dat",       "comment00",       0, 0,   512, 512,   0,   0, "tutorial banners"},
  {"mdl\\comment.dat",       "comment00B",      0, 0,   512, 512,   0,   0, "tutorial banners"},
  // Menu titles, letters and weapon pictures
  {"mdl\\menuLtr.dat",       "menuLtr0%d",      0, 9,    64,  64,   0,   0, "menu titles"},
  {"mdl\\menuLtr.dat",       "menuLtr%d",      10, 26,   64,  64,   0,   0, "menu titles"},
  {"mdl\\letter.dat",        "letter_l0%d",     0, 9,    64,  64,   0,   0, "menu letters"},
  {"mdl\\letter.dat",        "letter_l%d",     10, 25,   64,  64,   0,   0, "menu letters"},
  {"mdl\\letter.dat",        "letter_c0%d",     0, 9,    64,  64,   0,   0, "menu letters"},
  {"mdl\\letter.dat",        "letter_c%d",     10, 25,   64,  64,   0,   0, "menu letters"},
  {"mdl\\letter.dat",        "letter_s0%d",     0, 9,    64,  64,   0,   0, "menu letters"},
  {"mdl\\letter.dat",        "letter_s%d",     10, 22,   64,  64,   0,   0, "menu letters"},
  {"mdl\\weapon_select.dat", "pict_rfM",        0, 0,   256, 256,   0,   0, "weapon pictures"},
  {"mdl\\weapon_select.dat", "pict_rfC",        0, 0,   256, 256,   0,   0, "weapon pictures"},
  {"mdl\\weapon_select.dat", "pict_rfS",        0, 0,   256, 256,   0,   0, "weapon pictures"},
  {"mdl\\weapon_select.dat", "pict_swd",        0, 0,   256, 256,   0,   0, "weapon pictures"},
  {"mdl\\weapon_select.dat", "pict_baz",        0, 0,   256, 256,   0,   0, "weapon pictures"},
  {"mdl\\weapon_select.dat", "pict_trp",        0, 0,   256, 256,   0,   0, "weapon pictures"},
  {"mdl\\weapon_select.dat", "pict_pod",        0, 0,   256, 256,   0,   0, "weapon pictures"},
  {"mdl\\weapon_select.dat", "pict_brt",        0, 0,   256, 256,   0,   0, "weapon pictures"},
  {"mdl\\weapon_select.dat", "pict_btr",        0, 0,   256, 256,   0,   0, "weapon pictures"},
  {"mdl\\weapon_select.dat", "pict_flm",        0, 0,   256, 256,   0,   0, "weapon pictures"},
  {"mdl\\weapon_select.dat", "pict_sck",        0, 0,   256, 256,   0,   0, "weapon pictures"},
  {"mdl\\weapon_select.dat", "pict_lnc",        0, 0,   256, 256,   0,   0, "weapon pictures"},
  {"mdl\\weapon_select.dat", "pict_aty",        0, 0,   256, 256,   0,   0, "weapon pictures"},
  {"mdl\\weapon_select.dat", "pict_edg",        0, 0,   256, 256,   0,   0, "weapon pictures"},
  {"mdl\\weapon_select.dat", "pict_mgn",        0, 0,   256, 256,   0,   0, "weapon pictures"},
  {"mdl\\weapon_select.dat", "pict_pbk",        0, 0,   256, 256,   0,   0, "weapon pictures"},
  {"mdl\\addMdl.dat",        "pict_pls",        0, 0,   256, 256,   0,   0, "weapon pictures"},
  {"mdl\\addMdl.dat",        "pict_rfH",        0, 0,   256, 256,   0,   0, "weapon pictures"},
  {"mdl\\addMdl.dat",        "pict_bmb",        0, 0,   256, 256,   0,   0, "weapon pictures"},
  {"mdl\\addMdl.dat",        "pict_spt",        0, 0,   256, 256,   0,   0, "weapon pictures"},
  {"mdl\\addMdl.dat",        "pict_lnc",        0, 0,   256, 256,   0,   0, "weapon pictures"},
  {"mdl\\addMdl.dat",        "pict_zap",        0, 0,   256, 256,   0,   0, "weapon pictures"},
  {"mdl\\addMdl.dat",        "pict_fse",        0, 0,   256, 256,   0,   0, "weapon pictures"},
  {"mdl\\addMdl.dat",        "pict_acl",        0, 0,   256, 256,   0,   0, "weapon pictures"},
  // Whips, snow
  {"mdl\\addMdl2.dat",       "ssword",          0, 0,   128, 128,   0,   0, "whip"},
  {"mdl\\addMdl2.dat",       "ssword_blur",     0, 0,   128, 128,   0,   0, "whip"},
  {"mdl\\bgMdl.dat",         "08_snow",         0, 0,    64,  64,   0,   0, "snow backgrounds"},
  // Material textures of the X models below (looked up by the texture name without extension)
  {"mdl\\3dtex.dat",         "city_tex",        0, 0,   128, 128,   0,   0, "city backgrounds (city.x, city_f.x)"},
  {"mdl\\3dtex.dat",         "tower_tex",       0, 0,   128, 128,   0,   0, "city backgrounds (tower.x)"},
  {"mdl\\3dtex.dat",         "bridge_tex",      0, 0,   128, 128,   0,   0, "bridge backgrounds (bridge*.x)"},
};

// ---- X models --------------------------------------------------------------------------------

struct DataModelRow {
  const char* path;                 // game path of the X file
  const char* frame;                // name of its one frame
  float sizeX, sizeY, sizeZ;        // the box, world units
  const char* texture;              // material texture file name
  const char* usedBy;
};

inline constexpr DataModelRow kDataModels[] = {
  {"mdl\\city.x",    "city",    4000, 200, 4000, "city_tex.bmp",   "city backgrounds"},
  {"mdl\\city_f.x",  "city_f",  4000, 200, 4000, "city_tex.bmp",   "burning city background"},
  {"mdl\\tower.x",   "tower",    300, 1500, 300, "tower_tex.bmp",  "city backgrounds"},
  {"mdl\\bridge.x",  "bridge",  4000, 100, 600,  "bridge_tex.bmp", "bridge background"},
  {"mdl\\bridgeR.x", "bridgeR", 4000, 100, 600,  "bridge_tex.bmp", "bridge background (reflection)"},
  {"mdl\\bridgeL.x", "bridgeL", 4000, 100, 600,  "bridge_tex.bmp", "menu bridge background"},
};

// ---- Sound archives --------------------------------------------------------------------------

struct DataSoundRow {
  const char* archive;   // game path of the archive
  const char* name;      // entry name as the game requests it (stored upper-cased)
  const char* usedBy;
};

constexpr uint32_t kDataSoundRate = 22050;
constexpr double kDataSoundSeconds = 0.3;

inline constexpr DataSoundRow kDataSounds[] = {
  // The 65 effects, in id order.
  {"se.dat", "sh_decide.wav", "sound effects"},      {"se.dat", "sh_cancel.wav", "sound effects"},
  {"se.dat", "cursor5.wav", "sound effects"},        {"se.dat", "error3.wav", "sound effects"},
  {"se.dat", "pi38.wav", "sound effects"},           {"se.dat", "decide11.wav", "sound effects"},
  {"se.dat", "up01.wav", "sound effects"},           {"se.dat", "air01.wav", "sound effects"},
  {"se.dat", "power36.wav", "sound effects"},        {"se.dat", "pi.wav", "sound effects"},
  {"se.dat", "eco03.wav", "sound effects"},          {"se.dat", "don11.wav", "sound effects"},
  {"se.dat", "don16.wav", "sound effects"},          {"se.dat", "crash17.wav", "sound effects"},
  {"se.dat", "bom06.wav", "sound effects"},          {"se.dat", "gun12.wav", "sound effects"},
  {"se.dat", "burst00.wav", "sound effects"},        {"se.dat", "ray.wav", "sound effects"},
  {"se.dat", "_sen_mi_b_raifuru.wav", "sound effects"}, {"se.dat", "gun11_r.wav", "sound effects"},
  {"se.dat", "tm2_sonic001.wav", "sound effects"},   {"se.dat", "swing.wav", "sound effects"},
  {"se.dat", "swing_h.wav", "sound effects"},        {"se.dat", "hit_s.wav", "sound effects"},
  {"se.dat", "hit_f.wav", "sound effects"},          {"se.dat", "fire.wav", "sound effects"},
  {"se.dat", "A5_04115.wav", "sound effects"},       {"se.dat", "tm2_gun002.wav", "sound effects"},
  {"se.dat", "gun-tail_cho.wav", "sound effects"},   {"se.dat", "tm2_gun000.wav", "sound effects"},
  {"se.dat", "laser02.wav", "sound effects"},        {"se.dat", "laser03.wav", "sound effects"},
  {"se.dat", "tm2_bom002.wav", "sound effects"},     {"se.dat", "explosion1.wav", "sound effects"},
  {"se.dat", "bomb1.wav", "sound effects"},          {"se.dat", "jya05.wav", "sound effects"},
  {"se.dat", "A5_03084.wav", "sound effects"},       {"se.dat", "tm2_bom003.wav", "sound effects"},
  {"se.dat", "sen_ge_gun04.wav", "sound effects"},   {"se.dat", "A5_01029.wav", "sound effects"},
  {"se.dat", "tm2_sonic004.wav", "sound effects"},   {"se.dat", "tm2_sonic005.wav", "sound effects"},
  {"se.dat", "rock.wav", "sound effects"},           {"se.dat", "swing_d.wav", "sound effects"},
  {"se.dat", "WindF@11.wav", "sound effects"},       {"se.dat", "reflect.wav", "sound effects"},
  {"se.dat", "nori_ge_j_jet01.wav", "sound effects"}, {"se.dat", "tm2_laser000.wav", "sound effects"},
  {"se.dat", "power35.wav", "sound effects"},        {"se.dat", "don20.wav", "sound effects"},
  {"se.dat", "synth-sweep2.wav", "sound effects"},   {"se.dat", "chain.wav", "sound effects"},
  {"se.dat", "bomb2（遠くの爆破）.wav", "sound effects"}, {"se.dat", "WindA@08.wav", "sound effects"},
  {"se.dat", "pi2.wav", "sound effects"},            {"se.dat", "A5_02043.wav", "sound effects"},
  {"se.dat", "ClothC@16.wav", "sound effects"},      {"se.dat", "tornade.wav", "sound effects"},
  {"se.dat", "rain1(fade).wav", "sound effects"},    {"se.dat", "着水.wav", "sound effects"},
  {"se.dat", "A5_02056(潜水).wav", "sound effects"}, {"se.dat", "underwater2_loop.wav", "sound effects"},
  {"se.dat", "synth-sweep1.wav", "sound effects"},   {"se.dat", "A5_02049.wav", "sound effects"},
  {"se.dat", "kan_ge_kaze_kusa02.wav", "sound effects"},
  // Voices of the talks and voice events. Their names come with the talk and voice-event
  // scripts; until those are written each archive holds one line to play.
  {"se2.dat", "voice_test.wav", "talk, voice events"},
  {"se3.dat", "voice_test.wav", "talk, voice events (stage 8)"},
};

// ---- Music archive ---------------------------------------------------------------------------

struct DataTrackRow {
  int track;
  uint32_t offset, length;   // the stretch of bgm.dat the music module plays
  const char* usedBy;
};

inline constexpr const char* kDataMusicArchive = "bgm.dat";
constexpr uint32_t kDataMusicRate = 44100;
constexpr double kDataMusicSeconds = 1.0;

inline constexpr DataTrackRow kDataTracks[] = {
  {1, 0, 8895151, "music"},             {2, 8895152, 4408368, "music"},
  {3, 13303521, 12889968, "music"},     {4, 26193490, 9856841, "music"},
  {5, 36050332, 2572484, "music"},      {6, 38622817, 3339856, "music"},
  {7, 41962674, 13077927, "music"},     {8, 55040602, 9306280, "music"},
  {9, 64346883, 15145407, "music"},     {10, 79492291, 10272983, "music"},
  {11, 89765275, 12478325, "music"},    {12, 102243601, 15057639, "music"},
  {13, 117301241, 14357041, "music"},   {14, 131658283, 11288030, "music"},
  {15, 142946314, 19381794, "music"},   {16, 162328109, 6216130, "music"},
  {17, 168544240, 6060771, "music"},    {18, 174605012, 10643525, "music"},
  {19, 185248538, 13125976, "music"},   {20, 198374515, 8136529, "music"},
};

// ---- Opening movie ---------------------------------------------------------------------------

inline constexpr const char* kDataMovie = "op.wmv";   // opening scene; made by ffmpeg
// clang-format on
