// message_box.cpp: WinMessageBox, a dialog built in memory: the text wrapped to fit, the
// caption as its title, an icon marker, OK (and Cancel) buttons, centred on the desktop and
// run by the same modal loop as every dialog.
#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "pm/core/pixel_composer.h"
#include "pm/core/text_measure.h"
#include "pm/core/units.h"
#include "pm/core/window_system.h"
#include "pm/dialog/dialog_state.h"
#include "pm/dialog/message_box_log.h"

namespace pm::dialog {

namespace {

std::function<void(const MessageBoxRecord&)>& listener() {
  static std::function<void(const MessageBoxRecord&)> l;
  return l;
}

constexpr USHORT kTextIdBase = 0x7F00;  // ids of the text lines and the icon
constexpr int kButtonColumns = 10;

// Cells as dialog units (4 to a column, 8 to a row), for the template built below.
SHORT columnUnits(int columns) {
  return static_cast<SHORT>(columns * (kCellWidth / kPixelsPerDialogUnitX));
}
SHORT rowUnits(int rows) {
  return static_cast<SHORT>(rows * (kCellHeight / kPixelsPerDialogUnitY));
}

MRESULT EXPENTRY messageBoxProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_INITDLG: {
      RECTL desk, box;
      WinQueryWindowRect(HWND_DESKTOP, &desk);
      WinQueryWindowRect(hwnd, &box);
      WinSetWindowPos(hwnd, HWND_TOP, (desk.xRight - box.xRight) / 2, (desk.yTop - box.yTop) / 2, 0,
                      0, SWP_MOVE);
      return MRFROMLONG(FALSE);
    }
    case WM_COMMAND: {
      USHORT id = SHORT1FROMMP(mp1);
      // Esc on a box without Cancel answers as its OK does.
      if (id == DID_CANCEL && !WinWindowFromID(hwnd, MBID_CANCEL)) id = MBID_OK;
      WinDismissDlg(hwnd, id);
      return 0;
    }
    default: return WinDefDlgProc(hwnd, msg, mp1, mp2);
  }
}

// Lines of at most width (columns, or pixels in the font: widthOf measures), broken at blanks
// where possible (a word wider than a line where it reaches the edge) and at every newline.
std::vector<std::string> wrap(std::string_view text, int width,
                              const std::function<int(std::string_view)>& widthOf) {
  std::vector<std::string> lines;
  size_t pos = 0;
  while (pos <= text.size()) {
    size_t end = text.find('\n', pos);
    std::string_view para =
        text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
    while (widthOf(para) > width) {
      size_t fit = 1;  // the most characters that fit, at least one
      while (fit < para.size() && widthOf(para.substr(0, fit + 1)) <= width) ++fit;
      size_t cut = para.substr(0, fit + 1).rfind(' ');
      if (cut == std::string_view::npos || cut == 0) cut = fit;
      lines.emplace_back(para.substr(0, cut));
      para.remove_prefix(cut);
      while (!para.empty() && para.front() == ' ') para.remove_prefix(1);
    }
    lines.emplace_back(para);
    if (end == std::string_view::npos) break;
    pos = end + 1;
  }
  return lines;
}

const char* iconMarker(ULONG style) {
  switch (style & 0x00F0) {
    case MB_ICONHAND: return "(X)";
    case MB_ICONEXCLAMATION: return "(!)";
    case MB_ICONQUESTION: return "(?)";
    case MB_ICONASTERISK: return "(i)";
    default: return nullptr;
  }
}

// The template's items of a message box, laid out in the cell look's cells or in pixels.
struct BoxLayout {
  std::vector<std::string> lines;
  std::vector<DLGTITEM> items;
};

DLGTITEM frameItem(SHORT cx, SHORT cy, ULONG idWindow, const std::string& caption, ULONG flStyle) {
  return DLGTITEM{
      WC_FRAME, static_cast<USHORT>(idWindow), 0, 0, cx, cy,
      WS_CLIPSIBLINGS | WS_SAVEBITS | FS_DLGBORDER, caption.c_str(),
      // A movable box has a system menu to move it by (and to close it); any
      // other stays where it is put.
      static_cast<ULONG>(FCF_TITLEBAR |
                         ((flStyle & MB_MOVEABLE) ? FCF_SYSMENU : core::kFrameNotMovable))};
}

constexpr ULONG kTextStyle = WS_VISIBLE | SS_TEXT | DT_LEFT | DT_TOP;
constexpr ULONG kOkStyle = WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_PUSHBUTTON | BS_DEFAULT;
constexpr ULONG kCancelStyle = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;

