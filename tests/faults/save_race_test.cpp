// save_race_test.cpp: an attacker in a sticky folder that everybody may write to keeps
// exchanging (renameat2 RENAME_EXCHANGE) an empty NURVO.PFL of its own with a symbolic link of
// its own to a victim's file, while saves and loads run there, as root and as an ordinary
// user. The victim's file is never written, truncated or read, and no record lands in a file
// of the attacker's. The race only bites where the kernel's own link rule is off, so the test
// turns fs.protected_symlinks off for its run (root only) and puts it back afterwards.
#include <fcntl.h>
#include <grp.h>
#include <stdio.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <iostream>

#include "private_folder.h"
#include "profile/profile.h"
#include "profile/profile_file.h"

namespace {

const char szProtectedSymlinks[] = "/proc/sys/fs/protected_symlinks";
const uid_t uidNobody = 65534;
const gid_t gidNobody = 65534;
const uid_t uidAttacker = 47021;  // an id that names nobody on the system
const gid_t gidAttacker = 47021;

// fs.protected_symlinks set to 0 while it lives, and put back as it was when it goes: every
// way out of the test passes through the destructor (the children leave by _exit), and a
// termination signal (a timeout, Ctrl+C) puts it back before it ends the process.
class ProtectedSymlinksOff {
 public:
  ProtectedSymlinksOff() {
    FILE* file = std::fopen(szProtectedSymlinks, "r");
    int old = 0;
    if (!file || std::fscanf(file, "%d", &old) != 1) {
      why_ = std::string("cannot read ") + szProtectedSymlinks + ": " + std::strerror(errno);
      if (file) std::fclose(file);
      return;
    }
    std::fclose(file);
    cchOld_ = std::snprintf(achOld_, sizeof achOld_, "%d\n", old);
    for (int iSignal : aiSignals) std::signal(iSignal, PutBackAndEnd);
    if (!write("0\n", 2)) {
      why_ = std::string("cannot write ") + szProtectedSymlinks + ": " + std::strerror(errno);
      cchOld_ = 0;
    }
  }
  ~ProtectedSymlinksOff() {
    if (cchOld_ > 0) {
      EXPECT_TRUE(write(achOld_, cchOld_))
          << "could not put " << szProtectedSymlinks << " back to " << achOld_;
    }
    for (int iSignal : aiSignals) std::signal(iSignal, SIG_DFL);
  }
  ProtectedSymlinksOff(const ProtectedSymlinksOff&) = delete;
  ProtectedSymlinksOff& operator=(const ProtectedSymlinksOff&) = delete;

  bool off() const { return why_.empty(); }
  const std::string& why() const { return why_; }

 private:
  static bool write(const char* pch, int cch) {  // async-signal-safe
    int fd = open(szProtectedSymlinks, O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    bool fWritten = ::write(fd, pch, (size_t)cch) == cch;
    return close(fd) == 0 && fWritten;
  }
  static void PutBackAndEnd(int iSignal) {
    if (cchOld_ > 0) write(achOld_, cchOld_);
    std::signal(iSignal, SIG_DFL);
    raise(iSignal);
  }

  static constexpr int aiSignals[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT};
  static inline char achOld_[16];
  static inline volatile sig_atomic_t cchOld_ = 0;
  std::string why_;
};

// Shared between the test, the attacker and the saver (an anonymous shared mapping).
struct RACE {
  std::atomic<long> cSwaps;     // exchanges done so far: even, NURVO.PFL is the empty file
  std::atomic<int> fStop;       // the attacker stops
  std::atomic<int> fReady;      // the attacker has its two names in place
  std::atomic<int> iSwapErrno;  // why an exchange failed (the saver moved a name), 0 if none
  std::atomic<int> cRounds;     // saves and loads done
  std::atomic<int> cRacedFromFile, cRacedFromLink;  // rounds with an exchange during them
  std::atomic<int> cVictimRead;                     // loads that came back with the victim's bytes
};

PAYPROFILE savedRecord() {
  return {31.75, 72.5, 123.45, 0.65, 52, 3, 0.04, IDR_HEADOFHOUSEHOLD, IDR_WEEKLY};
}

class SaveRace : public PrivateFolderTest {
 protected:
  static bool drop(uid_t uid, gid_t gid) {
    return setgroups(0, nullptr) == 0 && setgid(gid) == 0 && setuid(uid) == 0;
  }

