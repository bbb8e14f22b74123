// help_layout.cpp: wraps a panel's paragraphs to a width. A paragraph is cut into words at
// blanks (runs of blanks count as one); a word may be made of several parts, as when a link
// is followed by a full stop. A word wider than the line is cut; so is a verbatim line.
#include "pm/help/help_layout.h"

#include <algorithm>

namespace pm::help {
namespace {

struct Part {
  std::string text;
  int link = -1;
};
using Word = std::vector<Part>;

// Characters, or pixels in the font.
int widthOf(std::string_view text, const TextMeasure* measure) {
  return measure ? measure->textWidth(text) : static_cast<int>(text.size());
}

int widthOf(const Word& word, const TextMeasure* measure) {
  int width = 0;
  for (const Part& part : word) width += widthOf(part.text, measure);
  return width;
}

class LineBuilder {
 public:
  LineBuilder(PanelLayout& layout, int width, const TextMeasure* measure)
      : layout_(layout), width_(width), measure_(measure) {}

  void append(const std::string& text, int link) {
    if (text.empty()) return;
    LayoutLine& line = current();
    if (link >= 0 && layout_.links[link].firstLine < 0)
      layout_.links[link].firstLine = static_cast<int>(layout_.lines.size()) - 1;
    if (!line.segments.empty() && line.segments.back().link == link && pendingX_ < 0)
      line.segments.back().text += text;
    else line.segments.push_back(LineSegment{text, link, pendingX_});
    pendingX_ = -1;
    used_ += widthOf(text, measure_);
  }
  // A verbatim column that starts at `x` pixels (a measured layout only).
  void appendAt(int x, const std::string& text, int link) {
    if (x > used_ && x < width_) {
      pendingX_ = x;
      used_ = x;
    }
    appendCut(text, link);
  }
  // Text that may run past the line end: cut into lines of the width.
  void appendCut(const std::string& text, int link) {
    if (!open_) newLine();
    size_t at = 0;
    while (at < text.size()) {
      if (used_ >= width_) newLine();
      // The most characters that fit the rest of the line; one at least on an empty line.
      size_t take = 0;
      while (at + take < text.size() &&
             used_ + widthOf(std::string_view(text).substr(at, take + 1), measure_) <= width_)
        ++take;
      if (take == 0 && used_ > 0) {
        newLine();
        continue;
      }
      take = std::max<size_t>(take, 1);
      append(text.substr(at, take), link);
      at += take;
    }
  }
  void newLine() {
    layout_.lines.emplace_back();
    used_ = 0;
    pendingX_ = -1;
    open_ = true;
  }
  void endBlock() { open_ = false; }
  int used() const { return open_ ? used_ : 0; }
  int width() const { return width_; }
  const TextMeasure* measure() const { return measure_; }

 private:
  LayoutLine& current() {
    if (!open_) newLine();
    return layout_.lines.back();
  }
  PanelLayout& layout_;
  int width_;
  const TextMeasure* measure_;
  int used_ = 0;
  int pendingX_ = -1;  // where the next segment starts, when a verbatim column says
  bool open_ = false;
};

// The words of a paragraph, each part keeping the link it came from.
std::vector<Word> wordsOf(const HelpBlock& block, const std::vector<int>& linkOfSpan) {
  std::vector<Word> words;
  bool inWord = false;
  for (size_t s = 0; s < block.spans.size(); ++s) {
    const std::string& text = block.spans[s].text;
    size_t at = 0;
    while (at < text.size()) {
      if (text[at] == ' ') {
        inWord = false;
        ++at;
        continue;
      }
      size_t end = text.find(' ', at);
      if (end == std::string::npos) end = text.size();
      if (!inWord) words.emplace_back();
      words.back().push_back(Part{text.substr(at, end - at), linkOfSpan[s]});
      inWord = true;
      at = end;
    }
  }
  return words;
}

void layoutParagraph(LineBuilder& builder, const std::vector<Word>& words) {
  const Part* previous = nullptr;
  const int blank = widthOf(" ", builder.measure());
  for (const Word& word : words) {
    const int width = widthOf(word, builder.measure());
    if (builder.used() > 0 && builder.used() + blank + width <= builder.width()) {
      // The blank between two words of one link belongs to the link.
      const int link = previous && previous->link == word.front().link ? previous->link : -1;
      builder.append(" ", link);
    } else if (builder.used() > 0) {
      builder.newLine();
    }
    for (const Part& part : word) builder.appendCut(part.text, part.link);
    previous = &word.back();
  }
}

// A verbatim span measured in pixels: runs of two blanks or more end a column, and the next
// one starts at its source column times the average width.
void appendVerbatimColumns(LineBuilder& builder, const std::string& text, int link, int& column) {
  const int average = builder.measure()->metrics().averageWidth;
  size_t at = 0;
  while (at < text.size()) {
    size_t gap = text.find("  ", at);
    if (gap == std::string::npos) gap = text.size();
    size_t next = gap;
    while (next < text.size() && text[next] == ' ') ++next;
    builder.appendAt(column * average, text.substr(at, gap - at), link);
    column += static_cast<int>(next - at);
    at = next;
  }
}

}  // namespace

PanelLayout layoutPanel(const HelpPanel& panel, int width, const TextMeasure* measure) {
  PanelLayout layout;
  layout.width = std::max(width, 1);
  LineBuilder builder(layout, layout.width, measure);
  for (const HelpBlock& block : panel.blocks) {
    std::vector<int> linkOfSpan;
    for (const HelpSpan& span : block.spans) {
      if (span.link) {
        linkOfSpan.push_back(static_cast<int>(layout.links.size()));
        layout.links.push_back(LaidOutLink{span.link, -1});
      } else {
        linkOfSpan.push_back(-1);
      }
    }
    if (block.gapBefore) layout.lines.emplace_back();
    if (block.verbatim) {
      builder.newLine();
      int column = 0;
      for (size_t s = 0; s < block.spans.size(); ++s) {
        if (measure) appendVerbatimColumns(builder, block.spans[s].text, linkOfSpan[s], column);
        else builder.appendCut(block.spans[s].text, linkOfSpan[s]);
      }
    } else {
      layoutParagraph(builder, wordsOf(block, linkOfSpan));
    }
    builder.endBlock();
  }
  for (LaidOutLink& link : layout.links) link.firstLine = std::max(link.firstLine, 0);
  return layout;
}

int linkAt(const PanelLayout& layout, int line, int column) {
  if (line < 0 || line >= static_cast<int>(layout.lines.size()) || column < 0) return -1;
  int at = 0;
  for (const LineSegment& segment : layout.lines[line].segments) {
    at += static_cast<int>(segment.text.size());
    if (column < at) return segment.link;
  }
  return -1;
}

}  // namespace pm::help
