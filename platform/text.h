// Text at the layer's edges: the program's strings are Shift-JIS (CP932); the system's are UTF-8.
#pragma once
#include <string>

std::string PlatformSjisToUtf8(const std::string& sjis);
// Characters that CP932 cannot hold become '?'.
std::string PlatformUtf8ToSjis(const std::string& utf8);
