// save_fallback_test.cpp: saves where a rename cannot keep the profile file what it was (a
// folder that takes no new file, other hard links, another owner or group, a name too long
// for a new file beside it), and symbolic links planted in a sticky folder. The saves run as
// an ordinary user: as is when the tests do, through a child that drops to nobody under root.
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "private_folder.h"
#include "profile/profile.h"
#include "profile/profile_file.h"

namespace {

const uid_t uidNobody = 65534;
const gid_t gidNobody = 65534;
// Ids that name nobody on the system: another user and a group shared with the saver.
const uid_t uidOther = 47011;
const gid_t gidShared = 47012;

// Rate, hours, insurance, factor, weeks, exemptions, state tax, status, pay cycle.
PAYPROFILE savedRecord() { return {31.75, 72.5, 0.0, 0.0, 52, 0, 0.04, IDR_SINGLE, IDR_WEEKLY}; }

class SaveFallback : public PrivateFolderTest {
 protected:
  void SetUp() override {
    PrivateFolderTest::SetUp();
    // nobody must reach the folder when root drops to it.
    ASSERT_EQ(chmod(folder_.c_str(), 0755), 0);
    profile = savedRecord();
    SaveProfile();
    expected_ = readFile(SZ_PROFILEFILE);
    ASSERT_EQ(expected_.size(), 52u);
    std::filesystem::remove(SZ_PROFILEFILE);
  }

  static bool isRoot() { return geteuid() == 0; }

  // Runs SaveProfile(savedRecord()) in a child in the current folder, as uid/gid with the
  // supplementary groups given (root only; an ordinary user saves as itself). The child's exit
  // status: 0 saved, 77 could not become that user (a user namespace without those ids, say).
  static int saveAs(uid_t uid, gid_t gid, std::vector<gid_t> groups = {}) {
    pid_t child = fork();
    if (child < 0) return -1;
    if (child == 0) {
      if (isRoot() && (setgroups(groups.size(), groups.data()) != 0 || setgid(gid) != 0 ||
                       setuid(uid) != 0))
        _exit(cannotDrop);
      profile = savedRecord();
      SaveProfile();
      _exit(0);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  static constexpr int cannotDrop = 77;

  // The ordinary user that saves: nobody under root, the test's own user otherwise.
  static uid_t saverUid() { return isRoot() ? uidNobody : geteuid(); }
  static gid_t saverGid() { return isRoot() ? gidNobody : getegid(); }

  static struct stat statOf(const char* name) {
    struct stat st{};
    EXPECT_EQ(lstat(name, &st), 0) << name << ": " << std::strerror(errno);
    return st;
  }

  static void writeFile(const char* name, const std::vector<unsigned char>& bytes) {
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), (std::streamsize)bytes.size());
    ASSERT_TRUE(out.good()) << "could not write " << name;
  }

  static std::vector<std::string> entries(const std::string& folder) {
    return nurvo_testing::namesIn(folder);
  }
  using PrivateFolderTest::entries;

