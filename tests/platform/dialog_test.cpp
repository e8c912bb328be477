// The layer's own dialogs on the real backend (under Xvfb): the message box drawn with the glyph
// fonts, its keys and placement, the radio buttons, and an exit signal while a box shows.
#include "platform/dialog.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/exit_signals.h"
#include "platform/glyph_font.h"
#include "platform/sdl_window.h"
#include "platform/window.h"

namespace {

// What the paint hook saw of the first paint, and the key it answers with.
struct Seen {
  bool painted = false;
  std::vector<uint32_t> pixels;
  int width = 0, height = 0;
  std::vector<PlatformControl> controls;
  std::string titleUtf8;
  int x = 0, y = 0;
  SDL_Scancode answer = SDL_SCANCODE_RETURN;
};
Seen g_seen;

// The dialog's SDL window: the one whose title is the dialog's.
SDL_Window* DialogWindow(const std::string& titleUtf8) {
  for (Uint32 id = 1; id < 1000; ++id)
    if (SDL_Window* w = SDL_GetWindowFromID(id))
      if (titleUtf8 == SDL_GetWindowTitle(w) && w != PlatformSdlWindow()) return w;
  return nullptr;
}

void RecordAndAnswer(PlatformDialog* d, const std::vector<uint32_t>& pixels) {
  if (g_seen.painted) return;
  g_seen.painted = true;
  g_seen.pixels = pixels;
  g_seen.width = d->width;
  g_seen.height = d->height;
  g_seen.controls = d->controls;
  SDL_Window* w = DialogWindow(g_seen.titleUtf8);
  ASSERT_NE(w, nullptr);
  SDL_GetWindowPosition(w, &g_seen.x, &g_seen.y);
  SDL_Event e = {};
  e.type = SDL_KEYDOWN;
  e.key.windowID = SDL_GetWindowID(w);
  e.key.keysym.scancode = g_seen.answer;
  SDL_PushEvent(&e);
}

uint32_t At(int x, int y) { return g_seen.pixels[(size_t)y * g_seen.width + x]; }
bool Dark(uint32_t p) { return ((p >> 16) & 255) < 128 && ((p >> 8) & 255) < 128 && (p & 255) < 128; }

const PlatformControl* FindKind(PlatformControlKind kind) {
  for (const PlatformControl& c : g_seen.controls)
    if (c.kind == kind) return &c;
  return nullptr;
}

// Every well-inked pixel of each glyph, as the glyph layer renders the text, is ink in the box
// too; returns how many of them were checked.
int ExpectTextDrawn(const PlatformControl& text) {
  static const char kFace[] = "\x82\x6C\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4E";  // ＭＳ ゴシック
  PlatformGlyphFont* font = PlatformGlyphFontOpen(kFace, 12, 400, 0);
  EXPECT_NE(font, nullptr);
  if (!font) return 0;
  PlatformTextMetrics m;
  PlatformGlyphTextMetrics(font, &m);
  int x = text.x, checked = 0, missing = 0;
  const std::string& s = text.text;
  for (size_t i = 0; i < s.size();) {
    uint8_t b = (uint8_t)s[i];
    bool lead = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFE);
    uint16_t code = lead ? (uint16_t)(b << 8 | (uint8_t)s[i + 1]) : b;
    i += lead ? 2 : 1;
    PlatformGlyphMetrics gm;
    uint32_t size = PlatformGlyphBitmap(font, code, PlatformGlyphFormat::Gray17, &gm, nullptr, 0);
    std::vector<uint8_t> glyph(size);
    PlatformGlyphBitmap(font, code, PlatformGlyphFormat::Gray17, &gm, glyph.data(), size);
    uint32_t pitch = PlatformGlyphPitch(PlatformGlyphFormat::Gray17, gm.blackBoxX);
    int top = text.y + m.ascent - gm.originY;
    for (uint32_t row = 0; row < gm.blackBoxY; ++row)
      for (uint32_t col = 0; col < gm.blackBoxX; ++col) {
        if (glyph[row * pitch + col] < 14) continue;
        ++checked;
        if (!Dark(At(x + gm.originX + (int)col, top + (int)row))) ++missing;
      }
    x += gm.cellIncX;
  }
  PlatformGlyphFontClose(font);
  EXPECT_EQ(missing, 0) << "of " << checked;
  return checked;
}

class RealDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!getenv("DISPLAY")) GTEST_SKIP() << "no X display";
    PlatformSelectBackend(PlatformBackend::Real);
    g_seen = Seen();
    PlatformDialogSetPaintHook(RecordAndAnswer);
  }
  void TearDown() override {
    PlatformDialogSetPaintHook(nullptr);
    if (PlatformWindowExists()) PlatformWindowDestroy();
  }
};

}  // namespace

