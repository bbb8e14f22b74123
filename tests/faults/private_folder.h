// private_folder.h: a fresh temporary folder made the current directory for one test, and
// removed again after it, so fault tests run side by side and never touch the tree.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/temp_folder.h"

class PrivateFolderTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(here_.temp().made()); }

  static std::vector<unsigned char> readFile(const std::string& name) {
    return nurvo_testing::fileBytes(name);
  }

  // The names in the current folder, sorted.
  static std::vector<std::string> entries() { return nurvo_testing::namesIn("."); }

  static std::string hex(const std::vector<unsigned char>& bytes) {
    std::string text;
    char two[4];
    for (unsigned char b : bytes) {
      snprintf(two, sizeof two, "%02X ", b);
      text += two;
    }
    return text;
  }

  nurvo_testing::CurrentTempFolder here_{"nurvo-faults"};  // before folder_, which it names
  const std::filesystem::path folder_ = here_.temp().folder();
};