  std::vector<unsigned char> expected_;
  const std::vector<unsigned char> old_ = std::vector<unsigned char>(60, 0x55);
};

// An ordinary user's writable NURVO.PFL in a folder of root's (mode 0755) or, for an ordinary
// user, a folder of its own without write permission: the save goes into the file in place.
// A read-only file there stays as it was.
TEST_F(SaveFallback, FolderThatTakesNoNewFileIsWrittenInPlace) {
  const struct {
    const char* what;
    mode_t mode;
    bool written;
  } cases[] = {
      {"a writable file", 0644, true},
      {"a read-only file", 0444, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all("locked");
    ASSERT_EQ(mkdir("locked", 0755), 0);
    ASSERT_EQ(chdir("locked"), 0);
    writeFile(SZ_PROFILEFILE, old_);
    ASSERT_EQ(chmod(SZ_PROFILEFILE, c.mode), 0);
    ASSERT_EQ(chown(SZ_PROFILEFILE, saverUid(), saverGid()), 0);
    if (!isRoot()) {
      ASSERT_EQ(chmod(".", 0555), 0);
    }
    const struct stat before = statOf(SZ_PROFILEFILE);

    const int status = saveAs(saverUid(), saverGid());
    if (status == cannotDrop) GTEST_SKIP() << "cannot become uid " << saverUid();
    ASSERT_EQ(status, 0) << "the saving child did not end normally";

    std::vector<unsigned char> seen = readFile(SZ_PROFILEFILE);
    EXPECT_EQ(seen, c.written ? expected_ : old_)
        << "expected the " << (c.written ? "new record" : "old bytes") << ", saw " << seen.size()
        << " bytes: " << hex(seen);
    const struct stat after = statOf(SZ_PROFILEFILE);
    EXPECT_EQ(after.st_ino, before.st_ino) << "expected the same file, written in place";
    EXPECT_EQ(after.st_mode & 07777, c.mode);
    EXPECT_EQ(after.st_uid, saverUid());
    EXPECT_EQ(entries(), std::vector<std::string>{SZ_PROFILEFILE});
    ASSERT_EQ(chmod(".", 0755), 0);
    ASSERT_EQ(chdir(".."), 0);
  }
}

TEST_F(SaveFallback, HardLinksKeepSharingTheFile) {
  writeFile(SZ_PROFILEFILE, old_);
  ASSERT_EQ(link(SZ_PROFILEFILE, "other.pfl"), 0);
  const struct stat before = statOf(SZ_PROFILEFILE);
  profile = savedRecord();
  SaveProfile();
  EXPECT_EQ(readFile(SZ_PROFILEFILE), expected_);
  EXPECT_EQ(readFile("other.pfl"), expected_) << "the other link kept the old bytes";
  const struct stat after = statOf(SZ_PROFILEFILE);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_nlink, 2u);
  EXPECT_EQ(entries(), (std::vector<std::string>{SZ_PROFILEFILE, "other.pfl"}));
}

// In a sticky folder that everybody may write to, a hard link named NURVO.PFL may be someone
// else's link to a file of the user's: the save replaces the name and leaves that file alone.
TEST_F(SaveFallback, HardLinkInAStickyFolderIsReplacedNotWrittenThrough) {
  writeFile("victim", old_);
  ASSERT_EQ(mkdir("shared", 01777), 0);
  ASSERT_EQ(chmod("shared", 01777), 0);
  ASSERT_EQ(link("victim", "shared/" SZ_PROFILEFILE), 0);
  ASSERT_EQ(chdir("shared"), 0);
  profile = savedRecord();
  SaveProfile();
  EXPECT_EQ(readFile(SZ_PROFILEFILE), expected_);
  EXPECT_EQ(readFile("../victim"), old_) << "the save wrote through the hard link";
  EXPECT_EQ(statOf("../victim").st_nlink, 1u);
  EXPECT_EQ(entries(), std::vector<std::string>{SZ_PROFILEFILE});
  ASSERT_EQ(chdir(".."), 0);
}

// A file whose owner or group the saver could not give a new file keeps both: another user's
// file in a shared group, mode 0664, saved by a member of that group; and the saver's own
// file in a group the saver is no member of. The folder takes new files.
TEST_F(SaveFallback, OwnerAndGroupThatANewFileCouldNotHaveAreKept) {
  if (!isRoot()) GTEST_SKIP() << "needs root to give files to other users and groups";
  const struct {
    const char* what;
    uid_t owner;
    gid_t group;
    std::vector<gid_t> saverGroups;
  } cases[] = {
      {"another user's file, a shared group", uidOther, gidShared, {gidShared}},
      {"the saver's file, a group the saver is not in", uidNobody, gidShared, {}},
  };
  ASSERT_EQ(chmod(".", 0777), 0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    writeFile(SZ_PROFILEFILE, old_);
    ASSERT_EQ(chown(SZ_PROFILEFILE, c.owner, c.group), 0);
    ASSERT_EQ(chmod(SZ_PROFILEFILE, 0664), 0);
    const struct stat before = statOf(SZ_PROFILEFILE);
    const int status = saveAs(uidNobody, gidNobody, c.saverGroups);
    if (status == cannotDrop) GTEST_SKIP() << "cannot become uid " << uidNobody;
    ASSERT_EQ(status, 0) << "the saving child did not end normally";
    EXPECT_EQ(readFile(SZ_PROFILEFILE), expected_);
    const struct stat after = statOf(SZ_PROFILEFILE);
    EXPECT_EQ(after.st_uid, c.owner) << "the file changed hands";
    EXPECT_EQ(after.st_gid, c.group) << "the file changed group";
    EXPECT_EQ(after.st_mode & 07777, 0664u);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(entries(), std::vector<std::string>{SZ_PROFILEFILE});
    std::filesystem::remove(SZ_PROFILEFILE);
  }
  // Where the saver may keep them (root), the save stays a replacement by rename.
  writeFile(SZ_PROFILEFILE, old_);
  ASSERT_EQ(chown(SZ_PROFILEFILE, uidOther, gidShared), 0);
  const struct stat before = statOf(SZ_PROFILEFILE);
  profile = savedRecord();
  SaveProfile();
  const struct stat after = statOf(SZ_PROFILEFILE);
  EXPECT_EQ(readFile(SZ_PROFILEFILE), expected_);
  EXPECT_NE(after.st_ino, before.st_ino) << "expected a new file renamed over the old one";
  EXPECT_EQ(after.st_uid, uidOther);
  EXPECT_EQ(after.st_gid, gidShared);
}

// NURVO.PFL links to a file whose name leaves no room for the new file's longer name.
TEST_F(SaveFallback, NameTooLongForANewFileIsWrittenInPlace) {
  const std::string longName(250, 'p');
  writeFile(longName.c_str(), old_);
  ASSERT_EQ(symlink(longName.c_str(), SZ_PROFILEFILE), 0);
  const struct stat before = statOf(longName.c_str());
  profile = savedRecord();
  SaveProfile();
  EXPECT_EQ(readFile(longName), expected_);
  EXPECT_EQ(statOf(longName.c_str()).st_ino, before.st_ino);
  EXPECT_TRUE(std::filesystem::is_symlink(SZ_PROFILEFILE));
  EXPECT_EQ(entries(), (std::vector<std::string>{SZ_PROFILEFILE, longName}));
}

// In a sticky folder that everybody may write to, a link that belongs to neither the user nor
// the folder's owner is neither loaded nor saved through; every other link is followed.
TEST_F(SaveFallback, LinkPlantedInAStickyFolderIsNotFollowed) {
  if (!isRoot()) GTEST_SKIP() << "needs root to plant a link of another user";
  const struct {
    const char* what;
    mode_t folderMode;
    uid_t folderOwner;
    uid_t linkOwner;
    bool followed;
  } cases[] = {
      {"another user's link in a sticky folder", 01777, 0, uidOther, false},
      {"the user's own link in a sticky folder", 01777, 0, 0, true},
      {"the folder owner's link in a sticky folder", 01777, uidOther, uidOther, true},
      {"another user's link in a folder without the sticky bit", 0777, 0, uidOther, true},
  };
  ASSERT_EQ(mkdir("root-owned", 0755), 0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    writeFile("root-owned/victim", old_);
    std::filesystem::remove_all("shared");
    ASSERT_EQ(mkdir("shared", 0755), 0);
    ASSERT_EQ(chown("shared", c.folderOwner, 0), 0);
    ASSERT_EQ(chmod("shared", c.folderMode), 0);
    ASSERT_EQ(symlink((folder_ / "root-owned/victim").c_str(), "shared/" SZ_PROFILEFILE), 0);
    ASSERT_EQ(lchown("shared/" SZ_PROFILEFILE, c.linkOwner, 0), 0);
    ASSERT_EQ(chdir("shared"), 0);

    profile = PAYPROFILE{};
    LoadProfile();
    if (c.followed) {
      EXPECT_EQ(profile.idStatus, 0x55555555u) << "expected the linked file loaded";
    } else {
      EXPECT_EQ(profile.idStatus, (ULONG)IDR_MARRIEDJOINT) << "expected the defaults";
      EXPECT_EQ(profile.dRate, 0.0) << "expected the defaults";
    }
    profile = savedRecord();
    SaveProfile();
    EXPECT_EQ(readFile("../root-owned/victim"), c.followed ? expected_ : old_);
    EXPECT_TRUE(std::filesystem::is_symlink(SZ_PROFILEFILE));
    EXPECT_EQ(entries(), std::vector<std::string>{SZ_PROFILEFILE});
    EXPECT_EQ(entries("../root-owned"), std::vector<std::string>{"victim"});
    ASSERT_EQ(chdir(".."), 0);
  }
}

}  // namespace
