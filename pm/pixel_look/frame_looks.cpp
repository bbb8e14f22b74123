// frame_looks.cpp: the pixel look of frames and their title bars. A dialog border is a raised
// edge and a line of the frame's colour; a sizing border is wider, with notches that mark where
// its corners size both ways. The title bar is a band of the active or inactive title colour
// with the title centred. A frame being moved or sized has its border in the title's colour; a
// minimized frame is a raised tile with its title.
#include <algorithm>

#include "pm/core/pixel_paint_registry.h"
#include "pm/core/window_system.h"
#include "pm/frame/frame_state.h"
#include "pm/pixel_look/look.h"

namespace pm::look {
namespace {

using frame::FrameState;
using frame::Tracking;

std::string windowTitle(HWND hwnd) {
  const LONG length = WinQueryWindowTextLength(hwnd);
  std::string text(static_cast<size_t>(std::max<LONG>(length, 0)) + 1, '\0');
  const LONG got = WinQueryWindowText(hwnd, static_cast<LONG>(text.size()), text.data());
  text.resize(static_cast<size_t>(std::max<LONG>(got, 0)));
  return text;
}

// Whether a frame shows as active: it is, or a pop-up menu it owns has the keyboard (a menu
// is a window of its own here, and in PM a menu leaves its frame active).
bool looksActive(HWND frame) {
  if (frame::isActiveFrame(frame)) return true;
  const HWND active = WinQueryActiveWindow(HWND_DESKTOP);
  if (!active || core::classNameOf(active) != WC_MENU) return false;
  const HWND owner = WinQueryWindow(active, QW_OWNER);
  return owner && core::topLevelOf(owner) == frame;
}

void paintFrame(HWND hwnd, PixelPainter& painter) {
  const int w = painter.width(), h = painter.height();
  const FrameState* state = frame::frameState(hwnd);
  const TextMeasure* measure = core::textMeasure();
  painter.fillRect(0, 0, w, h, PixelColour::DialogBackground);
  if (!state || !measure) return;
  if (state->minimized) {
    painter.fillRect(0, 0, w, h, PixelColour::MinimizedBackground);
    raisedBevel(painter, 0, 0, w, h);
    return;
  }
  const core::PixelFrameMetrics metrics = core::pixelFrameMetrics(*measure);
  const int border =
      core::pixelFrameBorder(WinQueryWindowULong(hwnd, QWL_STYLE), state->createFlags, metrics);
  const PixelColour face =
      looksActive(hwnd) ? PixelColour::FrameActive : PixelColour::FrameInactive;
  if (border == 1) {
    painter.edge(0, 0, w, h, EdgeStyle::Raised, PixelColour::EdgeDarker, PixelColour::EdgeDarker);
  } else if (border >= 2) {
    raisedBevel(painter, 0, 0, w, h);
    for (int i = 2; i < border; ++i)
      painter.edge(i, i, w - 2 * i, h - 2 * i, EdgeStyle::Raised, face, face);
    if (border >= 4) {
      // The sizing corners: a notch across the border a title bar's height from each corner.
      const int reach = border + metrics.titleBarHeight;
      for (int x : {reach, w - reach - 2}) {
        painter.vline(x, 0, border, PixelColour::EdgeDark);
        painter.vline(x + 1, 0, border, PixelColour::EdgeLight);
        painter.vline(x, h - border, border, PixelColour::EdgeDark);
        painter.vline(x + 1, h - border, border, PixelColour::EdgeLight);
      }
      for (int y : {reach, h - reach - 2}) {
        painter.hline(0, y, border, PixelColour::EdgeDark);
        painter.hline(0, y + 1, border, PixelColour::EdgeLight);
        painter.hline(w - border, y, border, PixelColour::EdgeDark);
        painter.hline(w - border, y + 1, border, PixelColour::EdgeLight);
      }
    }
  }
  if (state->tracking != Tracking::None) {
    // Moving or sizing: the border in the title's colour with a light dotted line along it.
    for (int i = 0; i < std::max(border, 2); ++i)
      painter.edge(i, i, w - 2 * i, h - 2 * i, EdgeStyle::Raised, PixelColour::TitleActive,
                   PixelColour::TitleActive);
    painter.dottedRect(1, 1, w - 2, h - 2, PixelColour::EdgeLight);
  }
}

// The arrows are code page 437's 0x1B, 0x18, 0x19 and 0x1A, as in the cell look.
std::string trackingHelp(Tracking what) {
  return std::string("\x1B\x18\x19\x1A") + (what == Tracking::Move ? " move" : " size") +
         ", Enter keeps, Esc cancels";
}

void paintTitleBar(HWND hwnd, PixelPainter& painter) {
  const int w = painter.width(), h = painter.height();
  const HWND frameWindow = WinQueryWindow(hwnd, QW_PARENT);
  const FrameState* state = frame::frameState(frameWindow);
  std::string title = windowTitle(frameWindow);
  if (state && state->minimized) {
    painter.fillRect(0, 0, w, h, PixelColour::MinimizedBackground);
    alignedText(painter, 4, w - 8, centredTextTop(painter, 0, h), title, Align::Centre,
                PixelColour::MinimizedText, false);
    return;
  }
  const bool active = looksActive(frameWindow);
  painter.fillRect(0, 0, w, h, active ? PixelColour::TitleActive : PixelColour::TitleInactive);
  // Moving or sizing by the keyboard: the title says which keys do what.
  if (state && state->tracking != Tracking::None && !state->trackingByMouse)
    title = trackingHelp(state->tracking);
  painter.setClip(4, 0, std::max(w - 8, 0), h);
  alignedText(painter, 4, w - 8, centredTextTop(painter, 0, h), title, Align::Centre,
              active ? PixelColour::TitleActiveText : PixelColour::TitleInactiveText, false);
  painter.resetClip();
}

const bool registered = [] {
  core::registerPixelPaint(WC_FRAME, paintFrame);
  core::registerPixelPaint(WC_TITLEBAR, paintTitleBar);
  return true;
}();

}  // namespace
}  // namespace pm::look
