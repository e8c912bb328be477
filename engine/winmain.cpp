// The process entry of the program.
#include "engine/app_frame.h"

int main() { return WinMain(1, 0, "", 1); }
