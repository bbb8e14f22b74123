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

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

#include <sys/stat.h>

namespace pm::help {

const HelpPanel* HelpLibrary::find(uint16_t id) const {
  for (const HelpPanel& panel : panels_)
    if (panel.id == id) return &panel;
  return nullptr;
}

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

class Parser {
 public:
  Parser(HelpLibrary& library, std::vector<HelpPanel>& panels)
      : library_(library), panels_(panels) {}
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
  bool parseSpans(std::string_view text, std::vector<HelpSpan>& spans);
  static void appendPlain(std::vector<HelpSpan>& spans, std::string_view text);

  HelpLibrary& library_;
  std::vector<HelpPanel>& panels_;
  std::vector<LinkUse> links_;
  HelpPanel* open_ = nullptr;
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
  if (open_) return fail("panel " + std::to_string(open_->id) + " is not ended (':end' missing)");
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
  if (library_.find(id)) return fail("duplicate panel " + std::to_string(id));
  std::string_view title = rest.substr(digits);
  while (!title.empty() && title.front() == ' ') title.remove_prefix(1);
  if (title.empty()) return fail("panel " + std::to_string(id) + " has no title");
  if (title.size() > kMaxTitleBytes)
    return fail("title longer than " + std::to_string(kMaxTitleBytes) + " bytes");
  if (title.find("[[") != std::string_view::npos) return fail("a title cannot hold a link");
  panels_.push_back(HelpPanel{id, std::string(title), {}});
  open_ = &panels_.back();
  inParagraph_ = false;
  blankSeen_ = false;
  return true;
}

bool Parser::closePanel() {
  if (!open_) return fail("':end' without ':panel'");
  if (open_->blocks.empty()) return fail("panel " + std::to_string(open_->id) + " has no text");
  open_ = nullptr;
  return true;
}

void Parser::appendPlain(std::vector<HelpSpan>& spans, std::string_view text) {
  if (text.empty()) return;
  if (!spans.empty() && spans.back().link == 0)
    spans.back().text += text;
  else
    spans.push_back(HelpSpan{std::string(text), 0});
}

// Splits one line into plain runs and [[N|text]] links.
bool Parser::parseSpans(std::string_view text, std::vector<HelpSpan>& spans) {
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
    spans.push_back(HelpSpan{std::string(label), id});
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
  const bool gap = blankSeen_ && !open_->blocks.empty();
  blankSeen_ = false;
  if (line[0] == ' ') {  // verbatim: a block of its own
    open_->blocks.push_back(HelpBlock{true, gap, {}});
    inParagraph_ = false;
    return parseSpans(line, open_->blocks.back().spans);
  }
  if (!inParagraph_) {
    open_->blocks.push_back(HelpBlock{false, gap, {}});
    inParagraph_ = true;
  } else {
    appendPlain(open_->blocks.back().spans, " ");
  }
  return parseSpans(line, open_->blocks.back().spans);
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
  if (open_) return fail("panel " + std::to_string(open_->id) + " is not ended (':end' missing)");
  if (panels_.empty()) return fail("the library has no panels");
  for (const LinkUse& use : links_) {
    if (!library_.find(use.panel)) {
      line_ = use.line;
      return fail("link to panel " + std::to_string(use.panel) + ", which the library lacks");
    }
  }
  return true;
}

}  // namespace

bool parseHelpLibrary(std::string_view bytes, HelpLibrary& library, std::string& error) {
  library.panels_.clear();
  Parser parser(library, library.panels_);
  if (parser.run(bytes)) {
    error.clear();
    return true;
  }
  library.panels_.clear();
  error = parser.error();
  return false;
}

LoadResult loadHelpLibrary(const std::string& path, HelpLibrary& library, std::string& error) {
  struct stat info;
  if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
    error = path + ": no such file";
    return LoadResult::Unreadable;
  }
  // stdio rather than a file stream: a stream's locale set-up costs the start-up time and
  // memory of a program that otherwise needs none of it.
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(path.c_str(), "rb"), std::fclose);
  if (!in) {
    error = path + ": cannot be opened";
    return LoadResult::Unreadable;
  }
  std::string bytes;
  char chunk[8192];
  size_t got;
  while ((got = std::fread(chunk, 1, sizeof chunk, in.get())) > 0 && bytes.size() <= kMaxLibraryBytes)
    bytes.append(chunk, got);
  if (std::ferror(in.get())) {
    error = path + ": cannot be read";
    return LoadResult::Unreadable;
  }
  if (bytes.size() > kMaxLibraryBytes) {
    error = path + ": larger than " + std::to_string(kMaxLibraryBytes) + " bytes";
    return LoadResult::Unreadable;
  }
  if (!parseHelpLibrary(bytes, library, error)) {
    error = path + ": " + error;
    return LoadResult::Malformed;
  }
  return LoadResult::Ok;
}

}  // namespace pm::help
