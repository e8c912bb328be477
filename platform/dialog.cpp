/*
 * Runs modal dialogs described by a PlatformDialog, either in an SDL window or, when headless,
 * from scripted clicks with no window. PlatformDialogRun resets the dialog's state, sends Init to
 * its handler, then turns input into control changes and Command or Close events until something
 * calls PlatformDialogEnd. Both ways share Click, so a control has already changed by the time the
 * handler hears of it. The window loop repaints the whole dialog on each pass, drawing Shift-JIS
 * text glyph by glyph. The message box is built on top as an ordinary dialog with its own small
 * handler. The scripts, the log and the paint hook are file-wide state that outlasts a single run.
 */
#include "platform/dialog.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <map>

#include "platform/backend.h"
#include "platform/exit_signals.h"
#include "platform/glyph_font.h"
#include "platform/sdl_window.h"
#include "platform/text.h"

namespace {

// One list of control ids per headless run still to come, used from the front; g_log gains a title
// for each headless run.
std::deque<std::vector<int>> g_scripts;
std::vector<std::string> g_log;
PlatformDialogPaintHook g_paintHook = nullptr;

// Bytes from 0xA0 to 0xDF fall between the two ranges and so count as characters of their own.
bool IsLead(uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFE); }

// Text drawing with the glyph layer: each character is blended in as it is rendered.
struct TextPainter {
  PlatformGlyphFont* font = nullptr;
  // These stand in when the font does not open: no text is drawn then, but Paint still lays
  // controls out with the height.
  int ascent = 10;
  int height = 12;

  explicit TextPainter(int px) {
    // "ＭＳ ゴシック" in Shift-JIS, as the game's own texts name it.
    static const char kFace[] = "\x82\x6C\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4E";
    font = PlatformGlyphFontOpen(kFace, px, 400, 0);
    if (font) {
      PlatformTextMetrics m;
      PlatformGlyphTextMetrics(font, &m);
      ascent = m.ascent;
      height = m.height;
    }
  }
  ~TextPainter() {
    if (font) PlatformGlyphFontClose(font);
  }

  // The width one line takes.
  int Width(const std::string& sjis) {
    if (!font) return 0;
    int x = 0;
    for (size_t i = 0; i < sjis.size();) {
      uint8_t b = (uint8_t)sjis[i];
      // A lead byte joins the byte after it, so 0x82 0x6C becomes 0x826C. A lead byte that ends
      // the string is taken alone, which keeps the read inside the string.
      uint16_t code = b;
      if (IsLead(b) && i + 1 < sjis.size()) {
        code = (uint16_t)(b << 8 | (uint8_t)sjis[i + 1]);
        i += 2;
      } else {
        i += 1;
      }
      if (code == '\t') {
        // Moves on to the next multiple of 48, even from a position already on one: 50 and 48 both
        // give 96.
        x = (x / 48 + 1) * 48;
        continue;
      }
      PlatformGlyphMetrics gm;
      // With no buffer the call only fills the metrics and returns the size needed. A failed glyph
      // ends the line, here and in Line, so the measured width stops where the drawing does.
      if (PlatformGlyphBitmap(font, code, PlatformGlyphFormat::Gray17, &gm, nullptr, 0) == 0xFFFFFFFF) break;
      x += gm.cellIncX;
    }
    return x;
  }

