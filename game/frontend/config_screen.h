// The configuration screen: nine items (screen mode, colour depths, hyper type, assist display,
// the two volumes, the pad buttons and EXIT) over the host scene's own picture, a key panel that
// assigns pad 0's buttons and a panel for a missing pad. Two hosts show it: ConfigSub, a sub-screen
// with its own states that the Initial scene opens, and the Title, which runs it as three of its
// own states. Both edit the one ConfigRecord; only EXIT writes game.cfg.
#pragma once
#include "engine/types.h"
#include "game/shell/input.h"

class Texture;

enum ConfigItem : i32 {
  CONFIG_WINDOW = 0,
  CONFIG_SCREEN,
  CONFIG_TEXTURE,
  CONFIG_HYPER,
  CONFIG_SKIT,
  CONFIG_SE,
  CONFIG_BGM,
  CONFIG_KEY,
  CONFIG_EXIT,
  CONFIG_ITEM_COUNT
};

// Rows of the key panel past the seven button slots.
constexpr i32 kConfigKeyOk = 7;
constexpr i32 kConfigKeyCancel = 8;

// The help-line key of an item (0 to 8).
const char* ConfigItemComment(i32 item);

// The pad block of the record as nine words: the two words carried along, then the seven buttons.
void ConfigPadBlockRead(u32 work[9]);
void ConfigPadBlockWrite(const u32 work[9]);

// What a host lends the shared handlers: where its state, cursor, counter, input, pad button
// states and work copy live, and its numbers for the list and the two panels.
struct ConfigScreenHost {
  i32* state;
  i32* cursor;
  i32* frameCounter;
  InputState* input;
  const u16* padButtons;  // 16 states
  u32* padWork;           // 9 words
  i32 listState, keyState, errorState;
};

// The list. True when EXIT was decided this frame: the host then leaves in its own way.
bool ConfigScreenListUpdate(const ConfigScreenHost& host);
void ConfigScreenKeyUpdate(const ConfigScreenHost& host);
void ConfigScreenErrorUpdate(const ConfigScreenHost& host);

// The bars and the menu title at level L.
void ConfigScreenFrameDraw(f32 level);
// The nine rows; glow says the cursor's glow shows (the list is the host's current state).
void ConfigScreenRowsDraw(Texture* picture, f32 level, i32 cursor, bool glow, i32 frameCounter);
void ConfigScreenKeyPanelDraw(Texture* picture, f32 level, i32 cursor, bool glow, i32 frameCounter,
                              const u32 padWork[9]);
void ConfigScreenErrorPanelDraw(Texture* picture, f32 level);

// The sub-screen of the Initial scene.
enum ConfigSubStep : i32 {
  CONFIG_SUB_IDLE = 0,
  CONFIG_SUB_OPENING = 10,
  CONFIG_SUB_LIST = 100,
  CONFIG_SUB_KEY = 200,
  CONFIG_SUB_NO_PAD = 250,
  CONFIG_SUB_CLOSING = 900,
};

struct ConfigSubState {
  u8 active;
  i32 frameCounter;
  i32 state;
  InputState input;
  i32 cursor;
  Texture* picture;  // "menu_config"
  f32 listLevel, keyPanelLevel, errorPanelLevel;
  u32 padWork[9];
  u16 padButtons[16];
};
extern ConfigSubState gConfigSubState;

void ConfigSubInit();
void ConfigSubOpen();
void ConfigSubUpdate();
void ConfigSubDraw();
void ConfigSubExit();
