// The one road from the game's Windows paths ("mdl\city.x", ".\se.dat", "C:\...\game.cfg")
// to files on Linux. Paths come in as Shift-JIS with backslashes; backslashes become slashes,
// and where the exact name is missing each component is matched without regard to ASCII case,
// because data copied from a Windows install keeps its own spelling.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

// Native (UTF-8) path for a game path. Relative paths stay relative to the current folder.
std::string PlatformTranslatePath(const char* windowsPath);

// Native path back into the game's form: Shift-JIS, with backslashes.
std::string PlatformNativeToWindowsPath(const std::string& nativePath);

FILE* PlatformFileOpen(const char* windowsPath, const char* mode);
bool PlatformFileExists(const char* windowsPath);
// The size of an open file, and a read of exactly n bytes at an offset that leaves the stream's
// position and buffer alone (false when the file ends first or cannot be read).
bool PlatformFileSize(FILE* f, uint64_t* size);
bool PlatformFileReadAt(FILE* f, void* to, size_t n, uint64_t offset);
// What tells one version of an open file from another: the file itself, its size and when it
// was last written. False when the file cannot be asked.
struct PlatformFileVersion {
  uint64_t device = 0, inode = 0, size = 0;
  int64_t modifiedSeconds = 0, modifiedNanoseconds = 0;
  bool operator==(const PlatformFileVersion&) const = default;
};
bool PlatformFileGetVersion(FILE* f, PlatformFileVersion* version);
// Moves a file over another (the target is replaced at once).
bool PlatformFileRename(const char* fromWindowsPath, const char* toWindowsPath);
bool PlatformFileRemove(const char* windowsPath);

enum class PlatformDirResult { Created, AlreadyExists, Failed };
PlatformDirResult PlatformCreateDirectory(const char* windowsPath);

bool PlatformSetCurrentFolder(const char* windowsPath);
// The current folder in the game's form.
std::string PlatformGetCurrentFolder();
// The running program's full file name in the game's form ("\home\me\tesk\tesk").
std::string PlatformGetExecutablePath();
// The user's documents folder in the game's form: $XDG_DOCUMENTS_DIR, the DOCUMENTS entry of
// ~/.config/user-dirs.dirs, else ~/Documents; created when missing.
std::string PlatformGetDocumentsFolder();
