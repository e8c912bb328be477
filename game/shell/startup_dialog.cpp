// Dialogs are drawn by the platform's own dialog layer, the only platform call of these screens.
#include "game/shell/startup_dialog.h"

#include <vector>

#include "game/shell/save_data.h"
#include "platform/dialog.h"
#include "platform/window.h"

// Shared by both dialog handlers: the options handler checks infoOpen and infoWindow, and the
// information handler uses window to enable its parent again.
StartupDialogState gStartupDialog;

namespace {

// Names only the controls that the handlers look up or react to; the plain group boxes and static
// text get bare numbers where they are built.
enum : int {
  IDC_START = 1000,
  IDC_FULLCOLOUR_SCREEN = 1004,
  IDC_FULLCOLOUR_TEXTURE = 1005,
  IDC_WINDOWED = 1006,
  IDC_FULLSCREEN = 1007,
  IDC_DONT_SHOW = 1009,
  IDC_LANGUAGE = 1010,
  IDC_GAME_INFO = 1011,
  IDC_ASPECT = 1012,
  IDC_LANGUAGE_GROUP = 3000,
  IDC_INFO_OK = 2001,
  IDC_CREDITS = 2005,
  IDC_INFO_PICTURE = 2100,
};

// Null text becomes an empty string, selected starts at -1 for no choice, and group stays 0 except
// for radio buttons that belong together.
PlatformControl Control(int id, PlatformControlKind kind, int x, int y, int w, int h, const char* text,
                        int group = 0) {
  PlatformControl c{};
  c.id = id;
  c.kind = kind;
  c.x = x;
  c.y = y;
  c.w = w;
  c.h = h;
  c.text = text ? text : "";
  c.enabled = true;
  c.selected = -1;
  c.radioGroup = group;
  return c;
}

// The credits: five sections, each a heading and its suppliers.
const char kCredits[] =
    "■制作\r\n"
    "　　テスク制作チーム\t\tURL( なし )\r\n"
    "■提供\r\n"
    "　　テスク制作チーム\t\tURL( なし )\r\n"
    "■フォント\r\n"
    "　　IPAフォント\t\tURL( https://moji.or.jp/ipafont/ )\r\n"
    "■効果音\r\n"
    "　　テスク制作チーム\t\tURL( なし )\r\n"
    "■画像\r\n"
    "　　テスク制作チーム\t\tURL( なし )\r\n";

// Our own picture for the information dialog: a night-sky gradient with a band of light.
std::vector<uint32_t> GameInfoPixels(int w, int h) {
  std::vector<uint32_t> p((size_t)w * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Multiplying before dividing keeps the integer gradient from collapsing to 0. At half of a
      // height of 150, y is 75 and the colour is 50, 70, 150.
      uint32_t r = (uint32_t)(20 + 60 * y / h), g = (uint32_t)(30 + 80 * y / h), b = (uint32_t)(90 + 120 * y / h);
      // Distance from a line through the centre that drops one row every four columns. In a 200 by
      // 150 picture, column 140 has its centre at row 85, and the band covers rows 83 to 87.
      int d = y - h / 2 - (x - w / 2) / 4;
      if (d > -3 && d < 3) r = g = b = 240;
      p[(size_t)y * w + x] = 0xFF000000u | r << 16 | g << 8 | b;
    }
  return p;
}

// An id that is not in the dialog is ignored here, and IsChecked reports it as unchecked.
void CheckControl(PlatformDialog* d, int id, bool on) {
  if (PlatformControl* c = PlatformDialogFind(d, id)) c->checked = on;
}

bool IsChecked(PlatformDialog* d, int id) {
  PlatformControl* c = PlatformDialogFind(d, id);
  return c && c->checked;
}

}  // namespace

void GameInfoDialogProc(PlatformDialog* d, PlatformDialogEvent event, int control) {
  switch (event) {
    case PlatformDialogEvent::Init:
      gStartupDialog.infoOpen = 1;
      gStartupDialog.infoWindow = d;
      if (PlatformControl* c = PlatformDialogFind(d, IDC_CREDITS)) c->text = kCredits;
      DrawGameInfoPicture(d);
      break;
    case PlatformDialogEvent::Command:
      // OK goes through the Close branch, so both ways out clear the shared state and enable the
      // options dialog again.
      if (control == IDC_INFO_OK) GameInfoDialogProc(d, PlatformDialogEvent::Close, 0);
      break;
    case PlatformDialogEvent::Close:
      gStartupDialog.infoOpen = 0;
      gStartupDialog.infoWindow = nullptr;
      if (gStartupDialog.window) gStartupDialog.window->enabled = true;
      PlatformDialogEnd(d, 0);
      break;
    default:
      break;
  }
}