  // Draws one line; returns the pen position after it.
  int Line(SDL_Renderer* r, int x, int y, const std::string& sjis, SDL_Color c) {
    if (!font) return x;
    std::vector<uint8_t> buf;
    for (size_t i = 0; i < sjis.size();) {
      uint8_t b = (uint8_t)sjis[i];
      uint16_t code = b;
      if (IsLead(b) && i + 1 < sjis.size()) {
        code = (uint16_t)(b << 8 | (uint8_t)sjis[i + 1]);
        i += 2;
      } else {
        i += 1;
      }
      if (code == '\t') {
        x = (x / 48 + 1) * 48;
        continue;
      }
      PlatformGlyphMetrics gm;
      // Asked twice: first for the size and metrics, then for the pixels once the buffer is large
      // enough.
      uint32_t size = PlatformGlyphBitmap(font, code, PlatformGlyphFormat::Gray17, &gm, nullptr, 0);
      if (size == 0xFFFFFFFF) break;
      buf.assign(size, 0);
      PlatformGlyphBitmap(font, code, PlatformGlyphFormat::Gray17, &gm, buf.data(), size);
      uint32_t pitch = PlatformGlyphPitch(PlatformGlyphFormat::Gray17, gm.blackBoxX);
      // originY is the height of the glyph's top above the baseline, so with y 20, ascent 10 and
      // originY 9 the first row lands on 21.
      int top = y + ascent - gm.originY;
      for (uint32_t row = 0; row < gm.blackBoxY; ++row) {
        for (uint32_t col = 0; col < gm.blackBoxX; ++col) {
          uint8_t level = buf[row * pitch + col];
          if (!level) continue;
          // Coverage runs from 0 to 16 and becomes alpha: 16 gives 255, 8 gives 127. This needs
          // the blend mode Paint sets; without blending, faint edge pixels would come out in full
          // colour.
          SDL_SetRenderDrawColor(r, c.r, c.g, c.b, (uint8_t)(level * 255 / 16));
          SDL_RenderDrawPoint(r, x + gm.originX + (int)col, top + (int)row);
        }
      }
      x += gm.cellIncX;
    }
    return x;
  }
};

// Lives on PlatformDialogRun's stack; the dialog's untyped window pointer refers to it while the
// loop runs.
struct Window {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
};

void Frame(SDL_Renderer* r, int x, int y, int w, int h, SDL_Color c) {
  SDL_SetRenderDrawColor(r, c.r, c.g, c.b, 255);
  SDL_Rect rc = {x, y, w, h};
  SDL_RenderDrawRect(r, &rc);
}

void Fill(SDL_Renderer* r, int x, int y, int w, int h, SDL_Color c) {
  SDL_SetRenderDrawColor(r, c.r, c.g, c.b, c.a);
  SDL_Rect rc = {x, y, w, h};
  SDL_RenderFillRect(r, &rc);
}

