// full_disk_test.cpp: a save onto a full filesystem leaves the old profile file as it was.
// The test mounts a small tmpfs of its own in a private mount namespace (so nobody else sees
// it and it goes away with the process); without root, or where mounting is refused, it skips.
#include <errno.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cstring>

#include "private_folder.h"
#include "profile/profile.h"
#include "profile/profile_file.h"

namespace {

class FullDisk : public PrivateFolderTest {
 protected:
  void SetUp() override {
    PrivateFolderTest::SetUp();
    if (geteuid() != 0) GTEST_SKIP() << "needs root to mount a small filesystem of its own";
    if (unshare(CLONE_NEWNS) != 0)
      GTEST_SKIP() << "cannot make a private mount namespace: " << std::strerror(errno);
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
      GTEST_SKIP() << "cannot make the mounts private: " << std::strerror(errno);
    disk_ = folder_ / "disk";
    std::filesystem::create_directory(disk_);
    if (mount("nurvo-full", disk_.c_str(), "tmpfs", 0, "size=64k") != 0)
      GTEST_SKIP() << "cannot mount a tmpfs: " << std::strerror(errno);
    mounted_ = true;
    std::filesystem::current_path(disk_);
  }
  void TearDown() override {
    std::filesystem::current_path(folder_);
    if (mounted_) umount2(disk_.c_str(), MNT_DETACH);
    PrivateFolderTest::TearDown();
  }

  // Writes a filler file until the filesystem refuses another byte.
  static void fillDisk() {
    int fd = open("filler", O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    static char block[4096];
    while (write(fd, block, sizeof block) > 0) {}
    while (write(fd, block, 1) > 0) {}
    ASSERT_EQ(errno, ENOSPC) << "expected the filler to end on a full disk";
    close(fd);
  }

  std::filesystem::path disk_;
  bool mounted_ = false;
};

TEST_F(FullDisk, OldFileSurvivesASaveThatFindsNoSpace) {
  profile = PAYPROFILE{};
  profile.dRate = 25.0;
  profile.idStatus = IDR_MARRIEDJOINT;
  profile.idPayCycle = IDR_BIWEEKLY;
  SaveProfile();
  const std::vector<unsigned char> old = readFile(SZ_PROFILEFILE);
  ASSERT_EQ(old.size(), 52u);

  fillDisk();
  profile.dRate = 99.5;
  profile.sWeeks = 52;
  SaveProfile();
  std::vector<unsigned char> seen = readFile(SZ_PROFILEFILE);
  EXPECT_EQ(seen, old) << "expected the old record, saw " << seen.size() << " bytes: " << hex(seen);

  // With room again the same save goes through: the test above did fill the disk.
  std::filesystem::remove("filler");
  SaveProfile();
  seen = readFile(SZ_PROFILEFILE);
  EXPECT_EQ(seen.size(), 52u);
  EXPECT_NE(seen, old) << "expected the new record once there is room";
}

}  // namespace
