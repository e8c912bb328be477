// The registry is filled as the numbered backgrounds are built; until then every slot is empty
// and a started background only joins the list.
#include "game/background/background.h"

#include <cstddef>

BackgroundRegistry gBackgroundRegistry;
std::vector<BackgroundNumber> ActiveBackgrounds;

void BackgroundRegistryInit() { gBackgroundRegistry = BackgroundRegistry{}; }

void BackgroundStart(u32 number) {
  if (number >= 100) return;
  if (gBackgroundRegistry.init[number]) gBackgroundRegistry.init[number]();
  ActiveBackgrounds.push_back(number);
}

void BackgroundUpdateAll() {
  for (size_t i = 0; i < ActiveBackgrounds.size(); ++i)
    if (auto f = gBackgroundRegistry.update[ActiveBackgrounds[i]]) f();
}

void BackgroundDrawAll(u32 pass) {
  for (size_t i = 0; i < ActiveBackgrounds.size(); ++i)
    if (auto f = gBackgroundRegistry.draw[ActiveBackgrounds[i]]) f(pass);
}

void BackgroundStopAll() {
  for (size_t i = 0; i < ActiveBackgrounds.size(); ++i)
    if (auto f = gBackgroundRegistry.exit[ActiveBackgrounds[i]]) f();
  std::vector<BackgroundNumber>().swap(ActiveBackgrounds);
}
