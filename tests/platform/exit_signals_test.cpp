// The ways the program ends from outside: exit signals in every state, and a display that goes
// away. The program runs as a child process on an X server of the test's own, from a folder
// that holds a copy of it and the placeholder data set.
#include "platform/exit_signals.h"

#include <gtest/gtest.h>
// After gtest: Xlib's macros (None, Bool, Status) clash with its names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <signal.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Milliseconds of the monotonic clock (<chrono> does not build with the Shift-JIS literals).
long long NowMs() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (long long)t.tv_sec * 1000 + t.tv_nsec / 1000000;
}

// Under the sanitizers the program's own exit (and the leak check after it) is many times slower,
// the more so on a machine busy with the rest of the suite.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kExitBoundMs = 15000;
// The whole program under the sanitizers on Mesa starts and answers its keys too slowly for the
// timed bounds of the child-process tests to mean anything: the release suite runs them.
#define SKIP_TIMED_CHILD_UNDER_SANITIZERS() GTEST_SKIP() << "timed child-process test: release suite only"
#else
constexpr int kExitBoundMs = 1000;
#define SKIP_TIMED_CHILD_UNDER_SANITIZERS() (void)0
#endif

// Window titles as the X server holds them (UTF-8; this file's plain literals are Shift-JIS).
const std::string kGameTitle = reinterpret_cast<const char*>(u8"テスク  ver 1.1");
const std::string kDialogTitle = reinterpret_cast<const char*>(u8"起動オプション");
const std::string kSaveFolder = reinterpret_cast<const char*>(u8"榧灯/テスク");

void Sleep(int ms) { usleep(useconds_t(ms) * 1000); }

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// An X server of the test's own on a display number nobody uses. The server picks the number
// itself and reports it through a pipe, so two tests starting servers side by side can never
// end up talking to the same one.
struct OwnXServer {
  pid_t pid = -1;
  std::string display;
  Display* connection = nullptr;

  bool Start() {
    int fds[2];
    if (pipe(fds) != 0) return false;
    pid = fork();
    if (pid == 0) {
      close(fds[0]);
      int null = open("/dev/null", O_WRONLY);
      dup2(null, 1), dup2(null, 2);
      const std::string fd = std::to_string(fds[1]);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
             nullptr);
      _exit(127);
    }
    close(fds[1]);
    if (pid < 0) {
      close(fds[0]);
      return false;
    }
    // The number arrives as a line once the server listens; a server that fails closes the pipe.
    std::string number;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (number.empty()) {
      Stop();
      return false;
    }
    display = ":" + number;
    for (long long until = NowMs() + 10000; NowMs() < until; Sleep(50)) {
      if ((connection = XOpenDisplay(display.c_str())) != nullptr) {
        // A window may go between listing it and reading its title: that is no failure.
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
        return true;
      }
    }
    Stop();
    return false;
  }

  void Stop() {
    if (connection) XCloseDisplay(connection);
    connection = nullptr;
    if (pid > 0) {
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
    }
    pid = -1;
  }
  ~OwnXServer() { Stop(); }

  // The top-level window whose title is this, or 0.
  Window FindWindow(const std::string& title) {
    Atom netName = XInternAtom(connection, "_NET_WM_NAME", False);
    Atom utf8 = XInternAtom(connection, "UTF8_STRING", False);
    Window root = DefaultRootWindow(connection), parent, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (!XQueryTree(connection, root, &root, &parent, &children, &count)) return 0;
    for (unsigned i = 0; i < count && !found; ++i) {
      Atom type;
      int format;
      unsigned long items, after;
      unsigned char* value = nullptr;
      if (XGetWindowProperty(connection, children[i], netName, 0, 256, False, utf8, &type, &format, &items, &after,
                             &value) == Success &&
          value) {
        XWindowAttributes attributes;
        if (std::string(reinterpret_cast<char*>(value), items) == title &&
            XGetWindowAttributes(connection, children[i], &attributes) && attributes.map_state == IsViewable)
          found = children[i];
        XFree(value);
      }
    }
    if (children) XFree(children);
    return found;
  }

  bool WaitForWindow(const std::string& title, int ms) {
    for (long long until = NowMs() + ms; NowMs() < until; Sleep(50))
      if (FindWindow(title)) return true;
    return false;
  }

  // A key as the server would deliver it to the window.
  // (The window may be gone by the release: Esc ends the program as soon as it is down.)
  void SendKey(const std::string& title, KeySym key, bool down) {
    Window w = FindWindow(title);
    if (!w) return;
    XKeyEvent e = {};
    e.type = down ? KeyPress : KeyRelease;
    e.display = connection;
    e.window = w;
    e.root = DefaultRootWindow(connection);
    e.time = CurrentTime;
    e.x = e.y = 10;
    e.same_screen = True;
    e.keycode = XKeysymToKeycode(connection, key);
    XSendEvent(connection, w, True, down ? KeyPressMask : KeyReleaseMask, reinterpret_cast<XEvent*>(&e));
    XFlush(connection);
  }
  void PressKey(const std::string& title, KeySym key) {
    SendKey(title, key, true);
    Sleep(250);  // held over several frames, so that the game's key sampling sees it
    SendKey(title, key, false);
  }
};

