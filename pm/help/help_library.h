// help_library.h: a help library in memory (panels of paragraphs with links) and its reader.
// The file format is described at the top of help_library.cpp. Plain C++: no window calls, so
// the build tool that checks a library's source uses the same reader as the help manager.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pm::help {

// A run of text inside a block; link is the panel it leads to, or 0 for plain text.
struct HelpSpan {
  std::string text;  // code page 437, printable bytes only
  uint16_t link = 0;
};

// A paragraph (wrapped to the window) or a verbatim line (kept as written).
struct HelpBlock {
  bool verbatim = false;
  bool gapBefore = false;  // an empty line stood between it and the block before
  std::vector<HelpSpan> spans;
};

struct HelpPanel {
  uint16_t id = 0;
  std::string title;
  std::vector<HelpBlock> blocks;
};

enum class LoadResult { Ok, Unreadable, Malformed };

// A library holds the bytes it was read from until its panels are first asked for (a help
// library is checked whole when it is read, and most runs never show help), then the panels.
class HelpLibrary {
 public:
  const HelpPanel* find(uint16_t id) const;
  const std::vector<HelpPanel>& panels() const;

 private:
  friend bool parseHelpLibrary(std::string_view, HelpLibrary&, std::string&);
  friend LoadResult loadHelpLibrary(const std::string&, HelpLibrary&, std::string&);
  bool keepChecked(std::string bytes, std::string& error);
  mutable std::string source_;             // checked, not yet built into panels_
  mutable std::vector<HelpPanel> panels_;  // in the order of the file
};

// Largest library read, and the limits of a line and a title (in bytes).
inline constexpr size_t kMaxLibraryBytes = 1 << 20;
inline constexpr size_t kMaxLineBytes = 200;
inline constexpr size_t kMaxTitleBytes = 60;

// Parses a whole library. On failure returns false, leaves library empty and puts the reason
// in error, prefixed by the line it was found on ("line 12: duplicate panel 201").
bool parseHelpLibrary(std::string_view bytes, HelpLibrary& library, std::string& error);

// Reads and parses the file at path. Unreadable: it does not exist, is no regular file, is
// larger than kMaxLibraryBytes or cannot be read; Malformed: parseHelpLibrary refused it.
LoadResult loadHelpLibrary(const std::string& path, HelpLibrary& library, std::string& error);

}  // namespace pm::help
