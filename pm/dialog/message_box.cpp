// message_box.cpp: WinMessageBox, a dialog built in memory: the text wrapped to fit, the
// caption as its title, an icon marker, OK (and Cancel) buttons, centred on the desktop and
// run by the same modal loop as every dialog.
#include <algorithm>
#include <string>
#include <vector>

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
SHORT rowUnits(int rows) { return static_cast<SHORT>(rows * (kCellHeight / kPixelsPerDialogUnitY)); }

MRESULT EXPENTRY messageBoxProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_INITDLG: {
      RECTL desk, box;
      WinQueryWindowRect(HWND_DESKTOP, &desk);
      WinQueryWindowRect(hwnd, &box);
      WinSetWindowPos(hwnd, HWND_TOP, (desk.xRight - box.xRight) / 2, (desk.yTop - box.yTop) / 2, 0, 0,
                      SWP_MOVE);
      return MRFROMLONG(FALSE);
    }
    case WM_COMMAND: {
      USHORT id = SHORT1FROMMP(mp1);
      // Esc on a box without Cancel answers as its OK does.
      if (id == DID_CANCEL && !WinWindowFromID(hwnd, MBID_CANCEL)) id = MBID_OK;
      WinDismissDlg(hwnd, id);
      return 0;
    }
    default:
      return WinDefDlgProc(hwnd, msg, mp1, mp2);
  }
}

// Lines of at most width columns, broken at blanks where possible and at every newline.
std::vector<std::string> wrap(std::string_view text, size_t width) {
  std::vector<std::string> lines;
  size_t pos = 0;
  while (pos <= text.size()) {
    size_t end = text.find('\n', pos);
    std::string_view para = text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
    while (para.size() > width) {
      size_t cut = para.rfind(' ', width);
      if (cut == std::string_view::npos || cut == 0) cut = width;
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

  // Layout in cells, turned into the template's dialog units by columnUnits and rowUnits.
  const int columns = std::max(20, pm::core::desktopColumns());
  const size_t maxText = static_cast<size_t>(std::clamp(columns - 12, 10, 60));
  const std::vector<std::string> lines = wrap(text, maxText);
  const char* icon = iconMarker(flStyle);
  const int iconWidth = icon ? 4 : 0;
  int textWidth = 0;
  for (const std::string& l : lines) textWidth = std::max<int>(textWidth, static_cast<int>(l.size()));
  const bool hasCancel = (flStyle & 0x000F) == MB_OKCANCEL;
  const int buttonsWidth = hasCancel ? 2 * kButtonColumns + 2 : kButtonColumns;
  const int inside = std::max({iconWidth + textWidth, buttonsWidth, static_cast<int>(caption.size()) + 2}) + 4;
  const int rows = static_cast<int>(lines.size()) + 3;  // blank, text, blank, buttons

  std::vector<DLGTITEM> items;
  items.push_back(DLGTITEM{WC_FRAME, static_cast<USHORT>(idWindow), 0, 0, columnUnits(inside),
                           rowUnits(rows), WS_CLIPSIBLINGS | WS_SAVEBITS | FS_DLGBORDER,
                           caption.c_str(),
                           // A movable box has a system menu to move it by (and to close it);
                           // any other stays where it is put.
                           static_cast<ULONG>(FCF_TITLEBAR | ((flStyle & MB_MOVEABLE)
                                                                  ? FCF_SYSMENU
                                                                  : pm::core::kFrameNotMovable))});
  const int textLeft = (inside - iconWidth - textWidth) / 2 + iconWidth;
  for (size_t i = 0; i < lines.size(); ++i) {
    const int row = rows - 2 - static_cast<int>(i);
    items.push_back(DLGTITEM{WC_STATIC, static_cast<USHORT>(kTextIdBase + i), columnUnits(textLeft),
                             rowUnits(row), columnUnits(std::max(1, textWidth)), rowUnits(1),
                             WS_VISIBLE | SS_TEXT | DT_LEFT | DT_TOP, lines[i].c_str(), 0});
  }
  if (icon)
    items.push_back(DLGTITEM{WC_STATIC, static_cast<USHORT>(kTextIdBase + 0xFF),
                             columnUnits(textLeft - iconWidth), rowUnits(rows - 2), columnUnits(3), rowUnits(1),
                             WS_VISIBLE | SS_TEXT | DT_LEFT | DT_TOP, icon, 0});
  const int buttonsLeft = (inside - buttonsWidth) / 2;
  items.push_back(DLGTITEM{WC_BUTTON, MBID_OK, columnUnits(buttonsLeft), 0, columnUnits(kButtonColumns), rowUnits(1),
                           WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_PUSHBUTTON | BS_DEFAULT, "OK", 0});
  if (hasCancel)
    items.push_back(DLGTITEM{WC_BUTTON, MBID_CANCEL, columnUnits(buttonsLeft + kButtonColumns + 2), 0,
                             columnUnits(kButtonColumns), rowUnits(1), WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, "Cancel",
                             0});
  const DLGTEMPLATE tpl{437, 1, 0xFFFF, items.data(), static_cast<ULONG>(items.size())};

  const HWND dlg = createDialog(hwndParent ? hwndParent : HWND_DESKTOP, hwndOwner, messageBoxProc, tpl, nullptr);
  ULONG result = MBID_ERROR;
  if (dlg) {
    result = WinProcessDlg(dlg);
    WinDestroyWindow(dlg);
    if (result == MBID_CANCEL && !hasCancel) result = MBID_OK;  // ended by WM_QUIT
  }
  return result;
}
