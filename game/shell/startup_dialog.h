// The start-up options dialog (101) and the game information dialog (102).
#pragma once
#include "engine/types.h"

struct PlatformDialog;
enum class PlatformDialogEvent;

// Runs dialog 101 modally with the configuration's values; "起動" saves them.
void StartupOptionsDialogRun();
void StartupOptionsDialogProc(PlatformDialog* dialog, PlatformDialogEvent event, int control);
void GameInfoDialogProc(PlatformDialog* dialog, PlatformDialogEvent event, int control);
// Paints the information dialog's picture at (10, 10).
void DrawGameInfoPicture(PlatformDialog* dialog);
// Gives the game window its small icon.
void SetGameWindowIcon();

// The working copies while dialog 101 is open.
struct StartupDialogState {
  u32 windowed;
  u8 fullColourScreen;
  u8 fullColourTexture;
  u32 doNotShow;
  i16 language;
  i16 aspect;
  PlatformDialog* window;
  u32 infoOpen;
  PlatformDialog* infoWindow;
};
extern StartupDialogState gStartupDialog;
