// The placeholder data set written once per test program by the make_data program that sits
// next to it, into a temporary folder that goes when the program ends.
#pragma once
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/path.h"

extern char** environ;

namespace data_set_files {

struct DataSetFolder {
  std::string native;   // "/tmp/tesk-data-set-XXXXXX"
  std::string windows;  // the same in the game's form, no trailing backslash
  std::string output;   // what make_data printed
  int status = -1;      // its exit status, -1 when it did not run

  ~DataSetFolder() {
    if (native.empty()) return;
    std::string command = "rm -rf '" + native + "'";
    (void)!system(command.c_str());
  }
  // A game path below the folder ("mdl\\system.dat").
  std::string Game(const std::string& relative) const { return windows + "\\" + relative; }
};

inline std::string ProgramFolder() {
  char buf[4096];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return ".";
  buf[n] = 0;
  std::string p = buf;
  return p.substr(0, p.find_last_of('/'));
}

inline bool HaveFfmpeg() {
  const char* path = getenv("PATH");
  std::string p = path ? path : "";
  size_t start = 0;
  while (start <= p.size()) {
    size_t end = p.find(':', start);
    if (end == std::string::npos) end = p.size();
    if (access((p.substr(start, end - start) + "/ffmpeg").c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}

// Runs a program with fixed arguments, its output into a file; the exit status, -1 when it
// could not run or did not exit.
inline int RunProgram(const std::vector<std::string>& args, const std::string& outputFile,
                      const std::vector<std::string>& extraEnvironment = {}) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  std::vector<std::string> a = args;
  std::vector<char*> argv;
  for (std::string& s : a) argv.push_back(s.data());
  argv.push_back(nullptr);
  std::vector<std::string> env = extraEnvironment;
  for (char** e = environ; *e; ++e) env.push_back(*e);
  std::vector<char*> envp;
  for (std::string& s : env) envp.push_back(s.data());
  envp.push_back(nullptr);
  pid_t pid = 0;
  int err = posix_spawn(&pid, a[0].c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (err != 0) return -1;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline std::string ReadText(const std::string& path) {
  std::string out;
  FILE* f = fopen(path.c_str(), "rb");
  if (!f) return out;
  char buf[65536];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
  fclose(f);
  return out;
}

// The set, written on first use.
inline const DataSetFolder& TheDataSet() {
  static DataSetFolder set;
  static bool made = false;
  if (made) return set;
  made = true;
  char name[] = "/tmp/tesk-data-set-XXXXXX";
  if (!mkdtemp(name)) return set;
  set.native = name;
  set.windows = PlatformNativeToWindowsPath(set.native);
  std::string log = set.native + ".log";
  set.status = RunProgram({ProgramFolder() + "/make_data", set.native}, log);
  set.output = ReadText(log);
  remove(log.c_str());
  return set;
}

// The first line of the log that tells of a failure, empty when there is none.
inline std::string FirstFailureLine(const std::string& log) {
  static const char* const kMarks[] = {"エラー", "Error", "Can't", "▲"};
  size_t pos = 0;
  while (pos < log.size()) {
    size_t end = log.find('\n', pos);
    if (end == std::string::npos) end = log.size();
    std::string line = log.substr(pos, end - pos);
    for (const char* m : kMarks)
      if (line.find(m) != std::string::npos) return line;
    pos = end + 1;
  }
  return "";
}

}  // namespace data_set_files
