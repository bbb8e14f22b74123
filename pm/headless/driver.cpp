// driver.cpp: the headless backend (a cell grid in memory, scripted events with synthetic
// time stamps, beeps and the title recorded) and the Driver that scripts it for tests.
#include "pm/headless/driver.h"

#include <cstdio>
#include <cstdlib>
#include <deque>

#include "pm/core/pixel_composer.h"
#include "pm/core/utf8.h"
#include "pm/core/window_system.h"
#include "pm/headless/pixel_screen.h"
#include "pm/pixel/palette.h"
#include "pm/pixel/pixel_path.h"

namespace pm::headless {

namespace {

// Steps are this far apart in time, so that two separate clicks never make a double click.
constexpr uint64_t kStepMs = 1000;
constexpr uint64_t kDoubleClickGapMs = 50;
constexpr int kStarvedWaitLimit = 10000;

}  // namespace

struct Driver::Impl final : Backend {
  int columns_ = 80;
  int rows_ = 24;
  CellGrid screen;
  Caret caret_;
  std::deque<InputEvent> events;
  std::deque<std::function<void()>> steps;
  size_t stepsRun = 0;
  uint64_t clock = kStepMs;
  int beeps = 0;
  int frames = 0;
  int lastFrameCells = 0;
  bool forgotten = false;
  std::string title;
  bool starved = false;
  std::string starvedWhere;
  int starvedWaits = 0;
  bool checkingPaint = true;
  std::string paintFault;
  std::unique_ptr<PixelScreen> pixelScreen;  // a pixel desktop

  // After each frame: what painting by damage left on the screen must be what composing the
  // whole screen afresh gives. The first difference is kept for the test to report.
  void checkPaint() {
    if (!checkingPaint || !paintFault.empty()) return;
    if (pixelScreen) {
      core::composeEveryTopLevelFresh(&Impl::checkSurface, this);
      return;
    }
    CellGrid fresh;
    Caret freshCaret;
    core::composeEverything(fresh, freshCaret);
    if (fresh.columns() != screen.columns() || fresh.rows() != screen.rows()) return;
    for (int r = 0; r < fresh.rows(); ++r)
      for (int c = 0; c < fresh.columns(); ++c) {
        if (fresh.at(c, r) == screen.at(c, r)) continue;
        std::string want, got;
        appendUtf8(want, fresh.at(c, r).ch);
        appendUtf8(got, screen.at(c, r).ch);
        paintFault = "after step " + std::to_string(stepsRun) + " the cell at column " +
                     std::to_string(c) + ", row " + std::to_string(r) + " shows \"" + got +
                     "\" (role " + std::to_string(static_cast<int>(screen.at(c, r).role)) +
                     ") but the window there paints \"" + want + "\" (role " +
                     std::to_string(static_cast<int>(fresh.at(c, r).role)) +
                     "): a change was not repainted; the screen was:\n" + screenText();
        return;
      }
    if (freshCaret.visible != caret_.visible ||
        (freshCaret.visible &&
         (freshCaret.column != caret_.column || freshCaret.row != caret_.row)))
      paintFault = "after step " + std::to_string(stepsRun) +
                   " the caret is not where the focus window puts it";
  }

  SurfaceKind surfaceKind() const override {
    return pixelScreen ? SurfaceKind::Pixels : SurfaceKind::Cells;
  }
  // The pixel form: each top-level window's surface, painted by damage, against the same
  // composed afresh; and what the backend was handed against the surface.
  static void checkSurface(HWND top, const PixelSurface& byDamage, const PixelSurface& fresh,
                           void* context) {
    Impl* impl = static_cast<Impl*>(context);
    if (!impl->paintFault.empty()) return;
    const PixelSurface* shown = impl->pixelScreen->surface(static_cast<uint32_t>(top));
    const char* fault = nullptr;
    int x = 0, y = 0;
    auto firstDifference = [&](const PixelSurface& a, const PixelSurface& b) {
      if (a.width != b.width || a.height != b.height) return true;
      for (y = 0; y < a.height; ++y)
        for (x = 0; x < a.width; ++x)
          if (a.at(x, y) != b.at(x, y)) return true;
      return false;
    };
    if (firstDifference(byDamage, fresh)) fault = "painting by damage left";
    else if (!shown || firstDifference(*shown, byDamage)) fault = "the backend was handed";
    if (!fault) return;
    char line[200];
    std::snprintf(line, sizeof line, " a different pixel at (%d, %d) of top-level window %#x", x, y,
                  static_cast<unsigned>(top));
    impl->paintFault = "after step " + std::to_string(impl->stepsRun) + " " + fault + line +
                       " than composing it afresh gives: a change was not repainted";
  }

