// backend.h: the seam between the window system and what shows it. A backend owns the real
// screen (a terminal, an X display, or memory for tests). A cell backend is given the composed
// cell grid of the whole desktop; a pixel backend is told about every top-level window and
// given each one's own surface. Both hand back key, mouse and resize events. Nothing above
// pm/ sees this header.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pm {

// What a cell is drawn as; the backend maps each role to colours (or to reverse, bold and
// underline on a monochrome terminal).
enum class Role : uint8_t {
  Desktop,
  Window,          // window background and plain text
  Border,          // an inactive frame's border
  BorderActive,    // the active frame's border
  Title,           // an inactive title bar
  TitleActive,     // the active window's title bar
  Static,          // static text, group box lines and titles
  Button,          // a push button
  ButtonDefault,   // the default push button
  ButtonFocus,     // the push button or radio button with the focus
  Entry,           // an entry field
  EntryFocus,      // the entry field with the focus
  EntrySelection,  // selected text in an entry field
  EntryReadOnly,   // a read-only entry field
  Menu,            // action bar and pull-down items
  MenuHighlight,   // the highlighted menu item
  MenuDisabled,    // a disabled menu item
  Disabled,        // any disabled control
  Shadow,          // the look of a shadow (cells under one keep their role, with kAttrDim)
  HelpText,        // the help window's text
  HelpLink,        // a link in the help window
  HelpLinkFocus,   // the selected link
  Count
};

// Flags beside the role.
enum : uint8_t {
  kAttrUnderline = 0x01,  // a mnemonic letter
  kAttrBold = 0x02,
  kAttrDim = 0x04,  // drawn dimmed: under a shadow (the character kept), a disabled highlight
};

// One character cell. ch is a Unicode code point that is always printable (the painting
// layer turns every byte of code page 437 into its glyph, control bytes included).
struct Cell {
  char32_t ch = U' ';
  Role role = Role::Desktop;
  uint8_t flags = 0;
  bool operator==(const Cell&) const = default;
};

// The columns of one row that may have changed since the last present: [first, end).
struct RowChange {
  int first = 0;
  int end = 0;
  bool any() const { return end > first; }
};

// The composed screen, row 0 at the top as on a terminal; the painting layer converts from
// the window system's lower-left origin. It remembers which cells of each row were written
// since the last present, so that a backend compares and sends only those.
class CellGrid {
 public:
  CellGrid() = default;
  CellGrid(int columns, int rows) { resize(columns, rows); }
  void resize(int columns, int rows) {
    columns_ = columns < 0 ? 0 : columns;
    rows_ = rows < 0 ? 0 : rows;
    cells_.assign(static_cast<size_t>(columns_) * static_cast<size_t>(rows_), Cell{});
    changes_.assign(static_cast<size_t>(rows_), RowChange{});
    touchAll();
  }
  int columns() const { return columns_; }
  int rows() const { return rows_; }
  bool contains(int column, int row) const {
    return column >= 0 && row >= 0 && column < columns_ && row < rows_;
  }
  Cell& at(int column, int row) { return cells_[static_cast<size_t>(row) * columns_ + column]; }
  const Cell& at(int column, int row) const {
    return cells_[static_cast<size_t>(row) * columns_ + column];
  }

  // Marks columns [first, end) of a row as written (clipped to the grid).
  void touch(int row, int first, int end) {
    if (row < 0 || row >= rows_) return;
    first = first < 0 ? 0 : first;
    end = end > columns_ ? columns_ : end;
    if (end <= first) return;
    RowChange& change = changes_[static_cast<size_t>(row)];
    if (!change.any()) {
      change = {first, end};
    } else {
      if (first < change.first) change.first = first;
      if (end > change.end) change.end = end;
    }
  }
  void touchAll() {
    for (RowChange& change : changes_) change = {0, columns_};
  }
  const RowChange& changed(int row) const { return changes_[static_cast<size_t>(row)]; }
  // After a present: nothing is new.
  void clearChanges() {
    for (RowChange& change : changes_) change = {};
  }

 private:
  int columns_ = 0;
  int rows_ = 0;
  std::vector<Cell> cells_;
  std::vector<RowChange> changes_;
};

