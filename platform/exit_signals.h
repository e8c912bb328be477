// The ways the program is told to end from outside: the terminal and session signals (SIGTERM,
// SIGINT, SIGHUP) and the loss of the X display connection.
#pragma once

// Installed once at the process entry, before the layer starts SDL. The first exit signal only
// sets a flag that the event pumps turn into a close request, so that the program leaves through
// its normal exit road; a second one while that road runs ends the process at once. A lost X
// connection writes a line to standard error and ends the process with status 1 without running
// exit handlers or static destructors (worker threads may still hold what those would wait for).
void PlatformCatchExitSignals();
// True once an exit signal has arrived.
bool PlatformExitSignalled();
