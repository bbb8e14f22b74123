// save_kill_test.cpp: SaveProfile killed outright (SIGKILL) at random moments, over and over:
// the profile file must always hold one whole record, the old one or the new one, 52 bytes, and
// the next save that completes leaves nothing else behind. Two saves racing each other leave
// one of their records whole.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <random>

#include "private_folder.h"
#include "profile/profile.h"
#include "profile/profile_file.h"

namespace {

// The example record and one that differs from it in every field (rate, hours, insurance,
// factor, weeks, exemptions, state tax, status, pay cycle).
PAYPROFILE recordA() {
  return {25.0, 80.0, 500.0, 0.8176, 25, 0, 0.03, IDR_MARRIEDJOINT, IDR_BIWEEKLY};
}
PAYPROFILE recordB() {
  return {31.75, 72.5, 123.45, 0.65, 52, 3, 0.0525, IDR_HEADOFHOUSEHOLD, IDR_WEEKLY};
}

class SaveKilled : public PrivateFolderTest {};

TEST_F(SaveKilled, FileIsAlwaysTheOldOrTheNewRecord) {
  profile = recordB();
  SaveProfile();
  const std::vector<unsigned char> bytesB = readFile(SZ_PROFILEFILE);
  profile = recordA();
  SaveProfile();
  const std::vector<unsigned char> bytesA = readFile(SZ_PROFILEFILE);
  ASSERT_EQ(bytesA.size(), 52u);
  ASSERT_EQ(bytesB.size(), 52u);
  ASSERT_NE(bytesA, bytesB);

  // A save's time here and now: its fsyncs take microseconds on a quiet machine and many
  // milliseconds on a loaded one, so the kills are timed from the child's own progress.
  // (Records that differ each time: a save of the record the file holds writes nothing.)
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 4; ++i) {
    profile = i % 2 ? recordA() : recordB();
    SaveProfile();
  }
  const auto saveMicroseconds = std::chrono::duration_cast<std::chrono::microseconds>(
                                    std::chrono::steady_clock::now() - start)
                                    .count() /
                                4;

  const unsigned seed =
      static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count());
  std::mt19937 random(seed);
  // Each kill comes after 1 to 4 whole saves (the last one B or A), anywhere in the next.
  std::uniform_int_distribution<int> savesBefore(1, 4);
  std::uniform_int_distribution<long> delayMicroseconds(0, std::max<long>(1, saveMicroseconds));
  int seenA = 0, seenB = 0;
  const int rounds = 200;
  for (int round = 0; round < rounds; ++round) {
    int saved[2];
    ASSERT_EQ(pipe(saved), 0) << "pipe failed";
    pid_t child = fork();
    ASSERT_GE(child, 0) << "fork failed";
    if (child == 0) {
      close(saved[0]);
      for (;;) {  // saves until killed, one byte down the pipe after each
        profile = recordB();
        SaveProfile();
        if (write(saved[1], "B", 1) != 1) _exit(1);
        profile = recordA();
        SaveProfile();
        if (write(saved[1], "A", 1) != 1) _exit(1);
      }
    }
    close(saved[1]);
    char done = 0;
    for (int wanted = savesBefore(random); wanted > 0; --wanted) {
      ASSERT_EQ(read(saved[0], &done, 1), 1) << "the saving child ended on its own";
    }
    usleep(static_cast<useconds_t>(delayMicroseconds(random)));
    kill(child, SIGKILL);
    close(saved[0]);
    int status = 0;
    waitpid(child, &status, 0);
    std::vector<unsigned char> seen = readFile(SZ_PROFILEFILE);
    ASSERT_TRUE(seen == bytesA || seen == bytesB)
        << "round " << round << " (seed " << seed << "): expected one of the two 52-byte records, "
        << "saw " << seen.size() << " bytes: " << hex(seen);
    (seen == bytesA ? seenA : seenB) += 1;
  }
  // Both outcomes show that the kills landed at different points of the loop of saves.
  EXPECT_GT(seenA, 0) << "every kill left record B (seed " << seed << ")";
  EXPECT_GT(seenB, 0) << "every kill left record A (seed " << seed << ")";

  // Whatever the kills left beside it, one save that completes leaves the file alone.
  const size_t strays = entries().size() - 1;
  std::cout << "[          ] the kills left " << strays << " new files\n";
  profile = recordB();
  SaveProfile();
  EXPECT_EQ(entries(), std::vector<std::string>{SZ_PROFILEFILE})
      << "after " << rounds << " kills (" << strays << " new files left by them, seed " << seed
      << "), expected one save to leave only " << SZ_PROFILEFILE;
  EXPECT_EQ(readFile(SZ_PROFILEFILE), bytesB);
}

// Two processes saving different records at the same moment, a hundred times: the file is
// always one of the two records whole, and no new file is left behind.
TEST_F(SaveKilled, TwoSavesAtOnceLeaveOneWholeRecord) {
  const PAYPROFILE records[2] = {recordA(), recordB()};
  std::vector<unsigned char> bytes[2];
  for (int i = 0; i < 2; ++i) {
    profile = records[i];
    SaveProfile();
    bytes[i] = readFile(SZ_PROFILEFILE);
  }
  PAYPROFILE before = recordA();
  before.dRate = 1.0;
  int seen[2] = {0, 0};
  for (int round = 0; round < 100; ++round) {
    profile = before;  // the file holds neither record, so both saves must write
    SaveProfile();
    int go[2];
    ASSERT_EQ(pipe(go), 0);
    pid_t children[2];
    for (int i = 0; i < 2; ++i) {
      children[i] = fork();
      ASSERT_GE(children[i], 0) << "fork failed";
      if (children[i] == 0) {
        close(go[1]);
        char start;
        if (read(go[0], &start, 1) != 1) _exit(1);
        profile = records[i];
        SaveProfile();
        _exit(0);
      }
    }
    close(go[0]);
    ASSERT_EQ(write(go[1], "GG", 2), 2);  // both go at once
    close(go[1]);
    for (pid_t child : children) {
      int status = 0;
      ASSERT_EQ(waitpid(child, &status, 0), child);
      ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
    }
    const std::vector<unsigned char> file = readFile(SZ_PROFILEFILE);
    ASSERT_TRUE(file == bytes[0] || file == bytes[1])
        << "round " << round << ": expected one of the two records, saw " << file.size()
        << " bytes: " << hex(file);
    seen[file == bytes[0] ? 0 : 1] += 1;
    ASSERT_EQ(entries(), std::vector<std::string>{SZ_PROFILEFILE}) << "round " << round;
  }
  std::cout << "[          ] record A last " << seen[0] << " times, record B " << seen[1]
            << " times\n";
}

}  // namespace
