// fuzz_check.h: how a fuzz target reports a finding. FUZZ_CHECK names the condition, what was
// expected and what was seen, shows the input, and aborts; libFuzzer and the corpus replay both
// count an abort as a failure.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace fuzz {

// The input under test, shown with every finding (set by each target at its start).
inline const uint8_t* currentInput = nullptr;
inline size_t currentSize = 0;

inline void setInput(const uint8_t* data, size_t size) {
  currentInput = data;
  currentSize = size;
}

// Printable ASCII as it is, every other byte as \xNN.
inline void printEscaped(FILE* out, const uint8_t* data, size_t size) {
  for (size_t i = 0; i < size; ++i) {
    if (data[i] >= 0x20 && data[i] < 0x7F && data[i] != '\\') fputc(data[i], out);
    else fprintf(out, "\\x%02X", data[i]);
  }
}

[[noreturn]] inline void fail(const char* file, int line, const char* condition, const char* format,
                              ...) {
  fprintf(stderr, "\n%s:%d: finding: %s\n  ", file, line, condition);
  va_list args;
  va_start(args, format);
  vfprintf(stderr, format, args);
  va_end(args);
  fprintf(stderr, "\n  input (%zu bytes): \"", currentSize);
  printEscaped(stderr, currentInput, currentSize < 512 ? currentSize : 512);
  fprintf(stderr, "%s\"\n", currentSize > 512 ? "..." : "");
  fflush(stderr);
  abort();
}

}  // namespace fuzz

#define FUZZ_CHECK(condition, ...)                                             \
  do {                                                                         \
    if (!(condition)) fuzz::fail(__FILE__, __LINE__, #condition, __VA_ARGS__); \
  } while (0)