// The size matches the picture control made in RunGameInfoDialog, and the pixel array must hold
// exactly width times height values.
void DrawGameInfoPicture(PlatformDialog* d) {
  PlatformControl* c = PlatformDialogFind(d, IDC_INFO_PICTURE);
  if (!c) return;
  c->pictureWidth = 200;
  c->pictureHeight = 150;
  c->pixels = GameInfoPixels(c->pictureWidth, c->pictureHeight);
}

// The dialog lives on this stack frame, so the pointer kept in infoWindow is good only until the
// run ends; the Close branch clears it. The credits box is created empty and filled on Init.
static void RunGameInfoDialog() {
  PlatformDialog d{};
  d.title = "テスクのゲーム情報";
  d.width = 520;
  d.height = 330;
  d.handler = GameInfoDialogProc;
  d.controls.push_back(Control(IDC_INFO_PICTURE, PlatformControlKind::Picture, 10, 10, 200, 150, nullptr));
  d.controls.push_back(Control(3100, PlatformControlKind::Group, 220, 10, 290, 150, "バージョン情報"));
  d.controls.push_back(Control(3101, PlatformControlKind::Static, 232, 40, 270, 100,
                               "テスク   version 1.1\n榧灯\n2010/12/30"));
  d.controls.push_back(Control(3102, PlatformControlKind::Group, 10, 168, 500, 120, "クレジット(敬称略)"));
  d.controls.push_back(Control(IDC_CREDITS, PlatformControlKind::Edit, 18, 188, 484, 92, nullptr));
  d.controls.push_back(Control(IDC_INFO_OK, PlatformControlKind::Button, 430, 296, 80, 26, "OK"));
  PlatformDialogRun(&d);
}

// Init copies the configuration into gStartupDialog, commands change only those copies, and the
// start button writes them back and saves. Closing the dialog any other way leaves gConfigRecord
// as it was.
void StartupOptionsDialogProc(PlatformDialog* d, PlatformDialogEvent event, int control) {
  StartupDialogState& s = gStartupDialog;
  switch (event) {
    case PlatformDialogEvent::Init: {
      s.window = d;
      // The record stores full screen and "show the dialog", while the dialog works with their
      // opposites, so both are inverted here and again on saving.
      s.windowed = gConfigRecord.fullScreen == 0 ? 1 : 0;
      s.fullColourScreen = gConfigRecord.screen32;
      s.fullColourTexture = gConfigRecord.texture32;
      s.doNotShow = gConfigRecord.showStartupDialog == 0 ? 1 : 0;
      s.language = gConfigRecord.language;
      s.aspect = gConfigRecord.aspect;
      CheckControl(d, IDC_WINDOWED, s.windowed != 0);
      CheckControl(d, IDC_FULLSCREEN, s.windowed == 0);
      CheckControl(d, IDC_FULLCOLOUR_TEXTURE, s.fullColourTexture != 0);
      CheckControl(d, IDC_FULLCOLOUR_SCREEN, s.fullColourScreen != 0);
      CheckControl(d, IDC_DONT_SHOW, s.doNotShow != 0);
      // Init needs both combos and the language group to exist, as StartupOptionsDialogRun builds
      // them. The language controls are hidden, but the stored language is still carried through
      // and saved.
      PlatformControl* language = PlatformDialogFind(d, IDC_LANGUAGE);
      language->items = {"Japanese", "English"};
      language->hidden = true;
      PlatformDialogFind(d, IDC_LANGUAGE_GROUP)->hidden = true;
      language->selected = s.language;
      PlatformControl* aspect = PlatformDialogFind(d, IDC_ASPECT);
      aspect->items = {" 4: 3 ( 従来画面 )", "16:10 ( ワイド液晶 )", "16: 9 ( ハイビジョン )"};
      // A stored aspect outside 0 to 2 shows as no selection rather than indexing past the three
      // items.
      aspect->selected = (s.aspect >= 0 && s.aspect < 3) ? s.aspect : -1;
      break;
    }
    case PlatformDialogEvent::Command:
      switch (control) {
        case IDC_FULLCOLOUR_SCREEN: s.fullColourScreen = IsChecked(d, control) ? 1 : 0; break;
        case IDC_FULLCOLOUR_TEXTURE: s.fullColourTexture = IsChecked(d, control) ? 1 : 0; break;
        // The two radio buttons share one flag, so the clicked id alone decides its value and no
        // checked state is read.
        case IDC_WINDOWED: s.windowed = 1; break;
        case IDC_FULLSCREEN: s.windowed = 0; break;
        case IDC_DONT_SHOW: s.doNotShow = IsChecked(d, control) ? 1 : 0; break;
        case IDC_LANGUAGE: s.language = (i16)PlatformDialogFind(d, control)->selected; break;
        case IDC_ASPECT: s.aspect = (i16)PlatformDialogFind(d, control)->selected; break;
        case IDC_GAME_INFO:
          // infoOpen is set by the other dialog's Init, and this test keeps a second information
          // dialog from opening over the first.
          if (!s.infoOpen) {
            d->enabled = false;
            RunGameInfoDialog();
            d->enabled = true;
          }
          break;
        case IDC_START:
          gConfigRecord.fullScreen = s.windowed == 0 ? 1 : 0;
          gConfigRecord.showStartupDialog = s.doNotShow == 0 ? 1 : 0;
          gConfigRecord.screen32 = s.fullColourScreen;
          gConfigRecord.texture32 = s.fullColourTexture;
          gConfigRecord.language = s.language;
          gConfigRecord.aspect = s.aspect;
          ConfigDataSave();
          PlatformDialogEnd(d, 1);
          break;
        default:
          break;
      }
      break;
    case PlatformDialogEvent::Activate:
      // While the information dialog is open, activating this one passes the focus on to it.
      if (s.infoOpen && s.infoWindow) PlatformDialogActivate(s.infoWindow);
      break;
    case PlatformDialogEvent::Close:
      PlatformDialogEnd(d, 0);
      break;
  }
}

