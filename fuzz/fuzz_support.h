// fuzz_support.h: what several fuzz targets need: a private folder to work in, whole-file
// reads and writes, the text printf gives for a figure, and the profile texts of program start.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz/fuzz_check.h"
#include "profile/profile.h"

namespace fuzz {

// A folder private to this process, made on first use and removed at exit with the files the
// targets leave in it; a PrivateFolder object enters it and goes back on destruction, since
// libFuzzer keeps relative paths.
class PrivateFolder {
 public:
  PrivateFolder() {
    std::string& folder = path();
    if (folder.empty()) {
      const char* base = std::getenv("TMPDIR");
      std::string pattern = std::string(base && *base ? base : "/tmp") + "/nurvo-fuzz-XXXXXX";
      FUZZ_CHECK(mkdtemp(pattern.data()) != nullptr, "expected a temporary folder from %s",
                 pattern.c_str());
      folder = pattern;
      atexit([] {
        for (const char* name : {"NURVO.PFL", "NURVO.HLP"}) unlink((path() + "/" + name).c_str());
        rmdir(path().c_str());
      });
    }
    previous_ = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    FUZZ_CHECK(previous_ >= 0 && chdir(folder.c_str()) == 0, "expected to enter %s",
               folder.c_str());
  }
  ~PrivateFolder() {
    if (fchdir(previous_) != 0) abort();
    close(previous_);
  }
  PrivateFolder(const PrivateFolder&) = delete;
  PrivateFolder& operator=(const PrivateFolder&) = delete;

 private:
  static std::string& path() {
    static std::string folder;
    return folder;
  }
  int previous_ = -1;
};

inline void writeFile(const char* name, const void* data, size_t size) {
  FILE* file = fopen(name, "wb");
  FUZZ_CHECK(file != nullptr, "expected to create %s", name);
  FUZZ_CHECK(fwrite(data, 1, size, file) == size, "expected to write %zu bytes to %s", size, name);
  fclose(file);
}

// The whole file, or "" when it cannot be read.
inline std::string readFile(const char* name) {
  std::string bytes;
  FILE* file = fopen(name, "rb");
  if (!file) return bytes;
  char buffer[256];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, n);
  fclose(file);
  return bytes;
}

// "%.Nf" as the C library writes it, with the program's words for the special values.
inline std::string printfFixed(double value, int decimals) {
  if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
  if (std::isinf(value)) return value < 0 ? "-infinity" : "infinity";
  char text[400];
  snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

// The profile texts as the program starts with them.
inline void setStartTexts() {
  std::strcpy(szRate, SZ_STARTRATE);
  std::strcpy(szHours, SZ_STARTHOURS);
  std::strcpy(szInsurance, SZ_STARTINSURANCE);
  std::strcpy(szFactor, SZ_STARTFACTOR);
  std::strcpy(szWeeks, SZ_STARTWEEKS);
  std::strcpy(szExemptions, SZ_STARTEXEMPTIONS);
  std::strcpy(szStateTax, SZ_STARTSTATETAX);
}

}  // namespace fuzz
