/*
 * Animates the title word of a menu screen and loads the picture sets for letters and weapons.
 * MenuNameInit loads the title letters, MenuNameSet starts a title, MenuNameStep advances it once
 * a frame and ends it when the scene changes, and MenuNameDraw works out each letter's place from
 * the frame count. The loaders at the end fill collections that the caller keeps and has to
 * release.
 */
#include "game/shell/menu_name.h"

#include <cstdio>

#include "engine/app_frame.h"
#include "engine/model.h"
#include "engine/texture.h"
#include "game/shell/main_loop.h"

MenuNameState gMenuName;

namespace {

const char* const kTitles[10] = {"MENU@NONE",    "WEAPON@SELECT", "RANKING",  "REPLAY@SELECT", "CONFIGRATION",
                                 "STORY@MODE",   "RESULT",        "MATCH@MODE", "PAUSE",       "MENU@MAX"};

// The pack is part of the key to a picture: pict_lnc is listed for both packs, under actions 102
// and 170.
struct WeaponPicture {
  i32 action;
  const char* pack;
  const char* name;
};

// In the order they are put into the map.
const WeaponPicture kWeaponPictures[24] = {
    {51, "mdl\\weapon_select.dat", "pict_rfM"}, {55, "mdl\\weapon_select.dat", "pict_rfC"},
    {59, "mdl\\weapon_select.dat", "pict_rfS"}, {70, "mdl\\weapon_select.dat", "pict_baz"},
    {63, "mdl\\weapon_select.dat", "pict_swd"}, {84, "mdl\\weapon_select.dat", "pict_brt"},
    {73, "mdl\\weapon_select.dat", "pict_trp"}, {79, "mdl\\weapon_select.dat", "pict_pod"},
    {89, "mdl\\weapon_select.dat", "pict_btr"}, {93, "mdl\\weapon_select.dat", "pict_flm"},
    {99, "mdl\\weapon_select.dat", "pict_sck"}, {102, "mdl\\weapon_select.dat", "pict_lnc"},
    {106, "mdl\\weapon_select.dat", "pict_aty"}, {111, "mdl\\weapon_select.dat", "pict_edg"},
    {115, "mdl\\weapon_select.dat", "pict_mgn"}, {120, "mdl\\weapon_select.dat", "pict_pbk"},
    {156, "mdl\\addMdl.dat", "pict_rfH"},       {150, "mdl\\addMdl.dat", "pict_pls"},
    {160, "mdl\\addMdl.dat", "pict_bmb"},       {164, "mdl\\addMdl.dat", "pict_spt"},
    {170, "mdl\\addMdl.dat", "pict_lnc"},       {187, "mdl\\addMdl.dat", "pict_fse"},
    {180, "mdl\\addMdl.dat", "pict_zap"},       {192, "mdl\\addMdl.dat", "pict_acl"},
};

}  // namespace

// An unknown number gives an empty string, so MenuNameDraw draws nothing for it.
const char* MenuNameTitle(i32 title) { return (title >= 0 && title < 10) ? kTitles[title] : ""; }

void MenuNameInit() {
  WriteLog("-------------------------->> MenuName Init start <<--------------------------\n");
  // clear() drops the pointers without releasing them, so MenuNameExit has to come before a second
  // Init.
  gMenuName.letters.clear();
  gMenuName.widths.clear();
  gMenuName.active = 0;
  gMenuName.title = 0;
  gMenuName.frame = 0;
  for (i32 i = 0; i <= 26; ++i) {
    char name[32];
    snprintf(name, sizeof name, i < 10 ? "menuLtr0%d" : "menuLtr%d", i);
    gMenuName.letters.push_back(CreateTextureFromPack("mdl\\menuLtr.dat", name, 1, nullptr));
    // Index 0 is "@" and 1 to 26 are A to Z, so the narrow ones are "@" and "I". The value is half
    // a letter's advance.
    gMenuName.widths.push_back((i == 0 || i == 9) ? 8 : 18);
  }
  WriteLog("-------------------------->> MenuName Init orver <<--------------------------\n");
}

