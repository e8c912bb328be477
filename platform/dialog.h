// Small modal dialogs in a window of their own, in place of the system's dialog boxes: group
// frames, static texts, check boxes, radio buttons, drop-down lists (a click steps through the
// items), push buttons, a read-only text box and a picture. Texts are Shift-JIS.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

enum class PlatformControlKind { Group, Static, Check, Radio, Combo, Button, Edit, Picture };

struct PlatformControl {
  int id;
  PlatformControlKind kind;
  int x, y, w, h;
  std::string text;  // Shift-JIS; the edit box's lines are separated by CR LF
  bool hidden;
  bool checked;
  bool enabled;
  std::vector<std::string> items;  // drop-down list entries
  int selected;                    // drop-down selection, -1 none
  int radioGroup;                  // radio buttons of one group exclude each other
  std::vector<uint32_t> pixels;    // picture: 0xAARRGGBB, pictureWidth x pictureHeight
  int pictureWidth, pictureHeight;
};

enum class PlatformDialogEvent { Init, Command, Close, Activate };

struct PlatformDialog;
using PlatformDialogHandler = void (*)(PlatformDialog* dialog, PlatformDialogEvent event, int controlId);

struct PlatformDialog {
  std::string title;  // Shift-JIS
  int width, height;
  std::vector<PlatformControl> controls;
  PlatformDialogHandler handler;
  bool enabled;
  // Set while running.
  bool ended;
  int result;
  void* window;  // the layer's own
};

PlatformControl* PlatformDialogFind(PlatformDialog* dialog, int id);
// Runs the dialog until PlatformDialogEnd; returns its result. The handler receives Init first.
int PlatformDialogRun(PlatformDialog* dialog);
void PlatformDialogEnd(PlatformDialog* dialog, int result);
// Raises the dialog's window.
void PlatformDialogActivate(PlatformDialog* dialog);

// Headless backend: each run takes the next script, a list of control ids to click in order
// after Init (0 stands for the close box). A run without a script closes at once.
void PlatformHeadlessDialogScript(const std::vector<std::vector<int>>& runs);
// Titles of the dialogs run so far (Shift-JIS).
std::vector<std::string>& PlatformHeadlessDialogLog();
