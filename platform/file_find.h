// Listing a folder's files by a Windows wild-card pattern ("C:\...\replay\*.rpl").
#pragma once
#include <string>
#include <vector>

// The names (Shift-JIS, without the folder) of the regular files in the pattern's folder whose
// names match its last component, '*' and '?' as wild cards, without regard to ASCII case;
// sorted by name so that every run lists them in the same order. False when the folder is missing.
bool PlatformFindFiles(const char* windowsPattern, std::vector<std::string>* names);
