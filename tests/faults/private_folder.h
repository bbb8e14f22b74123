// private_folder.h: a fresh temporary folder made the current directory for one test, and
// removed again after it, so fault tests run side by side and never touch the tree.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/temp_folder.h"

class PrivateFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    temp_ = std::make_unique<nurvo_testing::TempFolder>("nurvo-faults");
    ASSERT_TRUE(temp_->made());
    folder_ = temp_->folder();
    current_ = std::make_unique<nurvo_testing::CurrentFolder>(folder_);
  }
  void TearDown() override {
    current_.reset();
    temp_.reset();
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

 private:
  std::unique_ptr<nurvo_testing::TempFolder> temp_;
  std::unique_ptr<nurvo_testing::CurrentFolder> current_;
};
