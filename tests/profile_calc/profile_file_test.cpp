// Tests of the profile file: the 52-byte record byte for byte, every load case, and the save
// that replaces the file whole or not at all. Each test works in a private folder of its own.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "profile/profile.h"
#include "profile/profile_file.h"
#include "profile_globals.h"
#include "tests/support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

typedef std::vector<unsigned char> Bytes;

// The start texts converted, Married/Joint, Bi-Weekly.
const Bytes abExampleRecord = {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x39, 0x40, 0x00, 0x00, 0x00,
                               0x00, 0x00, 0x00, 0x54, 0x40, 0x00, 0x00, 0x00, 0x00, 0x00, 0x40,
                               0x7F, 0x40, 0x0B, 0xB5, 0xA6, 0x79, 0xC7, 0x29, 0xEA, 0x3F, 0x19,
                               0x00, 0x00, 0x00, 0xB8, 0x1E, 0x85, 0xEB, 0x51, 0xB8, 0x9E, 0x3F,
                               0xA5, 0x08, 0x00, 0x00, 0xAA, 0x08, 0x00, 0x00};

class ProfileFile : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProfileToStart();
    ASSERT_TRUE(here.temp().made());
  }

  static void WriteFile(const char* pszName, const Bytes& ab) {
    std::ofstream out(pszName, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(ab.data()), (std::streamsize)ab.size());
    ASSERT_TRUE(out.good()) << "could not write " << pszName;
  }

  static Bytes ReadFile(const char* pszName) { return nurvo_testing::fileBytes(pszName); }

  // Names in the folder besides the ones expected: a temporary file left behind shows here.
  std::vector<std::string> Entries() const { return nurvo_testing::namesIn(folder); }

  // Runs SaveProfile in a child process with the given limit lowered, so that even root
  // cannot create or write the new file.
  static void SaveInChildWithLimit(int iResource, rlim_t cbLimit) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      std::signal(SIGXFSZ, SIG_IGN);  // a write past the size limit then fails with EFBIG
      struct rlimit limit = {cbLimit, cbLimit};
      if (setrlimit(iResource, &limit) != 0) _exit(2);
      SaveProfile();
      _exit(0);
    }
    int iStatus = 0;
    ASSERT_EQ(waitpid(pid, &iStatus, 0), pid);
    ASSERT_TRUE(WIFEXITED(iStatus) && WEXITSTATUS(iStatus) == 0) << "child status " << iStatus;
  }

  nurvo_testing::CurrentTempFolder here{"nurvo-profile"};
  const std::string folder = here.temp().path();
};

TEST_F(ProfileFile, ExampleRecordIsWrittenByteForByte) {
  profile = profileStart;
  SaveProfile();
  EXPECT_EQ(ReadFile(SZ_PROFILEFILE), abExampleRecord);
  EXPECT_EQ(Entries(), std::vector<std::string>{SZ_PROFILEFILE});
}

TEST_F(ProfileFile, ExampleRecordLoadsAsTheStartSettings) {
  WriteFile(SZ_PROFILEFILE, abExampleRecord);
  std::strcpy(szRate, "x");
  LoadProfile();
  ExpectProfile(profileStart);
  EXPECT_EQ(ProfileTexts(),
            (PROFILETEXTS{"25.00", "80.00", "500.00", "0.8176", "25", "0", "0.03"}));
}

TEST_F(ProfileFile, FirstRunWithoutFileThenCloseWritesDefaults) {
  LoadProfile();
  SaveProfile();
  Bytes abExpected(44, 0x00);
  abExpected.insert(abExpected.end(), {0xA5, 0x08, 0x00, 0x00, 0xAA, 0x08, 0x00, 0x00});
  EXPECT_EQ(ReadFile(SZ_PROFILEFILE), abExpected);

  ResetProfileToStart();
  LoadProfile();
  EXPECT_EQ(ProfileTexts(), (PROFILETEXTS{"0.00", "0.00", "0.00", "0.0000", "0", "0", "0.00"}));
  ExpectProfile({0, 0, 0, 0, 0, 0, 0, IDR_MARRIEDJOINT, IDR_BIWEEKLY});
}

