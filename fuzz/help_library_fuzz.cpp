// help_library_fuzz.cpp: any bytes as a help library. The reader must not crash; a refused
// library comes with a reason ("line N: ...") and leaves nothing behind; an accepted one has
// well-formed panels (unique ids, titles within their limit, text without control bytes, links
// to panels that exist) and was free of control bytes to begin with. Reading the same bytes
// from a file gives the same answer.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "pm/help/help_library.h"

namespace {

using pm::help::HelpLibrary;
using pm::help::HelpPanel;

bool hasControlByte(std::string_view text) {
  for (unsigned char byte : text)
    if (byte < 0x20 || byte == 0x7F) return true;
  return false;
}

bool isReason(const std::string& error) {
  if (error.rfind("line ", 0) != 0) return false;
  size_t i = 5, digits = 0;
  while (i < error.size() && error[i] >= '0' && error[i] <= '9') ++i, ++digits;
  return digits > 0 && error.compare(i, 2, ": ") == 0 && error.size() > i + 2;
}

void checkPanels(const HelpLibrary& library) {
  FUZZ_CHECK(!library.panels().empty(), "an accepted library: expected at least one panel");
  std::set<uint16_t> ids;
  for (const HelpPanel& panel : library.panels()) {
    FUZZ_CHECK(panel.id != 0, "panel ids: expected 1 to 65535, saw 0");
    FUZZ_CHECK(ids.insert(panel.id).second, "panel %u: expected once, seen twice", panel.id);
    FUZZ_CHECK(library.find(panel.id) == &panel, "find(%u): expected that panel", panel.id);
    FUZZ_CHECK(!panel.title.empty() && panel.title.size() <= pm::help::kMaxTitleBytes &&
                   !hasControlByte(panel.title),
               "panel %u: expected a title of 1 to %zu printable bytes, saw %zu bytes", panel.id,
               pm::help::kMaxTitleBytes, panel.title.size());
    FUZZ_CHECK(!panel.blocks.empty(), "panel %u: expected some text", panel.id);
    for (const auto& block : panel.blocks) {
      for (const auto& span : block.spans) {
        FUZZ_CHECK(!hasControlByte(span.text), "panel %u: expected no control byte in its text",
                   panel.id);
        if (span.link != 0) {
          FUZZ_CHECK(library.find(span.link) != nullptr,
                     "panel %u: a link to panel %u, which the library lacks", panel.id, span.link);
          FUZZ_CHECK(span.text.find_first_not_of(' ') != std::string::npos,
                     "panel %u: a link to %u without text", panel.id, span.link);
        }
      }
    }
  }
}

std::string privateFile() {
  static std::string path;
  if (path.empty()) {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/nurvo-fuzz-help-XXXXXX";
    int fd = mkstemp(pattern.data());
    FUZZ_CHECK(fd >= 0, "expected a temporary file from %s", pattern.c_str());
    close(fd);
    path = pattern;
    atexit([] { unlink(path.c_str()); });
  }
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::setInput(data, size);
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  HelpLibrary library;
  std::string error;
  bool accepted = pm::help::parseHelpLibrary(bytes, library, error);
  if (accepted) {
    checkPanels(library);
    std::string_view withoutLayout = bytes;
    bool control = false;
    for (unsigned char byte : withoutLayout)
      control = control || ((byte < 0x20 && byte != '\t' && byte != '\n') || byte == 0x7F);
    FUZZ_CHECK(!control, "expected a library with control bytes to be refused, it was accepted");
  } else {
    FUZZ_CHECK(isReason(error), "a refused library: expected a reason \"line N: ...\", saw \"%s\"",
               error.c_str());
    FUZZ_CHECK(library.panels().empty(), "a refused library: expected no panels kept, saw %zu",
               library.panels().size());
  }

  std::string path = privateFile();
  FILE* file = fopen(path.c_str(), "wb");
  FUZZ_CHECK(file != nullptr, "expected to write %s", path.c_str());
  fwrite(data, 1, size, file);
  fclose(file);
  HelpLibrary loaded;
  std::string loadError;
  pm::help::LoadResult result = pm::help::loadHelpLibrary(path, loaded, loadError);
  FUZZ_CHECK(result == (accepted ? pm::help::LoadResult::Ok : pm::help::LoadResult::Malformed),
             "loadHelpLibrary: expected %s, saw result %d (%s)", accepted ? "Ok" : "Malformed",
             static_cast<int>(result), loadError.c_str());
  FUZZ_CHECK(loaded.panels().size() == library.panels().size(),
             "loadHelpLibrary: expected %zu panels as parsed, saw %zu", library.panels().size(),
             loaded.panels().size());
  return 0;
}