  int columns() const override { return pixelScreen ? pixelScreen->width() / 8 : columns_; }
  int rows() const override { return pixelScreen ? pixelScreen->height() / 16 : rows_; }
  int desktopWidth() const override { return pixelScreen ? pixelScreen->width() : 0; }
  int desktopHeight() const override { return pixelScreen ? pixelScreen->height() : 0; }
  int pixelScale() const override { return pixelScreen ? pixelScreen->scale() : 1; }
  void syncTopLevel(const TopLevelInfo& info) override {
    if (pixelScreen) pixelScreen->sync(info);
  }
  void destroyTopLevel(uint32_t id) override {
    if (pixelScreen) pixelScreen->destroy(id);
  }
  void restack(const std::vector<uint32_t>& bottomToTop) override {
    if (pixelScreen) pixelScreen->restack(bottomToTop);
  }
  void presentSurface(uint32_t id, const PixelSurface& surface,
                      const std::vector<PixelRect>& damage) override {
    if (!pixelScreen) return;
    if (!framePresented) {
      framePresented = true;
      ++frames;
      pixelScreen->beginFrame();
    }
    pixelScreen->present(id, surface, damage);
  }
  bool framePresented = false;  // a pixel frame: set by its first surface, cleared at the wait
  void present(const CellGrid& grid, const Caret& caret) override {
    ++frames;
    lastFrameCells = 0;
    for (int r = 0; r < grid.rows(); ++r)
      lastFrameCells += grid.changed(r).end - grid.changed(r).first;
    if (screen.columns() != grid.columns() || screen.rows() != grid.rows() || forgotten) {
      screen = grid;
    } else {
      for (int r = 0; r < grid.rows(); ++r) {
        const RowChange change = grid.changed(r);
        for (int c = change.first; c < change.end; ++c) screen.at(c, r) = grid.at(c, r);
      }
    }
    forgotten = false;
    caret_ = caret;
  }
  void forgetScreen() override { forgotten = true; }
  // The events of the step being run (a click's press and release) are one burst.
  bool inputPending() override { return !events.empty(); }
  // Runs the next step when no event is pending; a step that made no event (a check) returns
  // without one, so that what it posted is handled before the next step runs.
  bool waitEvent(InputEvent& event, int) override {
    framePresented = false;
    if (events.empty()) {
      if (steps.empty()) {
        starve();
        return false;
      }
      auto step = std::move(steps.front());
      steps.pop_front();
      ++stepsRun;
      clock += kStepMs;
      step();
      if (events.empty()) return false;
    }
    event = events.front();
    events.pop_front();
    return true;
  }
  void beep() override { ++beeps; }
  void setTitle(std::string_view t) override { title = std::string(t); }
  void shutdown() override {}

  std::string rowText(int r) const {
    std::string out;
    if (r < 0 || r >= screen.rows()) return out;
    for (int c = 0; c < screen.columns(); ++c) appendUtf8(out, screen.at(c, r).ch);
    return out;
  }
  std::string screenText() const {
    std::string out;
    for (int r = 0; r < screen.rows(); ++r) {
      if (r) out += '\n';
      out += rowText(r);
    }
    return out;
  }

  void starve() {
    if (!starved) {
      starved = true;
      starvedWhere = "the program waited for input after step " + std::to_string(stepsRun) +
                     ", the last of the script; the screen was:\n" + screenText();
      std::fprintf(stderr, "headless driver: %s\n", starvedWhere.c_str());
    }
    if (++starvedWaits > kStarvedWaitLimit) {
      std::fprintf(stderr, "headless driver: the program keeps waiting after WM_QUIT; giving up\n");
      std::abort();
    }
    WinPostMsg(NULLHANDLE, WM_QUIT, MPVOID, MPVOID);
  }