// Files that cannot be opened as a regular file for reading: defaults, start texts kept.
TEST_F(ProfileFile, UnopenableFileGivesTheDefaults) {
  const struct {
    const char* pszCase;
    void (*pfnMake)();
  } aCases[] = {
      {"missing", [] {}},
      {"a directory of that name", [] { ASSERT_EQ(mkdir(SZ_PROFILEFILE, 0755), 0); }},
      {"a link to itself", [] { ASSERT_EQ(symlink(SZ_PROFILEFILE, SZ_PROFILEFILE), 0); }},
      {"a dangling link", [] { ASSERT_EQ(symlink("gone", SZ_PROFILEFILE), 0); }},
      {"a FIFO", [] { ASSERT_EQ(mkfifo(SZ_PROFILEFILE, 0644), 0); }},
  };
  for (const auto& c : aCases) {
    SCOPED_TRACE(c.pszCase);
    fs::remove_all(SZ_PROFILEFILE);
    c.pfnMake();
    ResetProfileToStart();
    LoadProfile();
    EXPECT_EQ(profile.idStatus, (ULONG)IDR_MARRIEDJOINT);
    EXPECT_EQ(profile.idPayCycle, (ULONG)IDR_BIWEEKLY);
    EXPECT_EQ(profile.dRate, 0.0);
    EXPECT_EQ(profile.dStateTax, 0.0);
    EXPECT_EQ(profile.sWeeks, 0);
    EXPECT_EQ(ProfileTexts(), asStartTexts);
  }
}

TEST_F(ProfileFile, FileWithoutReadPermissionGivesTheDefaults) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads a file without read permission";
  WriteFile(SZ_PROFILEFILE, abExampleRecord);
  ASSERT_EQ(chmod(SZ_PROFILEFILE, 0200), 0);
  LoadProfile();
  EXPECT_EQ(profile.idStatus, (ULONG)IDR_MARRIEDJOINT);
  EXPECT_EQ(profile.dRate, 0.0);
  EXPECT_EQ(ProfileTexts(), asStartTexts);
}

TEST_F(ProfileFile, ShortFilesLoadTheBytesTheyHave) {
  const Bytes& ab = abExampleRecord;
  const struct {
    size_t cb;
    double dRate, dFactor, dStateTax;
    SHORT sWeeks;
    ULONG idStatus, idPayCycle;
    const char *pszRate, *pszStateTax;
  } aCases[] = {
      {0, 0.0, 0.0, 0.0, 0, 0, 0, "0.00", "0.00"},
      // Cut inside dRate: its two leading bytes are zero, so it is 0.
      {6, 0.0, 0.0, 0.0, 0, 0, 0, "0.00", "0.00"},
      // Cut inside dRate after its exponent byte: 0x4039 followed by zeros is 25.
      {8, 25.0, 0.0, 0.0, 0, 0, 0, "25.00", "0.00"},
      // Cut inside dStateTax: its four low bytes from the file, the high four zero.
      {40, 25.0, 0.8176, 1.9522361275e-314, 25, 0, 0, "25.00", "0.00"},
      {44, 25.0, 0.8176, 0.03, 25, 0, 0, "25.00", "0.03"},
      // Cut inside idPayCycle: its low byte 0xAA only.
      {49, 25.0, 0.8176, 0.03, 25, IDR_MARRIEDJOINT, 0xAA, "25.00", "0.03"},
  };
  for (const auto& c : aCases) {
    SCOPED_TRACE("file of " + std::to_string(c.cb) + " bytes");
    ResetProfileToStart();
    WriteFile(SZ_PROFILEFILE, Bytes(ab.begin(), ab.begin() + (long)c.cb));
    LoadProfile();
    EXPECT_EQ(profile.dRate, c.dRate);
    EXPECT_EQ(profile.dFactor, c.dFactor);
    EXPECT_EQ(profile.dStateTax, c.dStateTax);
    EXPECT_EQ(profile.sWeeks, c.sWeeks);
    EXPECT_EQ(profile.idStatus, c.idStatus);
    EXPECT_EQ(profile.idPayCycle, c.idPayCycle);
    EXPECT_STREQ(szRate, c.pszRate);
    EXPECT_STREQ(szStateTax, c.pszStateTax);
    EXPECT_STREQ(szWeeks, c.sWeeks ? "25" : "0");
  }
}

