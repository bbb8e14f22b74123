// temp_folder.h: a private temporary folder for one test (under TMPDIR, safe when tests run in
// parallel), removed with everything in it when the TempFolder goes, even where the test took
// permissions away; CurrentFolder, which makes a folder the current directory for its
// lifetime; CurrentTempFolder, the two together; namesIn, what a folder holds; fileText and
// fileBytes, what a file holds. The one
// such helper of every test folder (script_cases.py is the Python scripts').
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace nurvo_testing {

// A whole file's bytes, "" when it cannot be read; fileBytes gives them as unsigned bytes.
inline std::string fileText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
inline std::vector<unsigned char> fileBytes(const std::filesystem::path& path) {
  const std::string text = fileText(path);
  return {text.begin(), text.end()};
}

class TempFolder {
 public:
  explicit TempFolder(std::string_view prefix = "nurvo") {
    std::error_code ec;
    std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    if (ec) base = "/tmp";
    std::string pattern = (base / (std::string(prefix) + ".XXXXXX")).string();
    if (!mkdtemp(pattern.data())) {
      ADD_FAILURE() << "expected a temporary folder from " << pattern;
      return;
    }
    path_ = pattern;
  }
  ~TempFolder() {
    if (path_.empty()) return;
    std::error_code ec;
    // A test may have made a folder unreadable or unwritable; give them back to remove them.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ec);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(path_, ec))
      if (entry.is_directory(ec))
        std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all, ec);
    std::filesystem::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  bool made() const { return !path_.empty(); }
  const std::filesystem::path& folder() const { return path_; }
  std::string path() const { return path_.string(); }
  std::string path(const std::string& name) const { return (path_ / name).string(); }

  // Writes a file in the folder (replacing it); a failure fails the test.
  void write(const std::string& name, std::string_view bytes) const {
    std::ofstream out(path(name), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) ADD_FAILURE() << "cannot write " << path(name);
  }
  // A file's bytes, or "" when it cannot be read.
  std::string read(const std::string& name) const { return fileText(path_ / name); }

 private:
  std::filesystem::path path_;
};

class CurrentFolder {
 public:
  explicit CurrentFolder(const std::filesystem::path& folder) {
    std::error_code ec;
    previous_ = std::filesystem::current_path(ec);
    if (ec || folder.empty()) {
      ADD_FAILURE() << "cannot tell the current folder, or no folder to change to";
      return;
    }
    std::filesystem::current_path(folder, ec);
    if (ec) ADD_FAILURE() << "cannot change to " << folder << ": " << ec.message();
  }
  ~CurrentFolder() {
    std::error_code ec;
    if (!previous_.empty()) std::filesystem::current_path(previous_, ec);
  }
  CurrentFolder(const CurrentFolder&) = delete;
  CurrentFolder& operator=(const CurrentFolder&) = delete;

 private:
  std::filesystem::path previous_;
};

// A fresh TempFolder that is the current directory while it lives: the member of a fixture
// whose tests work with files in ".". The folder before it is current again afterwards.
class CurrentTempFolder {
 public:
  explicit CurrentTempFolder(std::string_view prefix = "nurvo")
      : temp_(prefix), current_(temp_.folder()) {}

  const TempFolder& temp() const { return temp_; }

 private:
  TempFolder temp_;  // made first, removed last
  CurrentFolder current_;
};

// The names in a folder, sorted (none when it cannot be read).
inline std::vector<std::string> namesIn(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace nurvo_testing
