/*
 * Checks the window, event, message box and instance lock calls on the real and headless backends,
 * and the system queries. The headless test works by script: it pushes in events and a lock held
 * elsewhere, then reads back the window state and the boxes shown. It selects the real backend
 * again at the end, because the choice outlasts the test.
 */
#include "platform/window.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/backend.h"
#include "platform/sdl_window.h"

TEST(InstanceLock, SecondHolderIsRefusedUntilReleased) {
  PlatformSelectBackend(PlatformBackend::Real);
  std::string name = "tesk-lock-test-" + std::to_string(getpid());
  ASSERT_TRUE(PlatformAcquireInstanceLock(name.c_str()));
  int saved = -1;
  // A second open of the same lock file in this process stands for a second program.
  {
    const char* runtime = getenv("XDG_RUNTIME_DIR");
    // An empty XDG_RUNTIME_DIR counts as unset. The path built here has to match the one the lock
    // function uses, or the open below finds no file.
    std::string dir = (runtime && *runtime) ? runtime : "/tmp";
    std::string path = dir + "/" + name + "-" + std::to_string(getuid()) + ".lock";
    int fd = open(path.c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    // A flock belongs to the open file description, not to the process, so this second descriptor
    // is refused although the same process holds the lock. LOCK_NB makes the call fail at once
    // instead of waiting.
    EXPECT_NE(flock(fd, LOCK_EX | LOCK_NB), 0);
    saved = fd;
  }
  PlatformReleaseInstanceLock();
  EXPECT_EQ(flock(saved, LOCK_EX | LOCK_NB), 0);
  close(saved);
}

TEST(HeadlessWindow, EventsBoxesAndLockAreScripted) {
  PlatformSelectBackend(PlatformBackend::Headless);
  // Boxes recorded earlier would upset the count of one checked below.
  PlatformHeadlessMessageBoxes().clear();
  ASSERT_TRUE(PlatformWindowCreate("\x83\x65\x83\x58\x83\x4E", 640, 480, true));  // "テスク"
  PlatformHeadlessWindowInfo w = PlatformHeadlessWindow();
  EXPECT_TRUE(w.exists);
  EXPECT_EQ(w.titleUtf8, "\xE3\x83\x86\xE3\x82\xB9\xE3\x82\xAF");
  EXPECT_EQ(w.width, 640);

  PlatformHeadlessPushEvent({PlatformEventKind::KeyDown, 27, 1});
  PlatformHeadlessPushEvent({PlatformEventKind::Close, 0, 0});
  std::vector<PlatformEvent> ev;
  PlatformPollEvents(ev);
  ASSERT_EQ(ev.size(), 2u);
  EXPECT_EQ(ev[0].kind, PlatformEventKind::KeyDown);
  EXPECT_EQ(ev[0].value, 27);
  // Emptied so that the next poll shows whether the first one drained the queue.
  ev.clear();
  PlatformPollEvents(ev);
  EXPECT_TRUE(ev.empty());

  PlatformMessageBox(16, "Error", "x");
  ASSERT_EQ(PlatformHeadlessMessageBoxes().size(), 1u);
  EXPECT_EQ(PlatformHeadlessMessageBoxes()[0].caption, "Error");

  PlatformHeadlessSetLockHeldElsewhere(true);
  EXPECT_FALSE(PlatformAcquireInstanceLock("x"));
  PlatformHeadlessSetLockHeldElsewhere(false);
  EXPECT_TRUE(PlatformAcquireInstanceLock("x"));
  PlatformReleaseInstanceLock();
  PlatformWindowDestroy();
  EXPECT_FALSE(PlatformHeadlessWindow().exists);
  PlatformSelectBackend(PlatformBackend::Real);
}

TEST(RealWindow, OpensWithTheClientSizeAndTitle) {
  if (!getenv("DISPLAY")) GTEST_SKIP() << "no X display";
  PlatformSelectBackend(PlatformBackend::Real);
  ASSERT_TRUE(PlatformWindowCreate("\x83\x65\x83\x58\x83\x4E", 640, 480, true));
  SDL_Window* w = PlatformSdlWindow();
  ASSERT_NE(w, nullptr);
  int cw = 0, ch = 0;
  SDL_GetWindowSize(w, &cw, &ch);
  EXPECT_EQ(cw, 640);
  EXPECT_EQ(ch, 480);
  // The title went in as Shift-JIS; SDL holds it as UTF-8.
  EXPECT_STREQ(SDL_GetWindowTitle(w), "\xE3\x83\x86\xE3\x82\xB9\xE3\x82\xAF");
  std::vector<PlatformEvent> ev;
  PlatformPollEvents(ev);  // must not block or crash
  PlatformWindowDestroy();
  EXPECT_FALSE(PlatformWindowExists());
}

TEST(SystemFacts, MemoryUserAndVersionAreReported) {
  uint64_t total = 0, avail = 0;
  PlatformMemoryStatus(&total, &avail);
  EXPECT_GT(total, 0u);
  EXPECT_LE(avail, total);
  std::string user;
  EXPECT_TRUE(PlatformUserName(&user));
  EXPECT_FALSE(user.empty());
  PlatformOsVersion v;
  ASSERT_TRUE(PlatformGetOsVersion(&v));
  EXPECT_EQ(v.platformId, 2u);
  EXPECT_GT(v.major, 0u);
}