  // The attacker, in the shared folder: an empty NURVO.PFL and a link "swap" to the victim,
  // both its own, exchanged as fast as it can until told to stop.
  static void attack(RACE* prace, const std::string& victim) {
    if (!drop(uidAttacker, gidAttacker)) _exit(cannotDrop);
    int fd = open(SZ_PROFILEFILE, O_WRONLY | O_CREAT | O_EXCL, 0666);
    if (fd < 0 || fchmod(fd, 0666) != 0 || symlink(victim.c_str(), "swap") != 0) _exit(2);
    close(fd);
    prace->fReady = 1;
    while (!prace->fStop) {
      if (renameat2(AT_FDCWD, SZ_PROFILEFILE, AT_FDCWD, "swap", RENAME_EXCHANGE) != 0) {
        prace->iSwapErrno = errno;
        _exit(0);
      }
      prace->cSwaps.fetch_add(1);
    }
    _exit(0);
  }

  // The saver: saves and loads in turn until both states have been raced often enough.
  static void save(RACE* prace, uid_t uid, gid_t gid) {
    if (uid != 0 && !drop(uid, gid)) _exit(cannotDrop);
    for (int iRound = 0; iRound < maxRounds && !prace->iSwapErrno; ++iRound) {
      if (iRound >= minRounds && prace->cRacedFromFile >= minRaced &&
          prace->cRacedFromLink >= minRaced)
        break;
      const long cBefore = prace->cSwaps.load();
      profile = savedRecord();
      profile.dRate += iRound;  // a record the file never holds, so every save writes
      SaveProfile();
      profile = PAYPROFILE{};
      LoadProfile();
      if (profile.idStatus == victimWord) prace->cVictimRead.fetch_add(1);
      if (prace->cSwaps.load() != cBefore)
        (cBefore % 2 == 0 ? prace->cRacedFromFile : prace->cRacedFromLink).fetch_add(1);
      prace->cRounds.fetch_add(1);
    }
    _exit(0);
  }

