// help_library.cpp: the reader of help libraries. The format is plain text, one line per LF:
//
//   :help-library 1              first line: the magic and the format version
//   ; a comment                  a line starting with ';' is skipped, anywhere
//   :panel 2100 Wage Entry       opens panel 2100 (1 to 65535, no leading zero) and its title
//   Text lines join into one     consecutive text lines make one paragraph, wrapped to the
//   paragraph. [[201|A link]]    window; [[N|text]] is a link to panel N, on one line
//                                an empty line ends a paragraph and is kept as a gap
//     Indented line              a line starting with a blank is shown as written
//   :end                         closes the panel
//
// Bytes are code page 437; tabs become blanks (stops every 8 columns). Anything else is an
// error with its line number, and nothing of the library is kept: a control byte other than
// tab (a CR included), a line over 200 bytes, a title over 60, text outside a panel, an
// unknown ':' line, a bad or duplicate panel number, a panel without a title or text, a
// panel not ended, a malformed link or one to a panel the library lacks, no panel at all.
#include "pm/help/help_library.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace pm::help {

namespace {

constexpr std::string_view kMagic = ":help-library";
constexpr int kVersion = 1;

struct LinkUse {
  uint16_t panel;
  size_t line;
};

// How many bytes at the start of text are neither below 0x20 nor DEL: eight at a time, with the
// word tricks that find a byte below a bound and a zero byte, then one at a time from the first
// word that may hold one.
size_t plainPrefix(std::string_view text) {
  constexpr uint64_t kOnes = 0x0101010101010101u;
  constexpr uint64_t kHighs = 0x8080808080808080u;
  size_t done = 0;
  for (; done + 8 <= text.size(); done += 8) {
    uint64_t word;
    std::memcpy(&word, text.data() + done, sizeof word);
    const uint64_t below = (word - kOnes * 0x20) & ~word & kHighs;
    const uint64_t del = word ^ (kOnes * 0x7F);
    if ((below | ((del - kOnes) & ~del & kHighs)) != 0) break;
  }
  while (done < text.size() && static_cast<unsigned char>(text[done]) >= 0x20 &&
         text[done] != 0x7F) {
    ++done;
  }
  return done;
}

// One pass over the bytes. Without panels to fill it only checks them, which needs no more than
// the panel numbers and the links; with them it also builds the panels. Both passes take every
// decision the same way, so bytes that one accepts the other accepts.
class Parser {
 public:
  explicit Parser(std::vector<HelpPanel>* panels) : panels_(panels) {}
  bool run(std::string_view bytes);
  const std::string& error() const { return error_; }

 private:
  bool fail(const std::string& why) {
    error_ = "line " + std::to_string(line_) + ": " + why;
    return false;
  }
  bool cleanLine(std::string_view raw, std::string& line);
  bool header(const std::string& line);
  bool openPanel(const std::string& line);
  bool closePanel();
  bool textLine(const std::string& line);
  bool parseSpans(std::string_view text, std::vector<HelpSpan>* spans);
  static void appendPlain(std::vector<HelpSpan>* spans, std::string_view text);
  bool known(uint16_t id) const;
  // The spans of the open panel's last block, or nullptr when only checking.
  std::vector<HelpSpan>* lastSpans() {
    return panels_ ? &panels_->back().blocks.back().spans : nullptr;
  }
  void addBlock(bool verbatim, bool gap) {
    ++openBlocks_;
    if (panels_) panels_->back().blocks.push_back(HelpBlock{verbatim, gap, {}});
  }

  std::vector<HelpPanel>* panels_;  // nullptr: check only
  std::vector<uint16_t> ids_;       // the panels seen so far
  std::vector<LinkUse> links_;
  uint16_t open_ = 0;  // the open panel, 0 for none
  size_t openBlocks_ = 0;
  bool inParagraph_ = false;
  bool blankSeen_ = false;  // an empty line since the last block of the open panel
  size_t line_ = 0;
  std::string error_;
};

// Checks the bytes of one line and expands its tabs.
bool Parser::cleanLine(std::string_view raw, std::string& line) {
  if (raw.size() > kMaxLineBytes)
    return fail("line longer than " + std::to_string(kMaxLineBytes) + " bytes");
  // Most lines hold neither a tab nor a control byte: their bytes are copied at once.
  const size_t plain = plainPrefix(raw);
  line.assign(raw.data(), plain);
  for (unsigned char byte : raw.substr(plain)) {
    if (byte == '\t') {
      do line += ' ';
      while (line.size() % 8 != 0);
    } else if (byte == '\r') {
      return fail("carriage return (lines must end with LF alone)");
    } else if (byte < 0x20 || byte == 0x7F) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "0x%02X", byte);
      return fail(std::string("control character ") + hex);
    } else {
      line += static_cast<char>(byte);
    }
  }
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return true;
}

