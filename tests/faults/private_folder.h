// private_folder.h: a fresh temporary folder made the current directory for one test, and
// removed again after it, so fault tests run side by side and never touch the tree.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

class PrivateFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/nurvo-faults-XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr) << "expected a temporary folder from " << pattern;
    folder_ = pattern;
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(folder_);
  }
  void TearDown() override {
    std::filesystem::current_path(previous_);
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

  static std::vector<unsigned char> readFile(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  // The names in the current folder, sorted.
  static std::vector<std::string> entries() {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator("."))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  static std::string hex(const std::vector<unsigned char>& bytes) {
    std::string text;
    char two[4];
    for (unsigned char b : bytes) {
      snprintf(two, sizeof two, "%02X ", b);
      text += two;
    }
    return text;
  }

  std::filesystem::path folder_;
  std::filesystem::path previous_;
};