// A folder with a copy of the program (it plays from its own folder) and the placeholder data.
struct PlayFolder {
  fs::path root;

  bool Make() {
    char pattern[] = "/tmp/tesk-exit-XXXXXX";
    if (!mkdtemp(pattern)) return false;
    root = pattern;
    fs::copy_file(TESK_PROGRAM, root / "tesk");
    fs::permissions(root / "tesk", fs::perms::owner_all);
    std::string command = std::string(TESK_MAKE_DATA) + " " + root.string() + " > /dev/null";
    return system(command.c_str()) == 0;
  }
  ~PlayFolder() {
    std::error_code ignored;
    if (!root.empty()) fs::remove_all(root, ignored);
  }
  fs::path Documents(const std::string& run) const { return root / ("documents-" + run); }
  fs::path Saves(const std::string& run) const { return Documents(run) / kSaveFolder; }

  // Starts the program with a documents folder (and lock folder) of this run's own.
  pid_t Start(const std::string& run, const std::string& display) const {
    fs::create_directories(Documents(run));
    fs::create_directories(root / ("runtime-" + run));
    pid_t pid = fork();
    if (pid == 0) {
      setenv("XDG_DOCUMENTS_DIR", Documents(run).c_str(), 1);
      setenv("XDG_RUNTIME_DIR", (root / ("runtime-" + run)).c_str(), 1);
      setenv("DISPLAY", display.c_str(), 1);
      setenv("SDL_AUDIODRIVER", "dummy", 1);
      setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
      std::string out = (root / (run + ".out")).string(), err = (root / (run + ".err")).string();
      freopen(out.c_str(), "w", stdout);
      freopen(err.c_str(), "w", stderr);
      if (chdir(root.c_str()) != 0) _exit(126);
      execl((root / "tesk").c_str(), "tesk", nullptr);
      _exit(127);
    }
    return pid;
  }
  std::string Errors(const std::string& run) const { return ReadFile(root / (run + ".err")); }

  // Skips the start-up dialog from the next start on, as its check box would.
  void HideDialog(const std::string& run) const {
    fs::create_directories(Saves(run));
    std::string cfg = ReadFile(Saves("dialog") / "game.cfg");
    ASSERT_GT(cfg.size(), 5u);
    cfg[5] = 0;  // the show-dialog byte of game.cfg
    std::ofstream(Saves(run) / "game.cfg", std::ios::binary) << cfg;
  }
};

struct Ending {
  bool ended = false;
  int status = -1;
  int ms = 0;
};

Ending WaitForEnd(pid_t pid, int boundMs) {
  Ending e;
  long long start = NowMs();
  for (;;) {
    int status;
    if (waitpid(pid, &status, WNOHANG) == pid) {
      e.ended = true;
      e.status = status;
      break;
    }
    if (NowMs() - start > boundMs) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
      break;
    }
    Sleep(5);
  }
  e.ms = int(NowMs() - start);
  return e;
}

std::map<std::string, std::string> SaveFiles(const fs::path& folder) {
  std::map<std::string, std::string> files;
  if (!fs::exists(folder)) return files;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    if (entry.is_regular_file()) files[fs::relative(entry.path(), folder).string()] = ReadFile(entry.path());
  return files;
}

}  // namespace

// The handler itself: the first signal only asks, the second ends the process at once.
TEST(ExitSignals, FirstSignalAsksSecondEnds) {
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
    pid_t pid = fork();
    if (pid == 0) {
      PlatformCatchExitSignals();
      if (PlatformExitSignalled()) _exit(10);
      raise(sig);
      if (!PlatformExitSignalled()) _exit(11);
      raise(sig);
      _exit(12);  // not reached: the second signal ends the process
    }
    Ending e = WaitForEnd(pid, 5000);
    ASSERT_TRUE(e.ended);
    EXPECT_TRUE(WIFSIGNALED(e.status)) << "signal " << sig << " status " << e.status;
    if (WIFSIGNALED(e.status)) {
      EXPECT_EQ(WTERMSIG(e.status), sig);
    }
  }
}

