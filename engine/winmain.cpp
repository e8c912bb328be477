// The process entry of the program.
#include "engine/app_frame.h"
#include "platform/exit_signals.h"

int main() {
  PlatformCatchExitSignals();
  return WinMain(1, 0, "", 1);
}
