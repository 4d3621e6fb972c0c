// The single-instance lock: a second holder is refused until the first lets
// go, also across processes, and the lock dies with its process.
#include "platform/single_instance.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <filesystem>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "test_support.h"

namespace {

class SingleInstanceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* old = std::getenv("XDG_RUNTIME_DIR");
    had_ = old != nullptr;
    if (had_) old_ = old;
    setenv("XDG_RUNTIME_DIR", dir_.path().c_str(), 1);
  }
  void TearDown() override {
    if (had_)
      setenv("XDG_RUNTIME_DIR", old_.c_str(), 1);
    else
      unsetenv("XDG_RUNTIME_DIR");
  }
  test::ScratchDir dir_;
  bool had_ = false;
  std::string old_;
};

// Whether a child process can take the lock (its exit code: acquire's result).
int child_acquire(const char* name) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    platform::SingleInstanceLock lock;
    ::_exit(lock.acquire(name) & 0xff);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WEXITSTATUS(status);
}

TEST_F(SingleInstanceTest, ASecondHolderIsRefusedUntilTheFirstLetsGo) {
  char path[1024];
  EXPECT_EQ(std::string(platform::single_instance_path("mirtolumo", path, sizeof path)),
            dir_.file("mirtolumo.lock"));
  platform::SingleInstanceLock first, second;
  EXPECT_EQ(first.acquire("mirtolumo"), 0);
  EXPECT_TRUE(first.held());
  EXPECT_EQ(second.acquire("mirtolumo"), 1);
  EXPECT_EQ(child_acquire("mirtolumo"), 1);
  EXPECT_EQ(child_acquire("other"), 0);
  first.release();
  first.release();
  EXPECT_EQ(child_acquire("mirtolumo"), 0);  // the child's lock ended with it
  EXPECT_EQ(second.acquire("mirtolumo"), 0);
}

TEST_F(SingleInstanceTest, WithoutARuntimeFolderTheLockLivesInAPrivateTmpFolder) {
  unsetenv("XDG_RUNTIME_DIR");
  char path[1024];
  const std::string folder = "/tmp/mirtolumo-" + std::to_string(::getuid());
  EXPECT_EQ(std::string(platform::single_instance_path("mirtolumo_test", path, sizeof path)),
            folder + "/mirtolumo_test.lock");
  struct stat st;
  ASSERT_EQ(::lstat(folder.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 077, 0u);
  // A runtime folder that does not exist falls back to the same file.
  setenv("XDG_RUNTIME_DIR", dir_.file("gone/deeper").c_str(), 1);
  platform::SingleInstanceLock a, b;
  EXPECT_EQ(a.acquire("mirtolumo_test"), 0);
  unsetenv("XDG_RUNTIME_DIR");
  EXPECT_EQ(b.acquire("mirtolumo_test"), 1);
  a.release();
  ::unlink(path);
}

bool says(const platform::SingleInstanceLock& lock, const char* text) {
  return lock.problem().find(text) != std::string::npos;
}

// A lock file that another user could have planted or may change is never
// used: not through a symlink (whose target is not created), not one owned by
// someone else, not one that others may write. Each refusal says why.
TEST_F(SingleInstanceTest, ForeignSymlinkedOrSharedLockFilesAreRefused) {
  const std::string lock = dir_.file("mirtolumo.lock");
  const std::string elsewhere = dir_.file("victim");
  ASSERT_EQ(::symlink(elsewhere.c_str(), lock.c_str()), 0);
  platform::SingleInstanceLock l;
  EXPECT_EQ(l.acquire("mirtolumo"), -1);
  EXPECT_TRUE(says(l, "is a symbolic link")) << l.problem();
  EXPECT_FALSE(std::filesystem::exists(elsewhere));
  ::unlink(lock.c_str());

  test::write_bytes(lock, "");
  ::chmod(lock.c_str(), 0666);
  EXPECT_EQ(l.acquire("mirtolumo"), -1);
  EXPECT_TRUE(says(l, "may be written by other users")) << l.problem();
  ::chmod(lock.c_str(), 0600);
  EXPECT_EQ(l.acquire("mirtolumo"), 0);
  EXPECT_EQ(l.problem(), "");
  l.release();

  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(lock.c_str(), 65534, 65534), 0);
    EXPECT_EQ(l.acquire("mirtolumo"), -1);
    EXPECT_TRUE(says(l, "belongs to another user")) << l.problem();
  }
  // A runtime folder that others may write is not used for the lock.
  ::chmod(dir_.path().c_str(), 0777);
  char path[1024];
  EXPECT_NE(std::string(platform::single_instance_path("mirtolumo", path, sizeof path)), lock);
  ::chmod(dir_.path().c_str(), 0755);
}

// Without a runtime folder, a /tmp folder of the user's name that another
// user made first, or that others may enter, holds no lock: the refusal
// names it. Run as a throw-away user, so that only root can set it up.
TEST_F(SingleInstanceTest, AForeignOrOpenTmpFolderIsRefusedWithItsReason) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  constexpr uid_t kUser = 64991;
  const std::string folder = "/tmp/mirtolumo-" + std::to_string(kUser);
  const struct {
    uid_t owner;
    mode_t mode;
    const char* why;
  } cases[] = {{0, 0700, "belongs to another user"}, {kUser, 0755, "is open to other users"}};
  for (const auto& c : cases) {
    std::filesystem::remove_all(folder);
    ASSERT_EQ(::mkdir(folder.c_str(), c.mode), 0);
    ASSERT_EQ(::chmod(folder.c_str(), c.mode), 0);
    ASSERT_EQ(::chown(folder.c_str(), c.owner, c.owner), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
      unsetenv("XDG_RUNTIME_DIR");
      if (::setresgid(kUser, kUser, kUser) != 0 || ::setresuid(kUser, kUser, kUser) != 0) ::_exit(3);
      platform::SingleInstanceLock lock;
      ::_exit(lock.acquire("mirtolumo") == -1 && says(lock, c.why) && says(lock, folder.c_str()) ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << c.why;
  }
  std::filesystem::remove_all(folder);
}

}  // namespace