  static int waitFor(pid_t child) {
    int status = 0;
    if (waitpid(child, &status, 0) != child) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

  // One run: the victim's file owned by victimUid, the saves as saverUid.
  void race(const char* what, uid_t saverUid, gid_t saverGid) {
    SCOPED_TRACE(what);
    std::filesystem::remove_all("victims");
    std::filesystem::remove_all("shared");
    ASSERT_EQ(mkdir("victims", 0755), 0);
    const std::string victim = (folder_ / "victims/secret").string();
    {
      std::ofstream out(victim, std::ios::binary);
      out.write(reinterpret_cast<const char*>(victimBytes_.data()),
                (std::streamsize)victimBytes_.size());
    }
    ASSERT_EQ(chown(victim.c_str(), saverUid, saverGid), 0);
    ASSERT_EQ(chmod(victim.c_str(), saverUid == 0 ? 0644 : 0600), 0);
    ASSERT_EQ(mkdir("shared", 01777), 0);
    ASSERT_EQ(chmod("shared", 01777), 0);
    ASSERT_EQ(chdir("shared"), 0);
    struct stat stVictim;
    ASSERT_EQ(stat(victim.c_str(), &stVictim), 0);

    void* pv =
        mmap(nullptr, sizeof(RACE), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(pv, MAP_FAILED);
    RACE* prace = new (pv) RACE{};
    pid_t attacker = fork();
    ASSERT_GE(attacker, 0);
    if (attacker == 0) attack(prace, victim);
    while (!prace->fReady && waitpid(attacker, nullptr, WNOHANG) == 0) usleep(1000);
    pid_t saver = prace->fReady ? fork() : -1;
    if (saver == 0) save(prace, saverUid, saverGid);
    const int saverStatus = saver > 0 ? waitFor(saver) : -1;
    prace->fStop = 1;
    const int attackerStatus = waitFor(attacker);
    struct {
      long cSwaps;
      int cRounds, cRacedFromFile, cRacedFromLink, cVictimRead;
    } const seen = {prace->cSwaps.load(), prace->cRounds.load(), prace->cRacedFromFile.load(),
                    prace->cRacedFromLink.load(), prace->cVictimRead.load()};
    const int iSwapErrno = prace->iSwapErrno;
    munmap(pv, sizeof(RACE));
    ASSERT_EQ(chdir(".."), 0);
    if (attackerStatus == cannotDrop || saverStatus == cannotDrop) {
      skipped_ = true;
      GTEST_SKIP() << "cannot become uid " << uidAttacker << " or " << saverUid;
    }
    ASSERT_EQ(attackerStatus, 0) << "the attacker did not end normally";
    EXPECT_EQ(iSwapErrno, 0) << "the attacker's exchange failed (a save took one of its "
                                "names): "
                             << std::strerror(iSwapErrno);
    ASSERT_EQ(saverStatus, 0) << "the saver did not end normally";
    std::cout << "[          ] " << what << ": " << seen.cRounds << " saves and loads, "
              << seen.cSwaps << " exchanges; " << seen.cRacedFromFile
              << " rounds raced from the file, " << seen.cRacedFromLink << " from the link\n";
    EXPECT_GE(seen.cRacedFromFile, minRaced) << "too few rounds raced: the test did not race";
    EXPECT_GE(seen.cRacedFromLink, minRaced) << "too few rounds raced: the test did not race";

    EXPECT_EQ(seen.cVictimRead, 0) << "loads read the victim's file";
    EXPECT_EQ(readFile(victim), victimBytes_) << "the victim's file was written or truncated";
    struct stat stAfter;
    ASSERT_EQ(stat(victim.c_str(), &stAfter), 0);
    EXPECT_EQ(stAfter.st_ino, stVictim.st_ino) << "the victim's file was replaced";
    EXPECT_EQ(stAfter.st_mtim.tv_nsec, stVictim.st_mtim.tv_nsec) << "the victim's file was written";
    EXPECT_EQ(entries("victims"), std::vector<std::string>{"secret"});
    // The attacker's two names are as it made them: its empty file, its link.
    EXPECT_EQ(entries("shared"), (std::vector<std::string>{SZ_PROFILEFILE, "swap"}));
    for (const char* name : {"shared/" SZ_PROFILEFILE, "shared/swap"}) {
      struct stat st;
      ASSERT_EQ(lstat(name, &st), 0) << name;
      EXPECT_EQ(st.st_uid, uidAttacker) << name << " is no longer the attacker's";
      if (S_ISREG(st.st_mode))
        EXPECT_EQ(st.st_size, 0) << name << ": a record landed in the attacker's file";
      else EXPECT_TRUE(S_ISLNK(st.st_mode)) << name;
    }
  }

  static std::vector<std::string> entries(const std::string& folder) {
    return nurvo_testing::namesIn(folder);
  }

  static constexpr int cannotDrop = 77;
  static constexpr int minRounds = 300, maxRounds = 20000, minRaced = 25;
  static constexpr ULONG victimWord = 0x56565656;
  const std::vector<unsigned char> victimBytes_ = std::vector<unsigned char>(60, 0x56);
  bool skipped_ = false;
};

TEST_F(SaveRace, SwappingAttackerGetsNoForeignFileWrittenOrRead) {
  if (geteuid() != 0)
    GTEST_SKIP() << "needs root: to turn fs.protected_symlinks off and to act as other users";
  ProtectedSymlinksOff off;
  if (!off.off()) GTEST_SKIP() << off.why();
  ASSERT_EQ(chmod(folder_.c_str(), 0755), 0);  // the other users reach the folders inside
  race("root saves", 0, 0);
  if (skipped_ || HasFatalFailure()) return;
  race("an ordinary user saves", uidNobody, gidNobody);
}

}  // namespace
