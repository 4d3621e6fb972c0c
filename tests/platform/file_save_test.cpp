// Saves written in place, where the folder takes no temporary file: the old
// contents are kept in the private folder first and come back after a failed
// write, at once or at the next start; no copy, no save.
#include "platform/file_save.h"

#include <gtest/gtest.h>

#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "test_support.h"

namespace fs = std::filesystem;

namespace {

const std::string kOld = "old contents that must survive\r\n";
const std::string kNew(5000, 'n');

// Writes the new contents through a save; 0 when the save was refused at
// open, 1 when it was committed, 2 when the commit failed.
int save_new(const std::string& target) {
  platform::FileSave save;
  std::FILE* f = save.open(target.c_str());
  if (f == nullptr) return 0;
  const bool written = std::fwrite(kNew.data(), 1, kNew.size(), f) == kNew.size();
  return save.commit(written) == 0 ? 1 : 2;
}

std::FILE* open_full_device(int fd) {
  ::close(fd);
  return std::fopen("/dev/full", "wb");
}

// The save stops here, with the target cut and its copy kept, until the test
// kills it.
std::FILE* stop_mid_write(int fd) {
  ::raise(SIGSTOP);
  return ::fdopen(fd, "wb");
}

// From here on no byte may be written: the new contents fail, and so does
// putting the old ones back.
std::FILE* forbid_every_write(int fd) {
  struct rlimit lim;
  ::getrlimit(RLIMIT_FSIZE, &lim);
  lim.rlim_cur = 0;
  ::setrlimit(RLIMIT_FSIZE, &lim);
  return ::fdopen(fd, "wb");
}

void set_soft_file_size_limit(rlim_t bytes) {
  struct rlimit lim;
  ::getrlimit(RLIMIT_FSIZE, &lim);
  lim.rlim_cur = bytes;
  ::setrlimit(RLIMIT_FSIZE, &lim);
}

std::vector<std::string> journal(const std::string& runtime) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(runtime + "/mirtolumo-saves", ec))
    names.push_back(e.path().filename().string());
  return names;
}

class InPlaceSave : public ::testing::Test {
 protected:
  void SetUp() override { fs::create_directories(scratch_.file("folder")); }
  std::string runtime() const { return scratch_.file("runtime"); }
  test::ScratchDir scratch_;
};