// Draws the controls in list order, so a later one covers an earlier one where they overlap.
void Paint(PlatformDialog* d, SDL_Renderer* r, TextPainter& text) {
  const SDL_Color face = {236, 233, 216, 255}, ink = {0, 0, 0, 255}, grey = {128, 128, 128, 255},
                  white = {255, 255, 255, 255}, dim = {160, 160, 160, 255};
  // The face replaces every pixel: blending it would read the window's unwritten first frame.
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
  Fill(r, 0, 0, d->width, d->height, face);
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
  for (const PlatformControl& c : d->controls) {
    if (c.hidden) continue;
    // Disabling the whole dialog dims every label, whatever the control's own state.
    SDL_Color t = (c.enabled && d->enabled) ? ink : dim;
    // Centres one line of text in the control: height 23 with text 12 high puts it 5 pixels down.
    int ty = c.y + (c.h - text.height) / 2;
    switch (c.kind) {
      case PlatformControlKind::Group:
        // The top edge runs through the middle of the caption, so the strip filled next must come
        // after the frame and before the text to leave a gap in the line.
        Frame(r, c.x, c.y + text.height / 2, c.w, c.h - text.height / 2, grey);
        Fill(r, c.x + 6, c.y, 4 + 8 * (int)c.text.size(), text.height, face);
        text.Line(r, c.x + 8, c.y, c.text, t);
        break;
      case PlatformControlKind::Static: {
        int y = c.y;
        size_t start = 0;
        // Using <= lets empty text or a trailing newline pass through as an empty last line. The
        // message box splits its text the same way and counts on the same line step of height + 2.
        while (start <= c.text.size()) {
          size_t end = c.text.find('\n', start);
          std::string line = c.text.substr(start, end == std::string::npos ? std::string::npos : end - start);
          if (!line.empty() && line.back() == '\r') line.pop_back();
          text.Line(r, c.x, y, line, t);
          y += text.height + 2;
          if (end == std::string::npos) break;
          start = end + 1;
        }
        break;
      }
      case PlatformControlKind::Radio:
        // Round, with a dot when selected: the shape that says only one of the group holds.
        for (int py = 0; py < 13; ++py)
          for (int px = 0; px < 13; ++px) {
            // Doubling keeps the centre, pixel 6, in whole numbers. Along the middle row, px 0
            // gives 144 and is ring, px 3 gives 36 and stays white, px 4 gives 16 and belongs to
            // the dot; the corner gives 288 and is left out.
            int dx = 2 * px - 12, dy = 2 * py - 12, d2 = dx * dx + dy * dy;  // twice the distance, squared
            if (d2 > 13 * 13) continue;
            const SDL_Color& col = d2 > 11 * 11 ? grey : (c.checked && d2 <= 5 * 5) ? ink : white;
            SDL_SetRenderDrawColor(r, col.r, col.g, col.b, 255);
            SDL_RenderDrawPoint(r, c.x + px, ty + py);
          }
        text.Line(r, c.x + 18, ty, c.text, t);
        break;
      case PlatformControlKind::Check:
        Fill(r, c.x, ty, 13, 13, white);
        Frame(r, c.x, ty, 13, 13, grey);
        if (c.checked) Fill(r, c.x + 3, ty + 3, 7, 7, ink);
        text.Line(r, c.x + 18, ty, c.text, t);
        break;
      case PlatformControlKind::Combo:
        Fill(r, c.x, c.y, c.w, c.h, white);
        Frame(r, c.x, c.y, c.w, c.h, grey);
        // A selection outside the list, such as -1 for none, shows an empty box.
        if (c.selected >= 0 && c.selected < (int)c.items.size()) text.Line(r, c.x + 4, ty, c.items[c.selected], t);
        Fill(r, c.x + c.w - 14, c.y + 1, 13, c.h - 2, face);
        text.Line(r, c.x + c.w - 12, ty, "v", t);
        break;
      case PlatformControlKind::Button:
        Fill(r, c.x, c.y, c.w, c.h, face);
        Frame(r, c.x, c.y, c.w, c.h, grey);
        // The width is estimated at half the text height per byte, so a two-byte character counts
        // as a full height: "OK" at height 12 is taken as 12 pixels wide.
        text.Line(r, c.x + (c.w - (int)c.text.size() * text.height / 2) / 2, ty, c.text, t);
        break;
      case PlatformControlKind::Edit: {
        Fill(r, c.x, c.y, c.w, c.h, white);
        Frame(r, c.x, c.y, c.w, c.h, grey);
        int y = c.y + 3;
        size_t start = 0;
        // Stops before a line that would reach the bottom border; text beyond that is not shown,
        // as there is no scrolling.
        while (start < c.text.size() && y + text.height < c.y + c.h) {
          size_t end = c.text.find("\r\n", start);
          text.Line(r, c.x + 4, y, c.text.substr(start, end == std::string::npos ? std::string::npos : end - start),
                    t);
          y += text.height + 1;
          if (end == std::string::npos) break;
          start = end + 2;
        }
        break;
      }
      case PlatformControlKind::Picture:
        for (int py = 0; py < c.pictureHeight; ++py)
          for (int px = 0; px < c.pictureWidth; ++px) {
            uint32_t p = c.pixels[(size_t)py * c.pictureWidth + px];
            SDL_SetRenderDrawColor(r, (p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF, 255);
            SDL_RenderDrawPoint(r, c.x + px, c.y + py);
          }
        break;
    }
  }
  // The pixels are read before the present, because SDL does not promise the back buffer's
  // contents afterwards. The hook is skipped when the read fails, and headless runs do not paint,
  // so they do not reach it.
  if (g_paintHook) {
    std::vector<uint32_t> pixels((size_t)d->width * d->height);
    if (SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), d->width * 4) == 0)
      g_paintHook(d, pixels);
  }
  SDL_RenderPresent(r);
}

// Applies a click the way the system's controls react before the dialog hears of it.
void Click(PlatformDialog* d, PlatformControl& c) {
  if (c.kind == PlatformControlKind::Check) c.checked = !c.checked;
  if (c.kind == PlatformControlKind::Radio) {
    // Clears the whole group first, this button included, so exactly one is left checked even if
    // several were before.
    for (PlatformControl& o : d->controls)
      if (o.kind == PlatformControlKind::Radio && o.radioGroup == c.radioGroup) o.checked = false;
    c.checked = true;
  }
  // There is no drop-down list: each click steps to the next item and wraps, so with three items 2
  // goes to 0, and -1 (none) also goes to 0.
  if (c.kind == PlatformControlKind::Combo && !c.items.empty()) c.selected = (c.selected + 1) % (int)c.items.size();
}