bool Parser::header(const std::string& line) {
  std::string_view rest(line);
  if (rest.substr(0, kMagic.size()) != kMagic || rest.size() < kMagic.size() + 2 ||
      rest[kMagic.size()] != ' ')
    return fail("not a help library (the first line must be '" + std::string(kMagic) + " " +
                std::to_string(kVersion) + "')");
  if (rest.substr(kMagic.size() + 1) != std::to_string(kVersion))
    return fail("unsupported help library version '" + std::string(rest.substr(kMagic.size() + 1)) +
                "'");
  return true;
}

// ":panel N Title"
bool Parser::openPanel(const std::string& line) {
  if (open_) return fail("panel " + std::to_string(open_) + " is not ended (':end' missing)");
  std::string_view rest = std::string_view(line).substr(6);  // after ":panel"
  if (rest.empty() || rest[0] != ' ') return fail("':panel' needs a number and a title");
  rest.remove_prefix(1);
  size_t digits = 0;
  while (digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '9') ++digits;
  std::string_view number = rest.substr(0, digits);
  if (number.empty() || (digits < rest.size() && rest[digits] != ' '))
    return fail("bad panel number '" + std::string(rest.substr(0, rest.find(' '))) + "'");
  if (number.size() > 5 || number[0] == '0' || std::stoul(std::string(number)) > 65535)
    return fail("panel number " + std::string(number) + " is out of range (1 to 65535)");
  auto id = static_cast<uint16_t>(std::stoul(std::string(number)));
  if (known(id)) return fail("duplicate panel " + std::to_string(id));
  std::string_view title = rest.substr(digits);
  while (!title.empty() && title.front() == ' ') title.remove_prefix(1);
  if (title.empty()) return fail("panel " + std::to_string(id) + " has no title");
  if (title.size() > kMaxTitleBytes)
    return fail("title longer than " + std::to_string(kMaxTitleBytes) + " bytes");
  if (title.find("[[") != std::string_view::npos) return fail("a title cannot hold a link");
  ids_.push_back(id);
  if (panels_) panels_->push_back(HelpPanel{id, std::string(title), {}});
  open_ = id;
  openBlocks_ = 0;
  inParagraph_ = false;
  blankSeen_ = false;
  return true;
}

bool Parser::closePanel() {
  if (!open_) return fail("':end' without ':panel'");
  if (openBlocks_ == 0) return fail("panel " + std::to_string(open_) + " has no text");
  open_ = 0;
  return true;
}

bool Parser::known(uint16_t id) const {
  for (uint16_t seen : ids_)
    if (seen == id) return true;
  return false;
}

void Parser::appendPlain(std::vector<HelpSpan>* spans, std::string_view text) {
  if (spans == nullptr || text.empty()) return;
  if (!spans->empty() && spans->back().link == 0) spans->back().text += text;
  else spans->push_back(HelpSpan{std::string(text), 0});
}

// Splits one line into plain runs and [[N|text]] links.
bool Parser::parseSpans(std::string_view text, std::vector<HelpSpan>* spans) {
  while (!text.empty()) {
    size_t open = text.find("[[");
    size_t stray = text.find("]]");
    if (stray < open) return fail("']]' without '[['");
    if (open == std::string_view::npos) {
      appendPlain(spans, text);
      return true;
    }
    appendPlain(spans, text.substr(0, open));
    text.remove_prefix(open + 2);
    size_t bar = text.find('|');
    size_t close = text.find("]]");
    if (close == std::string_view::npos) return fail("link not closed with ']]'");
    if (bar == std::string_view::npos || bar > close) return fail("link without '|'");
    std::string_view number = text.substr(0, bar);
    std::string_view label = text.substr(bar + 1, close - bar - 1);
    bool digitsOnly = !number.empty() && number.size() <= 5 && number[0] != '0';
    for (char c : number) digitsOnly = digitsOnly && c >= '0' && c <= '9';
    if (!digitsOnly || std::stoul(std::string(number)) > 65535)
      return fail("bad panel number '" + std::string(number) + "' in a link");
    if (label.find_first_not_of(' ') == std::string_view::npos) return fail("link without text");
    if (label.find_first_of("[|") != std::string_view::npos)
      return fail("'[' or '|' inside the text of a link");
    auto id = static_cast<uint16_t>(std::stoul(std::string(number)));
    if (spans) spans->push_back(HelpSpan{std::string(label), id});
    links_.push_back(LinkUse{id, line_});
    text.remove_prefix(close + 2);
  }
  return true;
}