// "ドライバーの初期化に失敗", captioned "ERROR" with the error icon, as the music's start-up box.
TEST_F(RealDialog, MessageBoxDrawsJapaneseTextWithTheGlyphLayer) {
  const char* text = "\x83\x68\x83\x89\x83\x43\x83\x6F\x81\x5B\x82\xCC\x8F\x89\x8A\xFA\x89\xBB\x82\xC9\x8E\xB8\x94\x73";
  g_seen.titleUtf8 = "ERROR";
  EXPECT_EQ(PlatformMessageBox(16, "ERROR", text), 1);  // closed with Enter
  ASSERT_TRUE(g_seen.painted);
  const PlatformControl* label = FindKind(PlatformControlKind::Static);
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text, text);
  EXPECT_GT(ExpectTextDrawn(*label), 150);  // twelve full-width characters
  // The error icon left of the text: red with a white cross.
  const PlatformControl* icon = FindKind(PlatformControlKind::Picture);
  ASSERT_NE(icon, nullptr);
  EXPECT_LT(icon->x + icon->w, label->x);
  EXPECT_EQ(At(icon->x + 16, icon->y + 16), 0xFFFFFFFFu);
  EXPECT_EQ(At(icon->x + 16, icon->y + 4), 0xFFD02020u);
  // The OK button below, inside the box.
  const PlatformControl* ok = FindKind(PlatformControlKind::Button);
  ASSERT_NE(ok, nullptr);
  EXPECT_EQ(ok->text, "OK");
  EXPECT_GE(ok->y, label->y + label->h);
  EXPECT_LE(ok->y + ok->h, g_seen.height);
}

// Esc answers OK too; a box without an icon style has no picture; over the program's window the
// box is centred on it.
TEST_F(RealDialog, MessageBoxEscapeNoIconAndCentredOnTheWindow) {
  ASSERT_TRUE(PlatformWindowCreate("tesk", 640, 480, true));
  int wx = 0, wy = 0;
  SDL_GetWindowPosition(PlatformSdlWindow(), &wx, &wy);
  g_seen.titleUtf8 = "Note";
  g_seen.answer = SDL_SCANCODE_ESCAPE;
  EXPECT_EQ(PlatformMessageBox(0, "Note", "two\nlines"), 1);
  ASSERT_TRUE(g_seen.painted);
  EXPECT_EQ(FindKind(PlatformControlKind::Picture), nullptr);
  const PlatformControl* label = FindKind(PlatformControlKind::Static);
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->x, 16);
  EXPECT_GT(label->h, 20);  // room for both lines
  EXPECT_EQ(g_seen.x, wx + (640 - g_seen.width) / 2);
  EXPECT_EQ(g_seen.y, wy + (480 - g_seen.height) / 2);
}

// Radio buttons are round: the corners of their square stay the dialog's face, the centre is
// ink only on the selected one.
TEST_F(RealDialog, RadioButtonsAreRoundWithOneSelected) {
  PlatformDialog d{};
  d.title = "radio";
  d.width = 200;
  d.height = 80;
  d.handler = [](PlatformDialog* dialog, PlatformDialogEvent event, int) {
    if (event == PlatformDialogEvent::Close) PlatformDialogEnd(dialog, 7);
  };
  for (int k = 0; k < 2; ++k) {
    PlatformControl c{};
    c.id = 10 + k;
    c.kind = PlatformControlKind::Radio;
    c.x = 10, c.y = 10 + 30 * k, c.w = 150, c.h = 13;
    c.enabled = true;
    c.checked = k == 0;
    c.radioGroup = 1;
    d.controls.push_back(c);
  }
  g_seen.titleUtf8 = "radio";
  g_seen.answer = SDL_SCANCODE_ESCAPE;
  EXPECT_EQ(PlatformDialogRun(&d), 7);
  ASSERT_TRUE(g_seen.painted);
  uint32_t face = At(1, 1);
  for (int k = 0; k < 2; ++k) {
    int x = 10, y = 10 + 30 * k;
    for (auto [cx, cy] : {std::pair{0, 0}, {12, 0}, {0, 12}, {12, 12}}) EXPECT_EQ(At(x + cx, y + cy), face) << k;
    EXPECT_NE(At(x + 6, y), face) << k;  // the rim
    EXPECT_EQ(Dark(At(x + 6, y + 6)), k == 0) << k;
    EXPECT_EQ(At(x + 6, y + 3), 0xFFFFFFFFu) << k;
  }
}

// An exit signal while a box shows closes it as OK would; the caller goes on to its exit road.
TEST(RealDialogSignal, ExitSignalClosesAMessageBox) {
  if (!getenv("DISPLAY")) GTEST_SKIP() << "no X display";
  // The box runs in a fresh copy of this program: a forked child would share the X connection
  // of any earlier test in this process.
  if (getenv("TESK_BOX_SIGNAL_CHILD")) {
    PlatformCatchExitSignals();
    PlatformSelectBackend(PlatformBackend::Real);
    PlatformDialogSetPaintHook([](PlatformDialog*, const std::vector<uint32_t>&) { raise(SIGTERM); });
    int result = PlatformMessageBox(16, "Error", "signal");
    _exit(result == 1 && PlatformExitSignalled() ? 0 : 1);
  }
  // By its path: under a tool such as Valgrind, /proc/self/exe is the tool's own program.
  char self[4096] = {};
  ASSERT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
  pid_t pid = fork();
  if (pid == 0) {
    setenv("TESK_BOX_SIGNAL_CHILD", "1", 1);
    execl(self, "test_platform", "--gtest_filter=RealDialogSignal.ExitSignalClosesAMessageBox", nullptr);
    _exit(127);
  }
  int status = 0;
  bool ended = false;
  for (int waited = 0; waited < 10000 && !(ended = waitpid(pid, &status, WNOHANG) == pid); waited += 10)
    usleep(10000);
  if (!ended) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    FAIL() << "the box stayed open";
  }
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
}
