// build_help_library.cpp: checks the help library's source and writes the library.
//   build_help_library SOURCE OUTPUT [PANEL...]
// The source must be plain ASCII (so it reads the same in any editor), parse as a help
// library and hold every PANEL named; then it is written to OUTPUT unchanged. Any fault is
// printed as "SOURCE:LINE: reason" and the exit status is 1, which fails the build.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "pm/help/help_library.h"

namespace {

int failWith(const std::string& message) {
  std::cerr << message << "\n";
  return 1;
}

// The line and column of the first byte outside ASCII, or 0 when there is none.
size_t firstNonAsciiLine(const std::string& bytes, size_t& column) {
  size_t line = 1;
  column = 1;
  for (unsigned char byte : bytes) {
    if (byte >= 0x80) return line;
    if (byte == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return failWith("usage: build_help_library SOURCE OUTPUT [PANEL...]");
  const std::string source = argv[1];
  const std::string output = argv[2];

  std::ifstream in(source, std::ios::binary);
  if (!in) return failWith(source + ": cannot be opened");
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return failWith(source + ": cannot be read");
  if (bytes.size() > pm::help::kMaxLibraryBytes) return failWith(source + ": too large");

  size_t column = 0;
  if (size_t line = firstNonAsciiLine(bytes, column))
    return failWith(source + ":" + std::to_string(line) + ": a byte outside ASCII at column " +
                    std::to_string(column) + " (write the source in plain ASCII)");

  pm::help::HelpLibrary library;
  std::string error;
  if (!pm::help::parseHelpLibrary(bytes, library, error)) {
    // error reads "line N: reason"; show it as SOURCE:N: reason.
    if (error.rfind("line ", 0) == 0) error = error.substr(5);
    return failWith(source + ":" + error);
  }
  for (int i = 3; i < argc; ++i) {
    char* end = nullptr;
    unsigned long id = std::strtoul(argv[i], &end, 10);
    if (!end || *end || id == 0 || id > 65535)
      return failWith(std::string("bad panel number ") + argv[i]);
    if (!library.find(static_cast<uint16_t>(id)))
      return failWith(source + ": panel " + std::to_string(id) + " is missing");
  }

  // Write beside the target and rename, so an interrupted build leaves no half library.
  const std::string temporary = output + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
      std::remove(temporary.c_str());
      return failWith(output + ": cannot be written");
    }
  }
  std::error_code ec;
  std::filesystem::rename(temporary, output, ec);
  if (ec) {
    std::remove(temporary.c_str());
    return failWith(output + ": " + ec.message());
  }
  return 0;
}