// The pixel look's box: the icon at the top left, the text beside it, wrapped to the font, the
// buttons centred below, every edge placed in pixels and given to the template in dialog units
// of the font (rounded up, so nothing comes out smaller than it was measured).
void layoutPixels(BoxLayout& box, const TextMeasure& measure, const std::string& text,
                  const std::string& caption, ULONG idWindow, ULONG flStyle) {
  const core::PixelDialogUnits units = core::pixelDialogUnits(measure);
  const auto unitsX = [&](int px) {
    return static_cast<SHORT>((px * 4 + units.charWidth - 1) / units.charWidth);
  };
  const auto unitsY = [&](int px) {
    return static_cast<SHORT>((px * 8 + units.charHeight - 1) / units.charHeight);
  };
  constexpr int kMargin = 14, kIcon = 32, kGap = 14, kButtonGap = 8;
  RECTL desk{};
  WinQueryWindowRect(HWND_DESKTOP, &desk);
  const int maxText = std::clamp(static_cast<int>(desk.xRight) - 160, 120, 420);
  box.lines = wrap(text, maxText, [&](std::string_view part) { return measure.textWidth(part); });
  const int line = measure.metrics().height;
  int textWidth = 0;
  for (const std::string& l : box.lines) textWidth = std::max(textWidth, measure.textWidth(l));
  const char* icon = iconMarker(flStyle);
  const bool hasCancel = (flStyle & 0x000F) == MB_OKCANCEL;
  const int buttonWidth = static_cast<int>(units.x(40)),
            buttonHeight = static_cast<int>(units.y(14));
  const int buttonsWidth = hasCancel ? 2 * buttonWidth + kButtonGap : buttonWidth;
  int textLeft = kMargin + (icon ? kIcon + kGap : 0);
  const int textHeight = static_cast<int>(box.lines.size()) * line;
  const int bodyHeight = std::max(textHeight, icon ? kIcon : 0);
  // The caption needs its title bar: room each side, and the system menu's button.
  const int captionRoom =
      measure.textWidth(caption) + 4 * kMargin +
      ((flStyle & MB_MOVEABLE) ? core::pixelFrameMetrics(measure).titleBarHeight : 0);
  const int inside =
      std::max({textLeft + textWidth + kMargin, buttonsWidth + 2 * kMargin, captionRoom});
  // Without an icon the text stands in the middle, as the buttons do.
  if (!icon) textLeft = (inside - textWidth) / 2;
  const int height = kMargin + bodyHeight + kGap + buttonHeight + kButtonGap;
  // The template counts from the bottom: a top edge at t pixels from the top is at
  // height - t from the bottom.
  const SHORT insideUnitsY = unitsY(height);
  const auto bottomOf = [&](int top, int h) {
    return static_cast<SHORT>(insideUnitsY - unitsY(top + h));
  };
  box.items.push_back(frameItem(unitsX(inside), insideUnitsY, idWindow, caption, flStyle));
  // A short text stands level with the icon's middle.
  const int textTop = kMargin + (bodyHeight - textHeight) / 2;
  for (size_t i = 0; i < box.lines.size(); ++i) {
    const int top = textTop + static_cast<int>(i) * line;
    box.items.push_back(DLGTITEM{WC_STATIC, static_cast<USHORT>(kTextIdBase + i), unitsX(textLeft),
                                 bottomOf(top, line), unitsX(std::max(textWidth, 1)), unitsY(line),
                                 kTextStyle, box.lines[i].c_str(), 0});
  }
  if (icon)
    box.items.push_back(DLGTITEM{WC_STATIC, static_cast<USHORT>(kTextIdBase + 0xFF),
                                 unitsX(kMargin),
                                 bottomOf(kMargin + (bodyHeight - kIcon) / 2, kIcon), unitsX(kIcon),
                                 unitsY(kIcon), WS_VISIBLE | SS_ICON, icon, 0});
  const int buttonsLeft = (inside - buttonsWidth) / 2;
  const SHORT buttonBottom = unitsY(kButtonGap);
  box.items.push_back(
      DLGTITEM{WC_BUTTON, MBID_OK, unitsX(buttonsLeft), buttonBottom, 40, 14, kOkStyle, "OK", 0});
  if (hasCancel)
    box.items.push_back(DLGTITEM{WC_BUTTON, MBID_CANCEL,
                                 unitsX(buttonsLeft + buttonWidth + kButtonGap), buttonBottom, 40,
                                 14, kCancelStyle, "Cancel", 0});
}