void StartupOptionsDialogRun() {
  PlatformDialog d{};
  d.title = "起動オプション";
  d.width = 300;
  d.height = 300;
  d.handler = StartupOptionsDialogProc;
  d.controls.push_back(Control(3001, PlatformControlKind::Group, 10, 8, 280, 64, "画面モード"));
  d.controls.push_back(Control(IDC_WINDOWED, PlatformControlKind::Radio, 22, 28, 250, 18, "ウィンドウモード", 1));
  d.controls.push_back(Control(IDC_FULLSCREEN, PlatformControlKind::Radio, 22, 48, 250, 18, "フルスクリーンモード", 1));
  d.controls.push_back(Control(3002, PlatformControlKind::Group, 10, 78, 280, 64, "色数"));
  d.controls.push_back(Control(IDC_FULLCOLOUR_SCREEN, PlatformControlKind::Check, 22, 98, 250, 18, "フルカラースクリーン有効"));
  d.controls.push_back(Control(IDC_FULLCOLOUR_TEXTURE, PlatformControlKind::Check, 22, 118, 250, 18, "フルカラーテクスチャー有効"));
  d.controls.push_back(Control(3003, PlatformControlKind::Group, 10, 148, 280, 48, "アスペクト比"));
  d.controls.push_back(Control(IDC_ASPECT, PlatformControlKind::Combo, 22, 166, 256, 22, nullptr));
  // Placed exactly over the aspect group and combo; this works because Init hides the language
  // pair.
  d.controls.push_back(Control(IDC_LANGUAGE_GROUP, PlatformControlKind::Group, 10, 148, 280, 48, "言語-Language"));
  d.controls.push_back(Control(IDC_LANGUAGE, PlatformControlKind::Combo, 22, 166, 256, 22, nullptr));
  d.controls.push_back(Control(IDC_DONT_SHOW, PlatformControlKind::Check, 14, 204, 270, 18, "このダイアログを表示しない"));
  d.controls.push_back(Control(IDC_GAME_INFO, PlatformControlKind::Button, 14, 256, 120, 28, "ゲーム情報"));
  d.controls.push_back(Control(IDC_START, PlatformControlKind::Button, 166, 256, 120, 28, "起動"));
  // Clears what an earlier run left behind, and must come before the run because Init fills the
  // state in.
  gStartupDialog = StartupDialogState{};
  PlatformDialogRun(&d);
  // The dialog is a local variable, so the pointer to it must not outlive this call.
  gStartupDialog.window = nullptr;
}

void SetGameWindowIcon() {
  // Our own 32x32 icon: a diamond on a dark disc.
  std::vector<uint32_t> icon(32 * 32, 0);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      int dx = x - 16, dy = y - 16;
      // Pixels outside the disc keep 0, which has no alpha. At (16, 4) the squared distance is
      // 144, under 225, so the disc is drawn; the diamond sum is 12, not under 10, so the disc
      // colour stays.
      if (dx * dx + dy * dy < 15 * 15) icon[(size_t)y * 32 + x] = 0xFF203060;
      // Tested after the disc so that the diamond overwrites it: (16, 8) gives a sum of 8 and
      // takes the diamond colour.
      if ((dx < 0 ? -dx : dx) + (dy < 0 ? -dy : dy) < 10) icon[(size_t)y * 32 + x] = 0xFFF0C040;
    }
  PlatformWindowSetIcon(icon.data(), 32, 32);
}