void MenuNameExit() {
  WriteLog("-------------------------->> MenuName Exit start <<--------------------------\n");
  for (Texture* t : gMenuName.letters)
    if (t) t->Release();
  std::vector<Texture*>().swap(gMenuName.letters);
  std::vector<i32>().swap(gMenuName.widths);
  WriteLog("-------------------------->> MenuName Exit orver <<--------------------------\n");
}

// Call this once gSceneState.current holds the scene that shows the title; if the scene changes
// afterwards, the next MenuNameStep ends it.
void MenuNameSet(i32 title) {
  gMenuName.active = 1;
  gMenuName.title = title;
  gMenuName.frame = 0;
  gMenuName.scene = gSceneState.current;
}

void MenuNameStep() {
  if (!gMenuName.active) return;
  if (gSceneState.current != gMenuName.scene) gMenuName.active = 0;
  gMenuName.frame += 1;
}

// Does not look at gMenuName.active, so the caller decides whether to draw. Alpha has to lie in 0
// to 1, because the byte made from it wraps above 255.
void MenuNameDraw(f32 alpha) {
  const char* title = MenuNameTitle(gMenuName.title);
  i32 x = 20;
  for (i32 j = 0; title[j]; ++j) {
    i32 L = (u8)title[j] - 0x40;
    // Only "@" and the capitals have pictures; anything else in a title is skipped.
    if (L < 0 || L >= (i32)gMenuName.letters.size() || L >= (i32)gMenuName.widths.size()) continue;
    // The width is added before and after drawing, so x is the letter's centre. The first letter
    // gets a wider gap behind it: in STORY, S sits at 38 and T at 38 + 22 + 18 = 78.
    x += gMenuName.widths[L];
    // Each letter starts 4 frames after the one before and takes 8 to settle. At frame 12 letter 2
    // has t = 0.5, so it is half faded in, its half-size is 27 instead of 18, and its left edge
    // reaches 32 further out.
    f32 t = (f32)(gMenuName.frame - 4 * j) * 0.125f;
    if (t < 0.0f) t = 0.0f;
    if (t > 1.0f) t = 1.0f;
    f32 u = 1.0f - t;
    i32 s = 18 + (i32)(18.0f * u);
    RECT dst = {x - (i32)(64.0f * u) - s, 20 - s, x + s, 20 + s};
    RECT src = {0, 0, 63, 63};
    u32 a = (u32)(i32)(t * alpha * 255.0f) & 0xFF;
    if (Texture* letter = gMenuName.letters[L]) letter->Draw(&dst, 0.0f, &src, a << 24 | 0xFFFFFF, 1);
    x += (j == 0) ? (i32)((f32)gMenuName.widths[L] * 1.25f) : gMenuName.widths[L];
  }
}

void LetterTexturesLoad(std::vector<Texture*>& list) {
  list.clear();
  const char* forms[3][2] = {{"letter_l0%d", "letter_l%d"}, {"letter_c0%d", "letter_c%d"}, {"letter_s0%d", "letter_s%d"}};
  // The sets follow one another in the list: the first at 0 to 25, the second at 26 to 51, the
  // third at 52 to 74.
  const i32 counts[3] = {26, 26, 23};
  for (i32 set = 0; set < 3; ++set) {
    for (i32 i = 0; i < counts[set]; ++i) {
      char name[32];
      snprintf(name, sizeof name, i < 10 ? forms[set][0] : forms[set][1], i);
      list.push_back(CreateTextureFromPack("mdl\\letter.dat", name, 1, nullptr));
    }
  }
}

void WeaponPictureLoad(std::map<i32, Texture*>& pictures) {
  // insert keeps an existing entry, so the actions in the table have to stay unique or a newly
  // created texture would be lost.
  pictures.clear();
  for (const WeaponPicture& w : kWeaponPictures)
    pictures.insert({w.action, CreateTextureFromPack(w.pack, w.name, 1, nullptr)});
}

void TextureMapRelease(std::map<i32, Texture*>& objects) {
  for (auto& [key, object] : objects) {
    if (object) object->Release();
    object = nullptr;
  }
  objects.clear();
}

void ModelResetColor(Model* model) {
  if (model) model->SetColor(1.0f, 1.0f, 1.0f, 1.0f, -1);
}