// Finds the first control in list order whose full rectangle holds the point, label area included;
// the right and bottom edges are outside. The result points into d->controls, so it lasts only
// while that list is unchanged.
PlatformControl* HitTest(PlatformDialog* d, int x, int y) {
  for (PlatformControl& c : d->controls) {
    if (c.hidden || !c.enabled) continue;
    if (c.kind == PlatformControlKind::Group || c.kind == PlatformControlKind::Static ||
        c.kind == PlatformControlKind::Picture || c.kind == PlatformControlKind::Edit)
      continue;
    if (x >= c.x && x < c.x + c.w && y >= c.y && y < c.y + c.h) return &c;
  }
  return nullptr;
}

// Plays one script against the dialog, with no window or waiting. It always finishes: when the
// clicks run out it sends Close, and if the handler does not end the dialog it is ended with 0.
int RunHeadless(PlatformDialog* d) {
  g_log.push_back(d->title);
  d->handler(d, PlatformDialogEvent::Init, 0);
  std::vector<int> clicks;
  if (!g_scripts.empty()) {
    // Copied out and removed before any click is played, so a dialog opened from a Command handler
    // takes the next script. One opened during Init runs before this point and takes the front
    // script itself.
    clicks = g_scripts.front();
    g_scripts.pop_front();
  }
  for (int id : clicks) {
    if (d->ended) break;
    // Id 0 in a script stands for closing the dialog; the handler may refuse, and the remaining
    // clicks then go on.
    if (id == 0) {
      d->handler(d, PlatformDialogEvent::Close, 0);
      continue;
    }
    PlatformControl* c = PlatformDialogFind(d, id);
    // A click on a missing, hidden or disabled control is skipped, as a user could not make it.
    if (!c || c->hidden || !c->enabled) continue;
    Click(d, *c);
    d->handler(d, PlatformDialogEvent::Command, id);
  }
  if (!d->ended) d->handler(d, PlatformDialogEvent::Close, 0);
  if (!d->ended) PlatformDialogEnd(d, 0);
  return d->result;
}

}  // namespace

PlatformControl* PlatformDialogFind(PlatformDialog* d, int id) {
  for (PlatformControl& c : d->controls)
    if (c.id == id) return &c;
  return nullptr;
}

// Only records the outcome. The run loop sees it after the handler returns and tears the window
// down itself, so a handler can call this at any point; a later call replaces the result.
void PlatformDialogEnd(PlatformDialog* d, int result) {
  d->ended = true;
  d->result = result;
}

void PlatformDialogActivate(PlatformDialog* d) {
  // The window pointer is set only during a windowed run, so this does nothing for a headless
  // dialog or one that is not running.
  if (d->window) SDL_RaiseWindow(((Window*)d->window)->window);
}