TEST_F(ProfileFile, LongerFileLoadsItsFirst52BytesAndIsSavedAt52) {
  Bytes ab = abExampleRecord;
  ab.insert(ab.end(), {1, 2, 3, 4, 5, 6, 7, 8});
  WriteFile(SZ_PROFILEFILE, ab);
  LoadProfile();
  EXPECT_EQ(profile.idPayCycle, (ULONG)IDR_BIWEEKLY);
  EXPECT_EQ(profile.dRate, 25.0);
  SaveProfile();
  EXPECT_EQ(ReadFile(SZ_PROFILEFILE), abExampleRecord);
}

TEST_F(ProfileFile, FieldsAreLittleEndianAtTheirOffsets) {
  profile = PAYPROFILE{-1.5, 2.0, 0.0, 1.0, -2, 0x1234, -0.0, 0x01020304u, 0xA0B0C0D0u};
  SaveProfile();
  Bytes ab = ReadFile(SZ_PROFILEFILE);
  ASSERT_EQ(ab.size(), 52u);
  EXPECT_EQ(Bytes(ab.begin(), ab.begin() + 8), (Bytes{0, 0, 0, 0, 0, 0, 0xF8, 0xBF}));
  EXPECT_EQ(Bytes(ab.begin() + 32, ab.begin() + 36), (Bytes{0xFE, 0xFF, 0x34, 0x12}));
  EXPECT_EQ(Bytes(ab.begin() + 36, ab.begin() + 44), (Bytes{0, 0, 0, 0, 0, 0, 0, 0x80}));
  EXPECT_EQ(Bytes(ab.begin() + 44, ab.end()), (Bytes{4, 3, 2, 1, 0xD0, 0xC0, 0xB0, 0xA0}));

  profile = PAYPROFILE{};
  LoadProfile();
  EXPECT_EQ(profile.dRate, -1.5);
  EXPECT_EQ(profile.sWeeks, -2);
  EXPECT_EQ(profile.sExemptions, 0x1234);
  EXPECT_TRUE(std::signbit(profile.dStateTax));
  EXPECT_EQ(profile.idPayCycle, 0xA0B0C0D0u);
}

TEST_F(ProfileFile, FileInAnotherFolderIsNeverFound) {
  WriteFile(SZ_PROFILEFILE, abExampleRecord);
  ASSERT_EQ(mkdir("elsewhere", 0755), 0);
  ASSERT_EQ(chdir("elsewhere"), 0);
  LoadProfile();
  EXPECT_EQ(profile.dRate, 0.0);
  EXPECT_EQ(ProfileTexts(), asStartTexts);
  SaveProfile();
  EXPECT_EQ(ReadFile(SZ_PROFILEFILE).size(), 52u);
  EXPECT_EQ(ReadFile("../" SZ_PROFILEFILE), abExampleRecord);
}

