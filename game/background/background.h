// The background registry: four 100-entry tables (Init, Draw, Update, Exit) by background
// number, and the list of the backgrounds that run.
#pragma once
#include <vector>

#include "engine/types.h"

using BackgroundNumber = u32;

struct BackgroundRegistry {
  void (*init[100])();
  void (*draw[100])(u32 pass);
  void (*update[100])();
  void (*exit[100])();
};
extern BackgroundRegistry gBackgroundRegistry;
extern std::vector<BackgroundNumber> ActiveBackgrounds;

void BackgroundRegistryInit();
void BackgroundStart(u32 number);
void BackgroundUpdateAll();
void BackgroundDrawAll(u32 pass);
void BackgroundStopAll();