int PlatformDialogRun(PlatformDialog* d) {
  // Reset here so that the same dialog object can be run again after it has ended.
  d->ended = false;
  d->result = 0;
  d->enabled = true;
  if (PlatformIsHeadless()) return RunHeadless(d);
  // Video is started only if the program has not done so, and is left running afterwards. When
  // this, the window or the renderer fails, the run returns 0 without the handler being called.
  if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return 0;
  Window w;
  std::string title = PlatformSjisToUtf8(d->title);
  w.window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, d->width, d->height, 0);
  if (!w.window) return 0;
  // Over the program's window when there is one, and modal to it.
  if (SDL_Window* owner = PlatformSdlWindow()) {
    int ox = 0, oy = 0, ow = 0, oh = 0;
    SDL_GetWindowPosition(owner, &ox, &oy);
    SDL_GetWindowSize(owner, &ow, &oh);
    // Centres on the owner: an owner at x 100 and 640 wide puts a 300 wide dialog at 270.
    SDL_SetWindowPosition(w.window, ox + (ow - d->width) / 2, oy + (oh - d->height) / 2);
    SDL_SetWindowModalFor(w.window, owner);
  }
  w.renderer = SDL_CreateRenderer(w.window, -1, SDL_RENDERER_SOFTWARE);
  if (!w.renderer) {
    SDL_DestroyWindow(w.window);
    return 0;
  }
  // Set before Init so that the handler can already raise the window. It points to a local, so it
  // must be cleared before returning.
  d->window = &w;
  TextPainter text(12);
  d->handler(d, PlatformDialogEvent::Init, 0);
  Uint32 windowId = SDL_GetWindowID(w.window);
  while (!d->ended) {
    // An exit request cannot be refused: the handler gets its chance to close, then the dialog is
    // ended with 0 if it is still open.
    if (PlatformExitSignalled()) {
      d->handler(d, PlatformDialogEvent::Close, 0);
      if (!d->ended) PlatformDialogEnd(d, 0);
      break;
    }
    Paint(d, w.renderer, text);
    SDL_Event e = {};
    // The timeout brings the loop round about ten times a second without input, so exit signals
    // are noticed and changes made outside input events get painted.
    if (!SDL_WaitEventTimeout(&e, 100)) continue;
    if (e.type == SDL_QUIT || (e.type == SDL_WINDOWEVENT && e.window.windowID == windowId &&
                               e.window.event == SDL_WINDOWEVENT_CLOSE)) {
      // A disabled dialog ignores closing, clicks and keys, but still hears Activate and still
      // obeys an exit signal.
      if (d->enabled) d->handler(d, PlatformDialogEvent::Close, 0);
    } else if (e.type == SDL_WINDOWEVENT && e.window.windowID == windowId &&
               e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
      d->handler(d, PlatformDialogEvent::Activate, 0);
    } else if (e.type == SDL_MOUSEBUTTONDOWN && e.button.windowID == windowId && e.button.button == SDL_BUTTON_LEFT &&
               d->enabled) {
      if (PlatformControl* c = HitTest(d, e.button.x, e.button.y)) {
        Click(d, *c);
        d->handler(d, PlatformDialogEvent::Command, c->id);
      }
    } else if (e.type == SDL_KEYDOWN && e.key.windowID == windowId && d->enabled &&
               e.key.keysym.scancode == SDL_SCANCODE_ESCAPE) {
      d->handler(d, PlatformDialogEvent::Close, 0);
    } else if (e.type == SDL_KEYDOWN && e.key.windowID == windowId && d->enabled && d->defaultButton != 0 &&
               (e.key.keysym.scancode == SDL_SCANCODE_RETURN || e.key.keysym.scancode == SDL_SCANCODE_KP_ENTER)) {
      PlatformControl* c = PlatformDialogFind(d, d->defaultButton);
      // Enter goes straight to the Command event without Click, so the default button should be a
      // plain button, which has no state to change.
      if (c && !c->hidden && c->enabled) d->handler(d, PlatformDialogEvent::Command, c->id);
    }
  }
  d->window = nullptr;
  SDL_DestroyRenderer(w.renderer);
  SDL_DestroyWindow(w.window);
  return d->result;
}

namespace {

enum { kBoxOk = 1 };  // the OK button's id, which is also what the box returns for it

// Closing the box counts as OK, so both return 1; a result of 0 is left for a box that could not
// be opened.
void MessageBoxHandler(PlatformDialog* d, PlatformDialogEvent event, int control) {
  if (event == PlatformDialogEvent::Close || (event == PlatformDialogEvent::Command && control == kBoxOk))
    PlatformDialogEnd(d, kBoxOk);
}

// The box's icon, 32 x 32 on the dialog's face colour: a red disc with a white cross (error), a
// yellow triangle with a black mark (warning), a blue disc with a white "i" (information).
std::vector<uint32_t> MessageBoxIcon(uint32_t kind) {
  // The same colour as the face in Paint (236, 233, 216); the two must match or the icon shows a
  // square around it.
  const uint32_t face = 0xFFECE9D8, white = 0xFFFFFFFF, black = 0xFF000000;
  std::vector<uint32_t> p(32 * 32, face);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      // Doubling puts the centre between pixels 15 and 16, so offsets are odd, from -31 to 31, and
      // the limit of 30 gives a disc of radius 15.
      int dx = 2 * x - 31, dy = 2 * y - 31;  // twice the offset from the centre
      bool disc = dx * dx + dy * dy <= 30 * 30;
      uint32_t& out = p[y * 32 + x];
      if (kind == 16) {
        if (!disc) continue;
        // The two diagonals are where dx equals dy or -dy; a band of 4 around each makes the arms,
        // cut off at radius 9 to leave a red rim.
        int a = dx - dy, b = dx + dy;
        bool cross = (a >= -4 && a <= 4) || (b >= -4 && b <= 4);
        out = (cross && dx * dx + dy * dy <= 18 * 18) ? white : 0xFFD02020;
      } else if (kind == 48) {
        // Apex at the top, base along the bottom.
        if (y < 2 || y > 29 || std::abs(dx) > (y - 2) * 31 / 27) continue;
        bool mark = (x >= 14 && x <= 17 && ((y >= 9 && y <= 21) || (y >= 24 && y <= 27)));
        out = mark ? black : 0xFFF0C020;
      } else {
        if (!disc) continue;
        bool mark = (x >= 14 && x <= 17 && ((y >= 13 && y <= 24) || (y >= 7 && y <= 10)));
        out = mark ? white : 0xFF2050D0;
      }
    }
  return p;
}

}  // namespace

