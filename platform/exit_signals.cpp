#include "platform/exit_signals.h"

#include <SDL.h>
#include <X11/Xlib.h>
#include <signal.h>
#include <unistd.h>

#include <initializer_list>

namespace {

volatile sig_atomic_t g_exitSignal = 0;

void OnExitSignal(int sig) {
  if (g_exitSignal != 0) {
    // Asked twice: the default action (ending the process) as soon as this handler returns.
    signal(sig, SIG_DFL);
    raise(sig);
    return;
  }
  g_exitSignal = sig;
}

// Xlib calls this when the connection to the display breaks; it must not return.
int OnDisplayLost(Display*) {
  static const char kLine[] = "tesk: the connection to the X display was lost\n";
  ssize_t written = write(STDERR_FILENO, kLine, sizeof kLine - 1);
  (void)written;
  _exit(1);
}

}  // namespace

void PlatformCatchExitSignals() {
  // SDL would turn these signals into a quit event of its own, which any dialog's loop may eat.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  struct sigaction action = {};
  action.sa_handler = OnExitSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) sigaction(sig, &action, nullptr);
  // A write to a display that has gone must reach the error handler, not kill the process silently.
  signal(SIGPIPE, SIG_IGN);
  XSetIOErrorHandler(OnDisplayLost);
}

bool PlatformExitSignalled() { return g_exitSignal != 0; }
