// A save folder in a fresh temporary documents folder, so that no test touches the real home.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/app_frame.h"
#include "game/shell/save_data.h"
#include "platform/backend.h"
#include "platform/path.h"

// Gives each test its own save folder and an empty log. SetUp points XDG_DOCUMENTS_DIR at a new
// temporary folder before ApplicationInfoInit, which creates the save folder there, then clears
// the log and keeps the native path in folder_. TearDown detaches the log, deletes the folder and
// restores the environment and backend.
class SaveFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PlatformSelectBackend(PlatformBackend::Headless);
    char tmpl[] = "/tmp/tesk-docs-XXXXXX";
    docs_ = mkdtemp(tmpl);
    const char* old = getenv("XDG_DOCUMENTS_DIR");
    hadOld_ = old != nullptr;
    // Copied before setenv, which may invalidate the pointer from getenv.
    if (old) oldDocs_ = old;
    setenv("XDG_DOCUMENTS_DIR", docs_.c_str(), 1);
    SetLogCapture(&log_);
    ApplicationInfoInit();
    log_.clear();
    folder_ = PlatformTranslatePath(SaveFolder);
  }
  void TearDown() override {
    // The capture points into this object, so it must end before the object is destroyed.
    SetLogCapture(nullptr);
    std::string cmd = "rm -rf '" + docs_ + "'";
    if (system(cmd.c_str()) != 0) ADD_FAILURE() << "could not remove " << docs_;
    if (hadOld_)
      setenv("XDG_DOCUMENTS_DIR", oldDocs_.c_str(), 1);
    else
      unsetenv("XDG_DOCUMENTS_DIR");
    PlatformSelectBackend(PlatformBackend::Real);
  }
  // Native path of a file in the save folder.
  std::string Native(const std::string& name) const { return folder_ + "/" + name; }
  // A missing file gives an empty vector, just like an empty file.
  std::vector<u8> Bytes(const std::string& name) const {
    std::ifstream in(Native(name), std::ios::binary);
    return std::vector<u8>(std::istreambuf_iterator<char>(in), {});
  }
  void Write(const std::string& name, const std::vector<u8>& bytes) const {
    std::ofstream out(Native(name), std::ios::binary | std::ios::trunc);
    out.write((const char*)bytes.data(), (std::streamsize)bytes.size());
  }
  // The game's form of a save-folder file path.
  std::string GamePath(const char* name) const {
    char p[kSavePathSize];
    SavePath(p, name);
    return p;
  }
  std::string docs_, folder_, log_;
  std::string oldDocs_;
  bool hadOld_ = false;
};