TEST_F(ProfileFile, SaveReplacesTheFileAndKeepsItsPermissionBits) {
  WriteFile(SZ_PROFILEFILE, Bytes(60, 0x55));
  ASSERT_EQ(chmod(SZ_PROFILEFILE, 0604), 0);
  profile.dRate = 1.0;
  SaveProfile();
  Bytes ab = ReadFile(SZ_PROFILEFILE);
  ASSERT_EQ(ab.size(), 52u);
  EXPECT_EQ(ab[7], 0x3F);
  struct stat st;
  ASSERT_EQ(stat(SZ_PROFILEFILE, &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0604u);
  EXPECT_EQ(Entries(), std::vector<std::string>{SZ_PROFILEFILE});
}

TEST_F(ProfileFile, NewFileGetsTheUsualPermissions) {
  mode_t maskOld = umask(022);
  SaveProfile();
  umask(maskOld);
  struct stat st;
  ASSERT_EQ(stat(SZ_PROFILEFILE, &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0644u);
}

// No write bit at all counts as read-only for root too.
TEST_F(ProfileFile, ReadOnlyFileLoadsAndIsLeftUntouched) {
  Bytes abOld = abExampleRecord;
  abOld.push_back(0x77);
  WriteFile(SZ_PROFILEFILE, abOld);
  ASSERT_EQ(chmod(SZ_PROFILEFILE, 0444), 0);
  LoadProfile();
  EXPECT_EQ(profile.dRate, 25.0);
  profile.dRate = 99.0;
  SaveProfile();
  EXPECT_EQ(ReadFile(SZ_PROFILEFILE), abOld);
  struct stat st;
  ASSERT_EQ(stat(SZ_PROFILEFILE, &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0444u);
  EXPECT_EQ(Entries(), std::vector<std::string>{SZ_PROFILEFILE});
}

TEST_F(ProfileFile, DirectoryOfThatNameIsLeftAlone) {
  ASSERT_EQ(mkdir(SZ_PROFILEFILE, 0755), 0);
  SaveProfile();
  EXPECT_TRUE(fs::is_directory(SZ_PROFILEFILE));
  EXPECT_EQ(Entries(), std::vector<std::string>{SZ_PROFILEFILE});
}

// When the new file cannot be created, or not written whole, the old one stays as it was and
// nothing is left behind. Resource limits bind root as well as an ordinary user.
TEST_F(ProfileFile, FailedSaveLeavesTheOldFileAsItWas) {
  const struct {
    const char* pszCase;
    int iResource;
    rlim_t cbLimit;
  } aCases[] = {
      {"no file can be opened", RLIMIT_NOFILE, 0},
      {"the file cannot grow past 10 bytes", RLIMIT_FSIZE, 10},
      {"the file cannot grow at all", RLIMIT_FSIZE, 0},
  };
  for (const auto& c : aCases) {
    SCOPED_TRACE(c.pszCase);
    WriteFile(SZ_PROFILEFILE, abExampleRecord);
    profile = PAYPROFILE{};
    profile.dRate = 7.0;
    SaveInChildWithLimit(c.iResource, c.cbLimit);
    EXPECT_EQ(ReadFile(SZ_PROFILEFILE), abExampleRecord);
    EXPECT_EQ(Entries(), std::vector<std::string>{SZ_PROFILEFILE});
  }
}

// The folder that takes no new file is saved into in place: tests/faults/save_fallback_test.cpp.

TEST_F(ProfileFile, RemovedCurrentFolderSavesNothingAndGoesOn) {
  ASSERT_EQ(mkdir("gone", 0755), 0);
  ASSERT_EQ(chdir("gone"), 0);
  ASSERT_EQ(rmdir((folder + "/gone").c_str()), 0);
  SaveProfile();
  LoadProfile();
  EXPECT_EQ(profile.idStatus, (ULONG)IDR_MARRIEDJOINT);
  EXPECT_EQ(Entries(), std::vector<std::string>{});
}

TEST_F(ProfileFile, SaveThroughALinkReplacesTheLinkedFile) {
  ASSERT_EQ(mkdir("shared", 0755), 0);
  WriteFile("shared/real.pfl", Bytes(52, 0));
  ASSERT_EQ(symlink("shared/real.pfl", SZ_PROFILEFILE), 0);
  profile = profileStart;
  SaveProfile();
  EXPECT_TRUE(fs::is_symlink(SZ_PROFILEFILE));
  EXPECT_EQ(ReadFile("shared/real.pfl"), abExampleRecord);
  EXPECT_EQ(fs::directory_iterator("shared")->path().filename(), "real.pfl");
}

// A save that finds the file already holding its record writes nothing: the same file, its
// time untouched. A record that differs still replaces the file by a new one.
TEST_F(ProfileFile, SaveOfTheRecordTheFileHoldsWritesNothing) {
  profile = profileStart;
  SaveProfile();
  const struct timespec atimesOld[2] = {{1000000000, 0}, {1000000000, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, SZ_PROFILEFILE, atimesOld, 0), 0);
  struct stat stBefore, stAfter;
  ASSERT_EQ(stat(SZ_PROFILEFILE, &stBefore), 0);
  SaveProfile();
  ASSERT_EQ(stat(SZ_PROFILEFILE, &stAfter), 0);
  EXPECT_EQ(stAfter.st_ino, stBefore.st_ino);
  EXPECT_EQ(stAfter.st_mtim.tv_sec, 1000000000) << "the unchanged record was written again";
  EXPECT_EQ(ReadFile(SZ_PROFILEFILE), abExampleRecord);

  // The same 52 bytes followed by more, or a record differing in its last byte: replaced.
  Bytes abLonger = abExampleRecord;
  abLonger.resize(60, 1);
  Bytes abDiffering = abExampleRecord;
  abDiffering[51] = 1;
  const struct {
    const char* pszCase;
    Bytes abFile;
  } aCases[] = {
      {"the record and 8 bytes more", abLonger},
      {"the last byte differs", abDiffering},
  };
  for (const auto& c : aCases) {
    SCOPED_TRACE(c.pszCase);
    WriteFile(SZ_PROFILEFILE, c.abFile);
    ASSERT_EQ(stat(SZ_PROFILEFILE, &stBefore), 0);
    SaveProfile();
    ASSERT_EQ(stat(SZ_PROFILEFILE, &stAfter), 0);
    EXPECT_EQ(ReadFile(SZ_PROFILEFILE), abExampleRecord);
    EXPECT_NE(stAfter.st_ino, stBefore.st_ino) << "expected a new file renamed over the old one";
  }
}

// New files that killed saves left beside NURVO.PFL go with the next save, also one that finds
// nothing to write: the user's own regular files of 0 or 52 bytes (the new file before and
// after its record) with that pattern of name. A new file that a running save holds (its
// lock), every name that is not exactly such a new file, and every file that no save made
// (another size, more than one link) stay.
TEST_F(ProfileFile, SaveRemovesTheNewFilesOfKilledSavesOnly) {
  // Killed before its record was written, and after.
  const struct {
    const char* pszName;
    Bytes ab;
  } aAbandoned[] = {{"NURVO.PFL.123.0.tmp", Bytes()},
                    {"NURVO.PFL.4294967295.99.tmp", abExampleRecord},
                    {"NURVO.PFL.1.2.tmp", Bytes()}};
  const char* apszKept[] = {"NURVO.PFL.1.2.tmp.bak", "NURVO.PFL.x.2.tmp", "NURVO.PFL.1.tmp",
                            "NURVO.PFL..2.tmp",      "other.1.2.tmp",     "NURVO.PFL.1.2.TMP",
                            "nurvo.pfl.1.2.tmp"};
  for (const auto& a : aAbandoned) WriteFile(a.pszName, a.ab);
  for (const char* psz : apszKept) WriteFile(psz, Bytes());
  WriteFile("NURVO.PFL.9.9.tmp", Bytes(53, 0));  // longer than any record: not ours
  WriteFile("NURVO.PFL.3.3.tmp", Bytes{'m', 'y', ' ', 'n', 'o', 't', 'e', 's'});
  WriteFile("NURVO.PFL.4.4.tmp", abExampleRecord);  // a file with another name too
  ASSERT_EQ(link("NURVO.PFL.4.4.tmp", "kept.pfl"), 0);
  ASSERT_EQ(mkdir("NURVO.PFL.8.8.tmp", 0755), 0);
  ASSERT_EQ(symlink("NURVO.PFL.123.0.tmp", "NURVO.PFL.7.7.tmp"), 0);
  ASSERT_EQ(mkfifo("NURVO.PFL.6.6.tmp", 0644), 0);
  // A save still running: its new file locked through an open file description of its own.
  int fdHeld = open("NURVO.PFL.5.5.tmp", O_WRONLY | O_CREAT | O_EXCL, 0644);
  ASSERT_GE(fdHeld, 0);
  struct flock lock = {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  ASSERT_EQ(fcntl(fdHeld, F_OFD_SETLK, &lock), 0);

  std::vector<std::string> asExpected(std::begin(apszKept), std::end(apszKept));
  asExpected.insert(asExpected.end(),
                    {SZ_PROFILEFILE, "NURVO.PFL.3.3.tmp", "NURVO.PFL.4.4.tmp", "NURVO.PFL.5.5.tmp",
                     "NURVO.PFL.6.6.tmp", "NURVO.PFL.7.7.tmp", "NURVO.PFL.8.8.tmp",
                     "NURVO.PFL.9.9.tmp", "kept.pfl"});
  std::sort(asExpected.begin(), asExpected.end());
  profile = profileStart;
  SaveProfile();
  EXPECT_EQ(Entries(), asExpected);
  EXPECT_EQ(ReadFile(SZ_PROFILEFILE), abExampleRecord);
  EXPECT_EQ(ReadFile("NURVO.PFL.3.3.tmp"), (Bytes{'m', 'y', ' ', 'n', 'o', 't', 'e', 's'}));

  // Once the running save ends without renaming (killed), the next save, here one with
  // nothing to write, takes its file away too.
  close(fdHeld);
  asExpected.erase(std::find(asExpected.begin(), asExpected.end(), "NURVO.PFL.5.5.tmp"));
  SaveProfile();
  EXPECT_EQ(Entries(), asExpected);
}

}  // namespace
