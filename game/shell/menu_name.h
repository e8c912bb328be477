// The animated title word of the menu screens, and the picture collections the menus keep:
// letter pictures and the weapon pictures of the weapon select.
#pragma once
#include <map>
#include <vector>

#include "engine/types.h"

class Texture;
class EngineObject;
class Model;

struct MenuNameState {
  u8 active;
  i32 title;
  i32 frame;
  i32 scene;
  std::vector<Texture*> letters;
  std::vector<i32> widths;
};
extern MenuNameState gMenuName;

void MenuNameInit();
void MenuNameExit();
void MenuNameSet(i32 title);
// The main loop's per-frame upkeep.
void MenuNameStep();
void MenuNameDraw(f32 alpha);
const char* MenuNameTitle(i32 title);

void LetterTexturesLoad(std::vector<Texture*>& list);
void WeaponPictureLoad(std::map<i32, Texture*>& pictures);
void TextureMapRelease(std::map<i32, Texture*>& objects);
// Every material of every mesh back to opaque white after a tinted draw.
void ModelResetColor(Model* model);