// The cell look's box: laid out in cells, turned into the template's dialog units by
// columnUnits and rowUnits.
void layoutCells(BoxLayout& box, const std::string& text, const std::string& caption,
                 ULONG idWindow, ULONG flStyle) {
  const int columns = std::max(20, core::desktopColumns());
  const size_t maxText = static_cast<size_t>(std::clamp(columns - 12, 10, 60));
  box.lines = wrap(text, static_cast<int>(maxText),
                   [](std::string_view part) { return static_cast<int>(part.size()); });
  const char* icon = iconMarker(flStyle);
  const int iconWidth = icon ? 4 : 0;
  int textWidth = 0;
  for (const std::string& l : box.lines)
    textWidth = std::max<int>(textWidth, static_cast<int>(l.size()));
  const bool hasCancel = (flStyle & 0x000F) == MB_OKCANCEL;
  const int buttonsWidth = hasCancel ? 2 * kButtonColumns + 2 : kButtonColumns;
  const int inside =
      std::max({iconWidth + textWidth, buttonsWidth, static_cast<int>(caption.size()) + 2}) + 4;
  const int rows = static_cast<int>(box.lines.size()) + 3;  // blank, text, blank, buttons

  box.items.push_back(frameItem(columnUnits(inside), rowUnits(rows), idWindow, caption, flStyle));
  const int textLeft = (inside - iconWidth - textWidth) / 2 + iconWidth;
  for (size_t i = 0; i < box.lines.size(); ++i) {
    const int row = rows - 2 - static_cast<int>(i);
    box.items.push_back(DLGTITEM{
        WC_STATIC, static_cast<USHORT>(kTextIdBase + i), columnUnits(textLeft), rowUnits(row),
        columnUnits(std::max(1, textWidth)), rowUnits(1), kTextStyle, box.lines[i].c_str(), 0});
  }
  if (icon)
    box.items.push_back(DLGTITEM{WC_STATIC, static_cast<USHORT>(kTextIdBase + 0xFF),
                                 columnUnits(textLeft - iconWidth), rowUnits(rows - 2),
                                 columnUnits(3), rowUnits(1), kTextStyle, icon, 0});
  const int buttonsLeft = (inside - buttonsWidth) / 2;
  box.items.push_back(DLGTITEM{WC_BUTTON, MBID_OK, columnUnits(buttonsLeft), 0,
                               columnUnits(kButtonColumns), rowUnits(1), kOkStyle, "OK", 0});
  if (hasCancel)
    box.items.push_back(
        DLGTITEM{WC_BUTTON, MBID_CANCEL, columnUnits(buttonsLeft + kButtonColumns + 2), 0,
                 columnUnits(kButtonColumns), rowUnits(1), kCancelStyle, "Cancel", 0});
}

}  // namespace

void setMessageBoxListener(std::function<void(const MessageBoxRecord&)> l) {
  listener() = std::move(l);
}

}  // namespace pm::dialog

using namespace pm::dialog;

ULONG WinMessageBox(HWND hwndParent, HWND hwndOwner, PCSZ pszText, PCSZ pszCaption, ULONG idWindow,
                    ULONG flStyle) {
  const std::string text = pszText ? pszText : "";
  const std::string caption = pszCaption ? pszCaption : "";
  if (listener()) listener()({text, caption, idWindow, flStyle, hwndParent, hwndOwner});

  BoxLayout box;
  if (const pm::TextMeasure* measure = pm::core::textMeasure())
    layoutPixels(box, *measure, text, caption, idWindow, flStyle);
  else layoutCells(box, text, caption, idWindow, flStyle);
  const bool hasCancel = (flStyle & 0x000F) == MB_OKCANCEL;
  const DLGTEMPLATE tpl{437, 1, 0xFFFF, box.items.data(), static_cast<ULONG>(box.items.size())};

  const HWND dlg =
      createDialog(hwndParent ? hwndParent : HWND_DESKTOP, hwndOwner, messageBoxProc, tpl, nullptr);
  ULONG result = MBID_ERROR;
  if (dlg) {
    pm::core::setTopLevelKind(dlg, pm::TopLevelKind::MessageBox);
    result = WinProcessDlg(dlg);
    WinDestroyWindow(dlg);
    if (result == MBID_CANCEL && !hasCancel) result = MBID_OK;  // ended by WM_QUIT
  }
  return result;
}