// SIGTERM in the start-up dialog, in play and in pause ends the program with status 0 within the
// bound, and leaves the save files as Esc leaves them.
TEST(ExitSignals, EndTheProgramThroughItsExitRoad) {
  SKIP_TIMED_CHILD_UNDER_SANITIZERS();
  OwnXServer x;
  ASSERT_TRUE(x.Start());
  PlayFolder play;
  ASSERT_TRUE(play.Make());

  // The start-up dialog: closed as by its close box, and the game window never opens.
  {
    pid_t pid = play.Start("dialog", x.display);
    ASSERT_TRUE(x.WaitForWindow(kDialogTitle, 20000)) << play.Errors("dialog");
    kill(pid, SIGTERM);
    Ending e = WaitForEnd(pid, kExitBoundMs);
    ASSERT_TRUE(e.ended) << "still running after " << e.ms << " ms";
    ASSERT_TRUE(WIFEXITED(e.status)) << e.status;
    EXPECT_EQ(WEXITSTATUS(e.status), 0) << play.Errors("dialog");
    EXPECT_FALSE(x.FindWindow(kGameTitle));
  }

  // Play, ended by Esc, by SIGTERM, and by SIGTERM in pause: the same files, byte for byte.
  struct Run {
    const char* name;
    bool pause;
    bool esc;
  } runs[] = {{"esc", false, true}, {"play", false, false}, {"pause", true, false}};
  std::map<std::string, std::string> escFiles;
  for (const Run& r : runs) {
    SCOPED_TRACE(r.name);
    play.HideDialog(r.name);
    pid_t pid = play.Start(r.name, x.display);
    ASSERT_TRUE(x.WaitForWindow(kGameTitle, 20000)) << play.Errors(r.name);
    Sleep(3000);  // Loading, then the introductory run's stage starts
    if (r.pause) {
      x.PressKey(kGameTitle, XK_T);  // the default pause key
      Sleep(500);
    }
    if (r.esc) {
      x.PressKey(kGameTitle, XK_Escape);
    } else {
      kill(pid, SIGTERM);
    }
    // The Esc run is only the reference for the files: its key waits for the game to pump it.
    Ending e = WaitForEnd(pid, r.esc ? 30000 : kExitBoundMs);
    ASSERT_TRUE(e.ended) << "still running after " << e.ms << " ms";
    ASSERT_TRUE(WIFEXITED(e.status)) << e.status;
    EXPECT_EQ(WEXITSTATUS(e.status), 0) << play.Errors(r.name);
    std::map<std::string, std::string> files = SaveFiles(play.Saves(r.name));
    for (const char* name : {"game.cfg", "game.rkg", "game.sys"}) EXPECT_TRUE(files.count(name)) << name;
    if (r.esc)
      escFiles = files;
    else
      EXPECT_EQ(files, escFiles);
  }
}

// The X server goes away under a running program: it ends within 5 s, with a non-zero status
// and a line on standard error.
TEST(ExitSignals, LostDisplayEndsTheProgram) {
  SKIP_TIMED_CHILD_UNDER_SANITIZERS();
  OwnXServer x;
  ASSERT_TRUE(x.Start());
  PlayFolder play;
  ASSERT_TRUE(play.Make());
  pid_t pid = play.Start("dialog", x.display);
  ASSERT_TRUE(x.WaitForWindow(kDialogTitle, 20000));
  kill(pid, SIGTERM);
  ASSERT_TRUE(WaitForEnd(pid, 5000).ended);
  play.HideDialog("lost");
  pid = play.Start("lost", x.display);
  ASSERT_TRUE(x.WaitForWindow(kGameTitle, 20000)) << play.Errors("lost");
  Sleep(2000);
  XCloseDisplay(x.connection);
  x.connection = nullptr;
  kill(x.pid, SIGKILL);
  waitpid(x.pid, nullptr, 0);
  x.pid = -1;
  Ending e = WaitForEnd(pid, 5000);
  ASSERT_TRUE(e.ended) << "still running after " << e.ms << " ms";
  ASSERT_TRUE(WIFEXITED(e.status)) << e.status;
  EXPECT_NE(WEXITSTATUS(e.status), 0);
  EXPECT_NE(play.Errors("lost").find("X display"), std::string::npos) << play.Errors("lost");
}