// Where the text cursor is shown, if anywhere (terminal coordinates, row 0 at the top).
struct Caret {
  bool visible = false;
  int column = 0;
  int row = 0;
};

enum class InputKind : uint8_t {
  Key,
  Mouse,
  Resize,  // the screen has a new size (columns and rows; a pixel backend: see desktopWidth)
  Close,   // the desktop is being closed (hang-up or terminate): close the application
  Redraw,  // the whole screen must be sent again (after a suspend, or Ctrl+L)
  Paste,   // text pasted into the terminal (bracketed paste), whole (text)
  // Pixel backends, each about InputEvent::window:
  WindowGeometry,   // the window manager or the user moved or sized it: its real rect
  WindowActivated,  // the focus came to it; the core activates it (or its modal dialog)
  WindowClose,      // the window manager asked to close it: WM_CLOSE, as its system menu's Close
  WindowMinimized,  // the window manager (or a task bar) iconified a frame: it is minimized
  WindowRestored,   // the window manager showed an iconified frame again: restored, activated
};

struct KeyInput {
  uint16_t vk = 0;  // a VK_* of pm_core.h, or 0 for a plain character
  char32_t ch = 0;  // the Unicode character typed, or 0
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
};

enum class MouseAction : uint8_t { Down, Up, Move };

struct MouseInput {
  int column = 0;  // terminal coordinates, row 0 at the top
  int row = 0;
  int button = 0;  // 1 left, 2 right, 3 middle; 0 for a move with no button
  MouseAction action = MouseAction::Down;
  int x = 0;  // a pixel backend: logical pixels inside InputEvent::window, top-left origin
  int y = 0;
};

// A rectangle in pixels. Which pixels it counts, and from which corner, is said where it is used.
struct PixelRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool empty() const { return width <= 0 || height <= 0; }
  bool operator==(const PixelRect&) const = default;
};
// The pixels two rects share (an empty rect when none).
inline PixelRect commonRect(const PixelRect& a, const PixelRect& b) {
  const int left = a.x > b.x ? a.x : b.x, top = a.y > b.y ? a.y : b.y;
  const int right = a.x + a.width < b.x + b.width ? a.x + a.width : b.x + b.width;
  const int bottom = a.y + a.height < b.y + b.height ? a.y + a.height : b.y + b.height;
  if (right <= left || bottom <= top) return {};
  return {left, top, right - left, bottom - top};
}

struct InputEvent {
  InputKind kind = InputKind::Key;
  uint64_t timeMs = 0;  // a monotonic time stamp; double clicks are told by it
  // A pixel backend: the top-level window that received the event (TopLevelInfo::id); 0 when
  // unknown, and always on a cell backend.
  uint32_t window = 0;
  KeyInput key;
  MouseInput mouse;
  int columns = 0;  // for Resize
  int rows = 0;
  std::u32string text;  // for Paste: the characters pasted, as the terminal sent them
  // For WindowGeometry: the window's real rect on the desktop, logical pixels, lower-left origin.
  PixelRect rect;
};

// What a backend shows: the whole desktop as cells, or each top-level window as pixels.
enum class SurfaceKind : uint8_t { Cells, Pixels };

// What a top-level window is, for a window manager (a dialog is transient for its owner).
enum class TopLevelKind : uint8_t { Frame, Dialog, MessageBox, Help, Menu, Other };

// A top-level window (a child of the desktop: frames, dialogs, message boxes, the help window,
// pull-down and pop-up menus), as the core tells a pixel backend about it.
struct TopLevelInfo {
  uint32_t id = 0;  // the HWND
  TopLevelKind kind = TopLevelKind::Other;
  uint32_t owner = 0;  // the top-level window of its owner, or 0
  PixelRect rect;      // on the desktop, logical pixels, lower-left origin (y upward)
  bool visible = false;
  bool modal = false;  // its owner is disabled while it is up
  bool movable = false;
  bool sizable = false;
  // A frame minimized in the core. A backend with a window manager iconifies the real window
  // (and leaves it where it was); one without shows the minimized frame at rect, as any other.
  bool minimized = false;
  std::string title;  // UTF-8
  bool operator==(const TopLevelInfo&) const = default;
};

