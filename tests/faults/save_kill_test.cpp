// save_kill_test.cpp: SaveProfile killed outright (SIGKILL) at random moments, over and over:
// the profile file must always hold one whole record, the old one or the new one, 52 bytes.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>

#include "private_folder.h"
#include "profile/profile.h"
#include "profile/profile_file.h"

namespace {

PAYPROFILE recordA() {
  PAYPROFILE p{};
  p.dRate = 25.0;
  p.dHours = 80.0;
  p.dInsurance = 500.0;
  p.dFactor = 0.8176;
  p.sWeeks = 25;
  p.dStateTax = 0.03;
  p.idStatus = IDR_MARRIEDJOINT;
  p.idPayCycle = IDR_BIWEEKLY;
  return p;
}

PAYPROFILE recordB() {
  PAYPROFILE p{};
  p.dRate = 31.75;
  p.dHours = 72.5;
  p.dInsurance = 123.45;
  p.dFactor = 0.65;
  p.sWeeks = 52;
  p.sExemptions = 3;
  p.dStateTax = 0.0525;
  p.idStatus = IDR_HEADOFHOUSEHOLD;
  p.idPayCycle = IDR_WEEKLY;
  return p;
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

  const unsigned seed = static_cast<unsigned>(
      std::chrono::steady_clock::now().time_since_epoch().count());
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> delayMicroseconds(0, 4000);
  int seenA = 0, seenB = 0;
  const int rounds = 200;
  for (int round = 0; round < rounds; ++round) {
    pid_t child = fork();
    ASSERT_GE(child, 0) << "fork failed";
    if (child == 0) {
      for (;;) {  // saves until killed
        profile = recordB();
        SaveProfile();
        profile = recordA();
        SaveProfile();
      }
    }
    usleep(static_cast<useconds_t>(delayMicroseconds(random)));
    kill(child, SIGKILL);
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
}

}  // namespace