int PlatformDialogMessageBox(uint32_t style, const std::string& captionSjis, const std::string& textSjis) {
  const int margin = 16, icon = 32, gap = 12, buttonW = 75, buttonH = 23;
  // Only these bits choose the icon, so 0x31 gives 48, the warning. The rest of the style is
  // ignored, and the box has a single OK button.
  uint32_t kind = style & 0xF0;
  bool hasIcon = kind == 16 || kind == 48 || kind == 64;
  std::vector<std::string> lines;
  for (size_t start = 0;;) {
    size_t end = textSjis.find('\n', start);
    std::string line = textSjis.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  int textW = 0, lineH = 14;
  {
    // Measures at the size PlatformDialogRun draws with, so the text fits the width found here.
    // The scope closes this font before the dialog opens its own.
    TextPainter measure(12);
    for (const std::string& line : lines) textW = std::max(textW, measure.Width(line));
    lineH = measure.height + 2;
  }
  int textH = (int)lines.size() * lineH;
  int textX = margin + (hasIcon ? icon + gap : 0);
  int bodyH = std::max(textH, hasIcon ? icon : 0);
  PlatformDialog d{};
  d.title = captionSjis;
  // The second value, 187, keeps room around the button when the text is short.
  d.width = std::max(textX + textW + margin, 2 * margin + buttonW + 80);
  // With an icon and one line of text 12 high, the body is 32 and the whole 16 + 32 + 12 + 23 + 12
  // = 95.
  d.height = margin + bodyH + gap + buttonH + gap;
  d.handler = MessageBoxHandler;
  d.defaultButton = kBoxOk;
  auto control = [](int id, PlatformControlKind kind, int x, int y, int w, int h) {
    PlatformControl c{};
    c.id = id;
    c.kind = kind;
    c.x = x, c.y = y, c.w = w, c.h = h;
    c.enabled = true;
    c.selected = -1;
    return c;
  };
  if (hasIcon) {
    // The icon and the text share id 0, as neither takes clicks; whichever is shorter is centred
    // beside the other.
    PlatformControl c = control(0, PlatformControlKind::Picture, margin, margin + (bodyH - icon) / 2, icon, icon);
    c.pixels = MessageBoxIcon(kind);
    c.pictureWidth = c.pictureHeight = icon;
    d.controls.push_back(std::move(c));
  }
  PlatformControl text = control(0, PlatformControlKind::Static, textX, margin + (bodyH - textH) / 2, textW, textH);
  text.text = textSjis;
  d.controls.push_back(std::move(text));
  PlatformControl ok = control(kBoxOk, PlatformControlKind::Button, (d.width - buttonW) / 2, margin + bodyH + gap,
                               buttonW, buttonH);
  ok.text = "OK";
  d.controls.push_back(std::move(ok));
  return PlatformDialogRun(&d);
}

void PlatformDialogSetPaintHook(PlatformDialogPaintHook hook) { g_paintHook = hook; }

void PlatformHeadlessDialogScript(const std::vector<std::vector<int>>& runs) {
  // Replaces scripts not yet used; the log is left as it is.
  g_scripts.assign(runs.begin(), runs.end());
}

// Hands out the log itself, so a caller can clear it between checks.
std::vector<std::string>& PlatformHeadlessDialogLog() { return g_log; }