// A write that fails in place (file-size limit, full disk) puts the old
// contents back at once; where not even the copy can be kept (a limit of 0),
// the save is refused and the file is not touched. The file keeps its inode
// and mode throughout.
TEST_F(InPlaceSave, AFailedWriteLeavesTheOldFileWhole) {
  const struct Case {
    const char* name;
    rlim_t limit;  // RLIM_INFINITY: none
    platform::save_stream_opener opener;
    int result;
    const std::string* contents;
  } cases[] = {
      {"limit between the old and the new size", 1000, nullptr, 2, &kOld},
      {"limit of 0", 0, nullptr, 0, &kOld},
      {"full disk", RLIM_INFINITY, open_full_device, 2, &kOld},
      {"no fault", RLIM_INFINITY, nullptr, 1, &kNew},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::LockedFolder folder(scratch_.file("folder"), "kept.dat", kOld);
    ::chmod(folder.file().c_str(), 0640);
    struct stat before;
    ASSERT_EQ(::stat(folder.file().c_str(), &before), 0);
    const int result = test::run_as_other_user(runtime(), [&] {
      if (c.limit != RLIM_INFINITY) set_soft_file_size_limit(c.limit);
      platform::set_save_stream_opener(c.opener);
      return save_new(folder.file());
    });
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(test::read_bytes(folder.file()), *c.contents);
    struct stat after;
    ASSERT_EQ(::stat(folder.file().c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    EXPECT_EQ(folder.listing(), std::vector<std::string>{"kept.dat"});
    EXPECT_TRUE(journal(runtime()).empty());
  }
}

// A save killed mid-write, or one that could not even put the old contents
// back, leaves the file cut; the next start writes the kept copy back and
// says so, but only while the file is still as the save left it. A file
// repaired in place, replaced or moved away since keeps what it is, and the
// copy is kept for the user, who is told where.
TEST_F(InPlaceSave, TheNextStartRestoresAnUnfinishedSave) {
  enum class since { nothing, repaired, replaced, moved };
  const struct Case {
    const char* name;
    platform::save_stream_opener opener;
    since after;
  } cases[] = {
      {"killed mid-write", stop_mid_write, since::nothing},
      {"put back failed as well", forbid_every_write, since::nothing},
      {"killed, then the file repaired in place", stop_mid_write, since::repaired},
      {"killed, then the file replaced", stop_mid_write, since::replaced},
      {"killed, then the folder moved", stop_mid_write, since::moved},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string folder_path = scratch_.file("folder");
    test::LockedFolder folder(folder_path, "kept.dat", kOld);
    const std::string target = folder.file();
    const platform::save_stream_opener opener = c.opener;
    const int ended = test::run_as_other_user(runtime(), [&] {
      platform::set_save_stream_opener(opener);
      if (opener == stop_mid_write) {
        // The saving process is a child of this one, so that the test can
        // see it stop and kill it.
        const pid_t saver = ::fork();
        if (saver == 0) ::_exit(save_new(target));
        int status = 0;
        ::waitpid(saver, &status, WUNTRACED);
        if (!WIFSTOPPED(status)) return 20;
        if (test::read_bytes(target) != "") return 21;  // cut, as the write began
        ::kill(saver, SIGKILL);
        ::waitpid(saver, &status, 0);
        return 0;
      }
      return save_new(target) == 2 && test::read_bytes(target).empty() ? 0 : 22;
    });
    ASSERT_EQ(ended, 0);
    ASSERT_EQ(journal(runtime()).size(), 3u);  // the entry, the old and the new contents
    struct stat cut;
    ASSERT_EQ(::stat(target.c_str(), &cut), 0);
    const std::string moved_to = folder_path + "-moved";
    if (c.after == since::repaired) test::write_bytes(target, "repaired");
    if (c.after == since::replaced) {
      folder.unlock();
      fs::remove(target);
      test::write_bytes(target, "newer");
    }
    if (c.after == since::moved) fs::rename(folder_path, moved_to);
    if (c.after == since::repaired) {
      struct stat now;
      ASSERT_EQ(::stat(target.c_str(), &now), 0);
      ASSERT_EQ(now.st_ino, cut.st_ino);  // the same file, written in place
    }
    // What the start tells: the file restored, or where its copy is kept.
    const std::string told_start =
        c.after == since::nothing
            ? target + " was restored as it was before a save of it that did not end"
            : target + (c.after == since::moved ? " is gone" : " was changed") +
                  " since a save of it did not end; its contents from before that save are kept in " + runtime() +
                  "/mirtolumo-kept/kept.dat.";
    const int restored = test::run_as_other_user(runtime(), [&] {
      std::vector<std::string> told;
      const int r = platform::recover_stale_saves(&told);
      const bool as_expected = told.size() == 1 && told[0].rfind(told_start, 0) == 0;
      return r * 10 + (as_expected ? 1 : 0);
    });
    EXPECT_TRUE(journal(runtime()).empty());
    std::vector<std::string> kept;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(runtime() + "/mirtolumo-kept", ec)) kept.push_back(e.path().string());
    if (c.after == since::nothing) {
      EXPECT_EQ(restored, 11);
      EXPECT_EQ(test::read_bytes(target), kOld);
      EXPECT_TRUE(kept.empty());
    } else {
      EXPECT_EQ(restored, 1);
      ASSERT_EQ(kept.size(), 1u);
      EXPECT_EQ(test::read_bytes(kept[0]), kOld);
      EXPECT_EQ(fs::path(kept[0]).filename().string().rfind("kept.dat.", 0), 0u) << kept[0];
      if (c.after == since::moved) {
        EXPECT_EQ(test::read_bytes(moved_to + "/kept.dat"), "");
        fs::rename(moved_to, folder_path);
      } else {
        EXPECT_EQ(test::read_bytes(target), c.after == since::repaired ? "repaired" : "newer");
      }
      fs::remove_all(runtime() + "/mirtolumo-kept");
    }
    folder.unlock();
    fs::remove(target);
  }
}

// A save whose program is still running is left alone by another start.
TEST_F(InPlaceSave, ARunningSaveIsNotRestoredUnderIt) {
  test::LockedFolder folder(scratch_.file("folder"), "kept.dat", kOld);
  const std::string target = folder.file();
  const std::string rt = runtime();
  const int ended = test::run_as_other_user(rt, [&] {
    platform::set_save_stream_opener(stop_mid_write);
    const pid_t saver = ::fork();
    if (saver == 0) ::_exit(save_new(target));
    int status = 0;
    ::waitpid(saver, &status, WUNTRACED);
    const int restored = platform::recover_stale_saves();
    const bool untouched = test::read_bytes(target).empty();
    ::kill(saver, SIGCONT);
    ::waitpid(saver, &status, 0);
    return restored == 0 && untouched && WIFEXITED(status) && WEXITSTATUS(status) == 1 ? 0 : 1;
  });
  EXPECT_EQ(ended, 0);
  EXPECT_EQ(test::read_bytes(target), kNew);
  EXPECT_TRUE(journal(rt).empty());
}

// The temporary file of a killed save that no journal entry names is
// removed at the next start; one that a running save holds is not.
TEST(AbandonedTemporaries, OnlyThoseNoSaveHoldsAreRemoved) {
  test::ScratchDir scratch;
  const std::string folder = scratch.file("folder");
  fs::create_directories(folder);
  test::write_bytes(folder + "/.mlsave-dead01", "cut");
  test::write_bytes(folder + "/kept.dat", "the user's");
  platform::FileSave running;
  std::FILE* f = running.open((folder + "/report.csv").c_str());
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(platform::remove_abandoned_temporaries(folder.c_str()), 1);
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(names[0].rfind(".mlsave-", 0), 0u);
  EXPECT_NE(names[0], ".mlsave-dead01");
  EXPECT_EQ(names[1], "kept.dat");
  ASSERT_GE(std::fputs("a,b\n", f), 0);
  EXPECT_EQ(running.commit(true), 0);
  EXPECT_EQ(test::read_bytes(folder + "/report.csv"), "a,b\n");
}

// A small file system that is full: out of blocks, out of inodes, or both.
// Mounted in a mount namespace of its own, which needs root (and a system
// that allows it); the saves then run as the throw-away user.
TEST_F(InPlaceSave, AFullSmallFileSystemLeavesTheOldFileWhole) {
  if (::geteuid() != 0) GTEST_SKIP() << "mounting a file system needs root";
  const struct Case {
    const char* name;
    const char* options;
    bool fill_blocks, fill_inodes, lock_folder;
    int result;
    const std::string* contents;
  } cases[] = {
      {"no free block, folder not writable", "size=64k,nr_inodes=64", true, false, true, 2, &kOld},
      {"no free block or inode", "size=64k,nr_inodes=64", true, true, false, 2, &kOld},
      {"no free inode: written in place", "size=64k,nr_inodes=64", false, true, false, 1, &kNew},
  };
  const std::string mnt = scratch_.file("mnt");
  const std::string rt = runtime();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::create_directories(mnt);
    const pid_t pid = ::fork();
    if (pid == 0) {
      if (::unshare(CLONE_NEWNS) != 0 || ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
          ::mount("tmpfs", mnt.c_str(), "tmpfs", 0, c.options) != 0)
        ::_exit(77);
      const std::string target = mnt + "/kept.dat";
      test::write_bytes(target, kOld);
      ::chown(target.c_str(), test::other_user(), test::other_user());
      ::chmod(mnt.c_str(), c.lock_folder ? 0555 : 0777);
      if (c.fill_inodes)
        for (int i = 0; i < 100; ++i) {
          std::FILE* f = std::fopen((mnt + "/i" + std::to_string(i)).c_str(), "wb");
          if (f == nullptr) break;
          std::fclose(f);
        }
      if (c.fill_blocks) {
        std::FILE* f = std::fopen((mnt + "/i0").c_str(), "ab");
        const std::string block(4096, 'f');
        while (f != nullptr && std::fwrite(block.data(), 1, block.size(), f) == block.size() && std::fflush(f) == 0) {
        }
        if (f != nullptr) std::fclose(f);
      }
      const int result = test::run_as_other_user(rt, [&] { return save_new(target); });
      if (result != c.result) ::_exit(10 + result);
      if (test::read_bytes(target) != *c.contents) ::_exit(20);
      if (!journal(rt).empty()) ::_exit(21);
      ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "no mount namespace here";
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }
}

}  // namespace
