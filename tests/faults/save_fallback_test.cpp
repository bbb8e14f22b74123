// save_fallback_test.cpp: saves where a rename cannot keep the profile file what it was (a
// folder that takes no new file, other hard links, another owner or group, attributes a new
// file cannot be given, a name too long for a new file beside it), the identity a new file
// takes (extended attributes, ACLs, the exact mode), links (planted in a sticky folder,
// dangling, to a terminal) and the clean-up beside other users' files. The saves run as an
// ordinary user: as is when the tests do, through a child that drops to nobody under root.
#include <fcntl.h>
#include <grp.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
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
      if (isRoot() &&
          (setgroups(groups.size(), groups.data()) != 0 || setgid(gid) != 0 || setuid(uid) != 0))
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
    struct stat st {};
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

// A dangling link that may be followed leads to the place where its target is made, as
// opening it for writing would: the link stays, the target is created. Not so for a link that
// someone else planted in a sticky folder, nor where the target's folder is missing.
TEST_F(SaveFallback, DanglingLinkIsFollowedToItsTarget) {
  const std::string target = (folder_ / "store/prof.bin").string();
  const struct {
    const char* what;
    const char* link;  // NURVO.PFL's text, from "shared" or from "."
    bool sticky;
    uid_t linkOwner;  // -1: the test's own user
    bool created;
  } cases[] = {
      {"a link in a folder of the user's", "store/prof.bin", false, (uid_t)-1, true},
      {"a link to a link to the target", "second.lnk", false, (uid_t)-1, true},
      {"the user's own link in a sticky folder", target.c_str(), true, (uid_t)-1, true},
      {"another user's link in a sticky folder", target.c_str(), true, uidOther, false},
      {"a link into a missing folder", "missing/prof.bin", false, (uid_t)-1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.linkOwner != (uid_t)-1 && !isRoot()) continue;  // only root plants another's link
    std::filesystem::remove_all("store");
    std::filesystem::remove_all("shared");
    std::filesystem::remove("second.lnk");
    ASSERT_EQ(mkdir("store", 0755), 0);
    ASSERT_EQ(symlink("store/prof.bin", "second.lnk"), 0);
    const char* folder = c.sticky ? "shared" : ".";
    if (c.sticky) {
      ASSERT_EQ(mkdir("shared", 01777), 0);
      ASSERT_EQ(chmod("shared", 01777), 0);
    }
    ASSERT_EQ(chdir(folder), 0);
    std::filesystem::remove(SZ_PROFILEFILE);
    ASSERT_EQ(symlink(c.link, SZ_PROFILEFILE), 0);
    if (c.linkOwner != (uid_t)-1) {
      ASSERT_EQ(lchown(SZ_PROFILEFILE, c.linkOwner, 0), 0);
    }
    profile = savedRecord();
    SaveProfile();
    EXPECT_TRUE(std::filesystem::is_symlink(SZ_PROFILEFILE)) << "the link was replaced";
    EXPECT_EQ(std::filesystem::read_symlink(SZ_PROFILEFILE), c.link);
    if (c.created) {
      EXPECT_EQ(readFile(target), expected_) << "expected the link's target made";
    } else {
      EXPECT_FALSE(std::filesystem::exists(target)) << "expected no target made";
    }
    EXPECT_EQ(entries(folder_ / "store"),
              c.created ? std::vector<std::string>{"prof.bin"} : std::vector<std::string>{});
    ASSERT_EQ(chdir(folder_.c_str()), 0);
    std::filesystem::remove(SZ_PROFILEFILE);
  }
}