// One top-level window's picture: width x height device pixels (logical pixels times scale),
// 32-bit 0x00RRGGBB, row-major from the top, stride = width.
struct PixelSurface {
  int width = 0;
  int height = 0;
  int scale = 1;  // device pixels per logical pixel it was painted at
  std::vector<uint32_t> pixels;
  void resize(int w, int h, uint32_t fill = 0) {
    width = w < 0 ? 0 : w;
    height = h < 0 ? 0 : h;
    pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), fill);
  }
  uint32_t* row(int y) { return pixels.data() + static_cast<size_t>(y) * width; }
  const uint32_t* row(int y) const { return pixels.data() + static_cast<size_t>(y) * width; }
  uint32_t at(int x, int y) const { return row(y)[x]; }
};

class Backend {
 public:
  virtual ~Backend() = default;
  // Cells or pixels: which way the core composes for this backend.
  virtual SurfaceKind surfaceKind() const { return SurfaceKind::Cells; }
  // The desktop's size. A cell backend answers columns and rows; a pixel backend answers its
  // size in logical pixels (desktopWidth, desktopHeight) and columns() = width / 8,
  // rows() = height / 16, for what still counts cells.
  virtual int columns() const = 0;
  virtual int rows() const = 0;
  virtual int desktopWidth() const { return 0; }
  virtual int desktopHeight() const { return 0; }
  // Device pixels per logical pixel (1, 2 or 3): a HiDPI screen draws each logical pixel as
  // scale x scale device pixels, with the font rasterised at the device size.
  virtual int pixelScale() const { return 1; }
  // Shows the grid (a pixel backend: never called). Only the cells the grid marks as changed
  // (CellGrid::changed) can differ from the last present, unless the size changed or forgetScreen
  // was called; a backend compares and sends only those.
  virtual void present(const CellGrid& grid, const Caret& caret) = 0;
  // True when more input is already waiting: the window system then draws nothing yet, so
  // that a burst of keys or a paste ends in one frame.
  virtual bool inputPending() { return false; }
  // Forgets what the screen shows, so that the next present sends every cell (Ctrl+L, or a
  // screen spoiled by another program).
  virtual void forgetScreen() {}
  // Waits up to timeoutMs (-1: no limit) for the next event; false when none came.
  virtual bool waitEvent(InputEvent& event, int timeoutMs) = 0;
  virtual void beep() = 0;
  // The title of the active frame, for a terminal that shows one; UTF-8.
  virtual void setTitle(std::string_view title) = 0;
  // Gives the real screen back (end of the run); safe to call more than once.
  virtual void shutdown() = 0;

  // Pixel backends. The core keeps each backend's idea of the top-level windows current
  // before it presents: syncTopLevel when one is new or anything in its TopLevelInfo changed,
  // destroyTopLevel when it is gone, restack with every known id, bottom to top, when the
  // order changed. presentSurface hands over a window's whole surface and the rects that
  // changed since the last (device pixels, top-left origin); the surface stays valid until
  // the next call for that window, so an expose repaints from it without the core.
  virtual void syncTopLevel(const TopLevelInfo&) {}
  virtual void destroyTopLevel(uint32_t /*id*/) {}
  virtual void restack(const std::vector<uint32_t>& /*bottomToTop*/) {}
  virtual void presentSurface(uint32_t /*id*/, const PixelSurface&,
                              const std::vector<PixelRect>& /*damage*/) {}

  // The clipboard of the entry fields' copy, cut and paste, UTF-8. A desktop's backend shares
  // it with other programs (the X CLIPBOARD selection); elsewhere it is the run's own, so that
  // text cut on a terminal is never simply lost.
  virtual void setClipboardText(std::string_view utf8) { clipboard_.assign(utf8); }
  virtual std::string clipboardText() { return clipboard_; }

 private:
  std::string clipboard_;
};

// The backend in use; set by WinInitialize (or installed by a test before it).
Backend* currentBackend();
// A test installs its backend before WinInitialize; WinTerminate does not destroy it.
void installBackend(Backend* backend);

// The backend the executable links, which WinInitialize starts when no test installed one:
// each backend library (pm/terminal, pm/headless) defines it. nullptr when it cannot start,
// with the reason in why ("standard output is not a terminal", "TERM is not set").
std::unique_ptr<Backend> createLinkedBackend(std::string& why);

}  // namespace pm