bool Parser::textLine(const std::string& line) {
  if (line.empty()) {
    inParagraph_ = false;
    blankSeen_ = true;
    return true;
  }
  const bool gap = blankSeen_ && openBlocks_ > 0;
  blankSeen_ = false;
  if (line[0] == ' ') {  // verbatim: a block of its own
    addBlock(true, gap);
    inParagraph_ = false;
    return parseSpans(line, lastSpans());
  }
  if (!inParagraph_) {
    addBlock(false, gap);
    inParagraph_ = true;
  } else {
    appendPlain(lastSpans(), " ");
  }
  return parseSpans(line, lastSpans());
}

bool Parser::run(std::string_view bytes) {
  std::string line;
  bool sawHeader = false;
  while (!bytes.empty()) {
    size_t end = bytes.find('\n');
    std::string_view raw = bytes.substr(0, end);
    bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
    ++line_;
    if (!cleanLine(raw, line)) return false;
    if (!sawHeader) {
      if (!header(line)) return false;
      sawHeader = true;
      continue;
    }
    if (!line.empty() && line[0] == ';') continue;
    if (line == ":end") {
      if (!closePanel()) return false;
    } else if (line.rfind(":panel", 0) == 0 && (line.size() == 6 || line[6] == ' ')) {
      if (!openPanel(line)) return false;
    } else if (!line.empty() && line[0] == ':') {
      return fail("unknown directive '" + line.substr(0, line.find(' ')) + "'");
    } else if (open_) {
      if (!textLine(line)) return false;
    } else if (!line.empty()) {
      return fail("text outside a panel");
    }
  }
  if (!sawHeader) {
    line_ = 1;
    return fail("empty file, not a help library");
  }
  if (open_) return fail("panel " + std::to_string(open_) + " is not ended (':end' missing)");
  if (ids_.empty()) return fail("the library has no panels");
  for (const LinkUse& use : links_) {
    if (!known(use.panel)) {
      line_ = use.line;
      return fail("link to panel " + std::to_string(use.panel) + ", which the library lacks");
    }
  }
  return true;
}

}  // namespace

// Checked bytes are kept, and their panels built the first time anyone looks: a program that
// never shows help pays for one pass over the library that allocates almost nothing.
bool HelpLibrary::keepChecked(std::string bytes, std::string& error) {
  panels_.clear();
  source_.clear();
  Parser parser(nullptr);
  if (!parser.run(bytes)) {
    error = parser.error();
    return false;
  }
  error.clear();
  source_ = std::move(bytes);
  return true;
}

const std::vector<HelpPanel>& HelpLibrary::panels() const {
  if (!source_.empty()) {
    const std::string source = std::move(source_);
    source_.clear();
    Parser(&panels_).run(source);  // checked once already: it builds what it accepted then
  }
  return panels_;
}

const HelpPanel* HelpLibrary::find(uint16_t id) const {
  for (const HelpPanel& panel : panels())
    if (panel.id == id) return &panel;
  return nullptr;
}

bool parseHelpLibrary(std::string_view bytes, HelpLibrary& library, std::string& error) {
  return library.keepChecked(std::string(bytes), error);
}

LoadResult loadHelpLibrary(const std::string& path, HelpLibrary& library, std::string& error) {
  // Only a regular file is opened (a device or FIFO of that name never is); it is read whole at
  // the size the folder gives, plus a byte to notice one that grew meanwhile.
  struct stat info;
  if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
    error = path + ": no such file";
    return LoadResult::Unreadable;
  }
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    error = path + ": cannot be opened";
    return LoadResult::Unreadable;
  }
  std::string bytes(std::min(static_cast<size_t>(info.st_size), kMaxLibraryBytes) + 1, '\0');
  size_t got = 0;
  bool failed = false;
  for (;;) {
    if (got == bytes.size()) {
      if (got > kMaxLibraryBytes) break;
      bytes.resize(std::min(got * 2, kMaxLibraryBytes + 1));
    }
    const ssize_t n = read(fd, bytes.data() + got, bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      failed = n < 0;
      break;
    }
    got += static_cast<size_t>(n);
  }
  close(fd);
  if (failed) {
    error = path + ": cannot be read";
    return LoadResult::Unreadable;
  }
  if (got > kMaxLibraryBytes) {
    error = path + ": larger than " + std::to_string(kMaxLibraryBytes) + " bytes";
    return LoadResult::Unreadable;
  }
  bytes.resize(got);
  if (!library.keepChecked(std::move(bytes), error)) {
    error = path + ": " + error;
    return LoadResult::Malformed;
  }
  return LoadResult::Ok;
}

}  // namespace pm::help
