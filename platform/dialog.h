// Small modal dialogs in a window of their own, in place of the system's dialog boxes: group
// frames, static texts, check boxes, radio buttons, drop-down lists (a click steps through the
// items), push buttons, a read-only text box and a picture. Texts are Shift-JIS. An exit signal
// (platform/exit_signals.h) closes a running dialog as its close box would.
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
  int defaultButton = 0;  // the button Enter presses; 0 none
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

// The message box as a dialog of the same kind, drawn with the glyph fonts: an icon of its own for
// style 16 (error), 48 (warning) or 64 (information), the text, and an OK button that Enter,
// Esc and the close box press as well. Modal and centred on the program's window when there is
// one. Returns 1 (OK), or 0 when no window could be opened.
int PlatformDialogMessageBox(uint32_t style, const std::string& captionSjis, const std::string& textSjis);

// Real backend, for tests: called after every paint with the dialog's pixels (0xAARRGGBB, width x
// height, rows from the top). Null turns it off.
using PlatformDialogPaintHook = void (*)(PlatformDialog* dialog, const std::vector<uint32_t>& pixels);
void PlatformDialogSetPaintHook(PlatformDialogPaintHook hook);

// Headless backend: each run takes the next script, a list of control ids to click in order
// after Init (0 stands for the close box). A run without a script closes at once.
void PlatformHeadlessDialogScript(const std::vector<std::vector<int>>& runs);
// Titles of the dialogs run so far (Shift-JIS).
std::vector<std::string>& PlatformHeadlessDialogLog();