// A link to a terminal is not opened at all: a process without a controlling terminal (a
// session leader, as a daemon is) would otherwise take it as one. Nor is any device read.
TEST_F(SaveFallback, LoadOpensNoDeviceAndTakesNoTerminal) {
  int fdMaster = posix_openpt(O_RDWR | O_NOCTTY);
  if (fdMaster < 0 || grantpt(fdMaster) != 0 || unlockpt(fdMaster) != 0 || !ptsname(fdMaster))
    GTEST_SKIP() << "no pseudo-terminal to link to: " << std::strerror(errno);
  ASSERT_EQ(symlink(ptsname(fdMaster), SZ_PROFILEFILE), 0);
  // Bytes waiting for the terminal to read, a line of them.
  const std::string line(60, 'U');
  ASSERT_EQ(write(fdMaster, (line + "\n").c_str(), line.size() + 1), (ssize_t)line.size() + 1);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (setsid() < 0) _exit(2);
    profile = PAYPROFILE{};
    LoadProfile();
    int fdTty = open("/dev/tty", O_RDONLY | O_NOCTTY);
    if (fdTty >= 0) _exit(3);  // the load gave the process a controlling terminal
    if (profile.idStatus != (ULONG)IDR_DEFAULTSTATUS || profile.dRate != 0.0) _exit(4);
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  close(fdMaster);
  ASSERT_TRUE(WIFEXITED(status)) << "the loading child ended by a signal";
  EXPECT_NE(WEXITSTATUS(status), 3) << "loading NURVO.PFL made the terminal it links to the "
                                       "process's controlling terminal";
  EXPECT_NE(WEXITSTATUS(status), 4) << "expected the defaults, the terminal was read";
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// The POSIX ACL access entry as the kernel keeps it in system.posix_acl_access: the owner rw,
// the user uidOther rw, the group r, the mask rw, others r.
std::vector<unsigned char> aclOwnerOtherUser() {
  std::vector<unsigned char> ab = {2, 0, 0, 0};  // version 2, little-endian
  auto entry = [&](unsigned tag, unsigned perm, uint32_t id) {
    const unsigned char e[8] = {(unsigned char)tag,        (unsigned char)(tag >> 8),
                                (unsigned char)perm,       0,
                                (unsigned char)id,         (unsigned char)(id >> 8),
                                (unsigned char)(id >> 16), (unsigned char)(id >> 24)};
    ab.insert(ab.end(), e, e + 8);
  };
  const uint32_t undefined = 0xFFFFFFFF;
  entry(0x01, 6, undefined);  // the owner
  entry(0x02, 6, uidOther);   // one more user
  entry(0x04, 4, undefined);  // the group
  entry(0x10, 6, undefined);  // the mask
  entry(0x20, 4, undefined);  // others
  return ab;
}

std::vector<unsigned char> attribute(const char* file, const char* name) {
  unsigned char ab[1024];
  ssize_t cb = getxattr(file, name, ab, sizeof ab);
  return cb < 0 ? std::vector<unsigned char>{} : std::vector<unsigned char>(ab, ab + cb);
}

// A save keeps the file's extended attributes, its ACL and its exact mode, and stays a rename;
// the new file takes no ACL from the folder's default ACL that the old file did not have.
TEST_F(SaveFallback, AttributesAndAclSurviveASave) {
  const std::vector<unsigned char> note = {'k', 'e', 'p', 't'}, acl = aclOwnerOtherUser();
  writeFile(SZ_PROFILEFILE, old_);
  if (setxattr(SZ_PROFILEFILE, "user.note", note.data(), note.size(), 0) != 0)
    GTEST_SKIP() << "the file system of " << folder_
                 << " takes no extended attributes: " << std::strerror(errno);
  if (setxattr(SZ_PROFILEFILE, "system.posix_acl_access", acl.data(), acl.size(), 0) != 0)
    GTEST_SKIP() << "the file system of " << folder_ << " takes no ACLs: " << std::strerror(errno);
  const struct stat before = statOf(SZ_PROFILEFILE);
  ASSERT_EQ(before.st_mode & 07777, 0664u) << "the ACL's mask shows as the group's bits";
  ASSERT_EQ(attribute(SZ_PROFILEFILE, "system.posix_acl_access"), acl);
  profile = savedRecord();
  SaveProfile();
  EXPECT_EQ(readFile(SZ_PROFILEFILE), expected_);
  const struct stat after = statOf(SZ_PROFILEFILE);
  EXPECT_NE(after.st_ino, before.st_ino) << "expected a new file renamed over the old one";
  EXPECT_EQ(after.st_mode & 07777, 0664u);
  EXPECT_EQ(attribute(SZ_PROFILEFILE, "user.note"), note) << "the extended attribute was lost";
  EXPECT_EQ(attribute(SZ_PROFILEFILE, "system.posix_acl_access"), acl) << "the ACL was lost";
  EXPECT_EQ(entries(), std::vector<std::string>{SZ_PROFILEFILE});

  // A folder whose default ACL would give every new file an ACL: the file stays without one.
  ASSERT_EQ(mkdir("inherits", 0755), 0);
  ASSERT_EQ(setxattr("inherits", "system.posix_acl_default", acl.data(), acl.size(), 0), 0);
  ASSERT_EQ(chdir("inherits"), 0);
  writeFile(SZ_PROFILEFILE, old_);
  ASSERT_EQ(removexattr(SZ_PROFILEFILE, "system.posix_acl_access"), 0);
  ASSERT_EQ(chmod(SZ_PROFILEFILE, 0640), 0);
  SaveProfile();
  EXPECT_EQ(readFile(SZ_PROFILEFILE), expected_);
  EXPECT_EQ(attribute(SZ_PROFILEFILE, "system.posix_acl_access"), std::vector<unsigned char>{})
      << "the new file took the folder's default ACL";
  EXPECT_EQ(statOf(SZ_PROFILEFILE).st_mode & 07777, 0640u);
  ASSERT_EQ(chdir(".."), 0);
}

// An attribute the saver may read but not give a new file (security.*, which takes
// CAP_SYS_ADMIN to set): the record goes into the file in place, and the attribute stays.
TEST_F(SaveFallback, AttributeThatCannotBeCarriedIsKeptByWritingInPlace) {
  if (!isRoot()) GTEST_SKIP() << "needs root to set a security attribute the saver cannot";
  ASSERT_EQ(chmod(".", 0777), 0);
  writeFile(SZ_PROFILEFILE, old_);
  ASSERT_EQ(chown(SZ_PROFILEFILE, uidNobody, gidNobody), 0);
  ASSERT_EQ(chmod(SZ_PROFILEFILE, 0644), 0);
  const std::vector<unsigned char> label = {'n', 'u', 'r', 'v', 'o'};
  if (setxattr(SZ_PROFILEFILE, "security.nurvo", label.data(), label.size(), 0) != 0)
    GTEST_SKIP() << "the file system of " << folder_
                 << " takes no security.nurvo attribute: " << std::strerror(errno);
  const struct stat before = statOf(SZ_PROFILEFILE);
  const int status = saveAs(uidNobody, gidNobody);
  if (status == cannotDrop) GTEST_SKIP() << "cannot become uid " << uidNobody;
  ASSERT_EQ(status, 0) << "the saving child did not end normally";
  EXPECT_EQ(readFile(SZ_PROFILEFILE), expected_);
  EXPECT_EQ(statOf(SZ_PROFILEFILE).st_ino, before.st_ino) << "expected the file written in place";
  EXPECT_EQ(attribute(SZ_PROFILEFILE, "security.nurvo"), label) << "the attribute was lost";
  EXPECT_EQ(entries(), std::vector<std::string>{SZ_PROFILEFILE});
}

// The clean-up of a root save takes only root's own strays: another user's files of that
// name, 0 or 52 bytes, private or not, stay in a sticky folder and in a plain one.
TEST_F(SaveFallback, CleanUpLeavesOtherUsersFilesAlone) {
  if (!isRoot()) GTEST_SKIP() << "needs root to make another user's files";
  const struct {
    const char* what;
    mode_t folderMode;
  } cases[] = {{"a sticky folder", 01777}, {"a plain folder", 0777}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all("shared");
    ASSERT_EQ(mkdir("shared", 0755), 0);
    ASSERT_EQ(chmod("shared", c.folderMode), 0);
    ASSERT_EQ(chdir("shared"), 0);
    const std::vector<std::string> others = {SZ_PROFILEFILE ".9.0.tmp", SZ_PROFILEFILE ".9.1.tmp"};
    writeFile(others[0].c_str(), {});
    writeFile(others[1].c_str(), expected_);
    for (const std::string& name : others) {
      ASSERT_EQ(chown(name.c_str(), uidOther, uidOther), 0);
      ASSERT_EQ(chmod(name.c_str(), 0600), 0);
    }
    writeFile(SZ_PROFILEFILE ".1.0.tmp", expected_);  // root's own: goes
    profile = savedRecord();
    SaveProfile();
    EXPECT_EQ(entries(), (std::vector<std::string>{SZ_PROFILEFILE, others[0], others[1]}));
    EXPECT_EQ(readFile(others[1]), expected_);
    ASSERT_EQ(chdir(".."), 0);
  }
}

}  // namespace