  void addStep(std::function<void()> step) { steps.push_back(std::move(step)); }
  void addEvents(std::vector<InputEvent> list) {
    addStep([this, list]() mutable {
      uint64_t t = clock;
      for (InputEvent& e : list) {
        e.timeMs = t;
        t += kDoubleClickGapMs;
        events.push_back(e);
      }
    });
  }
  static InputEvent keyEvent(USHORT vk, char32_t ch, bool shift, bool ctrl, bool alt) {
    InputEvent e;
    e.kind = InputKind::Key;
    e.key = KeyInput{vk, ch, shift, ctrl, alt};
    return e;
  }
  static InputEvent mouseEvent(MouseAction action, int column, int row, int button) {
    InputEvent e;
    e.kind = InputKind::Mouse;
    e.mouse = MouseInput{column, row, button, action};
    return e;
  }
};

Driver::Driver(int columns, int rows) : impl_(std::make_unique<Impl>()) {
  impl_->columns_ = columns;
  impl_->rows_ = rows;
  impl_->screen.resize(columns, rows);
  installBackend(impl_.get());
  Impl* impl = impl_.get();
  core::setPaintCheck([impl] { impl->checkPaint(); });
}

Driver::Driver(PixelDesktop desktop) : Driver(desktop.width / 8, desktop.height / 16) {
  std::string why;
  if (!pixel::installPixelPath(desktop.scale, &why)) {
    std::fprintf(stderr, "headless driver: no pixel desktop: %s\n", why.c_str());
    std::abort();
  }
  impl_->pixelScreen = std::make_unique<PixelScreen>(desktop.width, desktop.height, desktop.scale);
}

Driver::~Driver() {
  core::setPaintCheck(nullptr);
  installBackend(nullptr);
  if (impl_->pixelScreen) pixel::removePixelPath();
}

Driver& Driver::type(std::string_view utf8) {
  for (char32_t ch : decodeUtf8(utf8))
    impl_->addEvents({Impl::keyEvent(ch == '\n' ? VK_NEWLINE : 0, ch == '\n' ? U'\r' : ch, false,
                                     false, false)});
  return *this;
}

Driver& Driver::paste(std::string_view utf8) {
  std::vector<InputEvent> list;
  for (char32_t ch : decodeUtf8(utf8))
    list.push_back(
        Impl::keyEvent(ch == '\n' ? VK_NEWLINE : 0, ch == '\n' ? U'\r' : ch, false, false, false));
  impl_->addEvents(std::move(list));
  return *this;
}

Driver& Driver::bracketedPaste(std::string_view utf8) {
  InputEvent event;
  event.kind = InputKind::Paste;
  event.text = decodeUtf8(utf8);
  impl_->addEvents({event});
  return *this;
}

Driver& Driver::keys(USHORT vk, int count) {
  impl_->addEvents(std::vector<InputEvent>(static_cast<size_t>(count < 0 ? 0 : count),
                                           Impl::keyEvent(vk, 0, false, false, false)));
  return *this;
}

Driver& Driver::key(USHORT vk, bool shift, bool ctrl, bool alt) {
  impl_->addEvents({Impl::keyEvent(vk, 0, shift, ctrl, alt)});
  return *this;
}

Driver& Driver::alt(char letter) {
  impl_->addEvents({Impl::keyEvent(0, static_cast<unsigned char>(letter), false, false, true)});
  return *this;
}

Driver& Driver::ctrl(char letter) {
  impl_->addEvents({Impl::keyEvent(0, static_cast<unsigned char>(letter), false, true, false)});
  return *this;
}

Driver& Driver::click(int column, int row, int button) {
  impl_->addEvents({Impl::mouseEvent(MouseAction::Down, column, row, button),
                    Impl::mouseEvent(MouseAction::Up, column, row, button)});
  return *this;
}

Driver& Driver::doubleClick(int column, int row, int button) {
  impl_->addEvents({Impl::mouseEvent(MouseAction::Down, column, row, button),
                    Impl::mouseEvent(MouseAction::Up, column, row, button),
                    Impl::mouseEvent(MouseAction::Down, column, row, button),
                    Impl::mouseEvent(MouseAction::Up, column, row, button)});
  return *this;
}

Driver& Driver::mouse(MouseAction action, int column, int row, int button) {
  impl_->addEvents({Impl::mouseEvent(action, column, row, button)});
  return *this;
}

Driver& Driver::resize(int columns, int rows) { return resizes({{columns, rows}}); }

// The backend's size is the last one from the start: a program that looks at it after an
// earlier event of the burst already finds the size it ends at, as on a terminal.
Driver& Driver::resizes(std::vector<std::pair<int, int>> sizes) {
  Impl* impl = impl_.get();
  impl->addStep([impl, sizes] {
    for (const auto& [columns, rows] : sizes) {
      impl->columns_ = columns;
      impl->rows_ = rows;
      InputEvent e;
      e.kind = InputKind::Resize;
      e.columns = columns;
      e.rows = rows;
      e.timeMs = impl->clock;
      impl->events.push_back(e);
    }
  });
  return *this;
}

Driver& Driver::closeDesktop() {
  Impl* impl = impl_.get();
  impl->addStep([impl] {
    InputEvent e;
    e.kind = InputKind::Close;
    e.timeMs = impl->clock;
    impl->events.push_back(e);
  });
  return *this;
}

Driver& Driver::then(std::function<void()> step) {
  impl_->addStep(std::move(step));
  return *this;
}

std::string Driver::row(int r) const { return impl_->rowText(r); }
std::string Driver::screen() const { return impl_->screenText(); }
const CellGrid& Driver::grid() const { return impl_->screen; }
Caret Driver::caret() const { return impl_->caret_; }

bool Driver::find(std::string_view utf8, int* column, int* row) const {
  const std::u32string needle = decodeUtf8(utf8);
  if (needle.empty()) return false;
  const CellGrid& g = impl_->screen;
  for (int r = 0; r < g.rows(); ++r) {
    std::u32string line;
    for (int c = 0; c < g.columns(); ++c) line += g.at(c, r).ch;
    const size_t at = line.find(needle);
    if (at != std::u32string::npos) {
      if (column) *column = static_cast<int>(at);
      if (row) *row = r;
      return true;
    }
  }
  return false;
}

int Driver::beeps() const { return impl_->beeps; }
int Driver::frames() const { return impl_->frames; }
int Driver::lastFrameCells() const { return impl_->lastFrameCells; }
std::string Driver::title() const { return impl_->title; }
bool Driver::starved() const { return impl_->starved; }
std::string Driver::starvedWhere() const { return impl_->starvedWhere; }
std::string Driver::paintFault() const { return impl_->paintFault; }
void Driver::checkPaint(bool on) { impl_->checkingPaint = on; }
void Driver::forgetPaintFault() { impl_->paintFault.clear(); }
size_t Driver::pendingSteps() const { return impl_->steps.size() + impl_->events.size(); }

Driver& Driver::clickAt(int x, int y, int button) {
  mouseAt(MouseAction::Down, x, y, button);
  return mouseAt(MouseAction::Up, x, y, button);
}

// The window under the point is found when the step runs, as a server finds it at the click.
Driver& Driver::mouseAt(MouseAction action, int x, int y, int button) {
  Impl* impl = impl_.get();
  impl->addStep([impl, action, x, y, button] {
    if (!impl->pixelScreen) return;
    InputEvent e = Impl::mouseEvent(action, 0, 0, button);
    e.window = impl->pixelScreen->windowAt(x, y, &e.mouse.x, &e.mouse.y);
    e.timeMs = impl->clock;
    impl->events.push_back(e);
  });
  return *this;
}

namespace {
InputEvent windowEvent(InputKind kind, HWND topLevel) {
  InputEvent e;
  e.kind = kind;
  e.window = static_cast<uint32_t>(topLevel);
  return e;
}
}  // namespace

Driver& Driver::resizeDesktop(int width, int height) {
  Impl* impl = impl_.get();
  impl->addStep([impl, width, height] {
    if (!impl->pixelScreen) return;
    impl->pixelScreen->resize(width, height);
    InputEvent e;
    e.kind = InputKind::Resize;
    e.rect = PixelRect{0, 0, width, height};
    e.timeMs = impl->clock;
    impl->events.push_back(e);
  });
  return *this;
}

Driver& Driver::windowGeometry(HWND topLevel, int x, int y, int cx, int cy) {
  InputEvent e = windowEvent(InputKind::WindowGeometry, topLevel);
  e.rect = PixelRect{x, y, cx, cy};
  impl_->addEvents({e});
  return *this;
}

Driver& Driver::windowActivated(HWND topLevel) {
  impl_->addEvents({windowEvent(InputKind::WindowActivated, topLevel)});
  return *this;
}

Driver& Driver::windowClose(HWND topLevel) {
  impl_->addEvents({windowEvent(InputKind::WindowClose, topLevel)});
  return *this;
}

Driver& Driver::windowMinimized(HWND topLevel) {
  impl_->addEvents({windowEvent(InputKind::WindowMinimized, topLevel)});
  return *this;
}

Driver& Driver::windowRestored(HWND topLevel) {
  impl_->addEvents({windowEvent(InputKind::WindowRestored, topLevel)});
  return *this;
}

bool Driver::pixels() const { return impl_->pixelScreen != nullptr; }

PixelSurface Driver::desktopPicture() const {
  if (!impl_->pixelScreen) return {};
  return impl_->pixelScreen->picture(pixelColour(PixelColour::Desktop));
}

const PixelSurface* Driver::surface(HWND topLevel) const {
  return impl_->pixelScreen ? impl_->pixelScreen->surface(static_cast<uint32_t>(topLevel))
                            : nullptr;
}

const TopLevelInfo* Driver::topLevel(HWND topLevel) const {
  return impl_->pixelScreen ? impl_->pixelScreen->info(static_cast<uint32_t>(topLevel)) : nullptr;
}

std::vector<TopLevelInfo> Driver::topLevels() const {
  return impl_->pixelScreen ? impl_->pixelScreen->stacked() : std::vector<TopLevelInfo>{};
}

long Driver::lastFramePixels() const {
  return impl_->pixelScreen ? impl_->pixelScreen->framePixels() : 0;
}

}  // namespace pm::headless

namespace pm {

// The headless backend is the Driver's: a program linked with it and started without one
// has no screen and no input to run on.
std::unique_ptr<Backend> createLinkedBackend(std::string& why) {
  why =
      "no headless driver is installed (a test makes a pm::headless::Driver before WinInitialize)";
  return nullptr;
}

}  // namespace pm
