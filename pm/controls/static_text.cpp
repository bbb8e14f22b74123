// static_text.cpp: the SS_TEXT static control: one line of text aligned in its cells
// (DT_LEFT / DT_CENTER / DT_RIGHT, DT_TOP / DT_VCENTER / DT_BOTTOM), clipped, never focused.
// As in PM, "~" marks a mnemonic only with DT_MNEMONIC; otherwise it is drawn as it stands.
#include "pm/controls/static_control.h"

namespace pm::controls {

void paintStaticText(HWND hwnd, Painter& painter) {
  ULONG style = windowStyle(hwnd);
  Role role = WinIsWindowEnabled(hwnd) ? Role::Static : Role::Disabled;
  painter.fill(0, 0, painter.width(), painter.height(), U' ', role);

  std::string text = windowText(hwnd);
  bool mnemonic = (style & DT_MNEMONIC) != 0;
  int width = mnemonic ? mnemonicTextWidth(text) : static_cast<int>(text.size());
  // A text wider than the control shows its beginning, whatever the alignment.
  int column = 0;
  if (width < painter.width()) {
    if (style & DT_RIGHT) column = painter.width() - width;
    else if (style & DT_CENTER) column = (painter.width() - width) / 2;
  }
  int row = 0;
  if (style & DT_BOTTOM) row = painter.height() - 1;
  else if (style & DT_VCENTER) row = middleRow(painter);

  if (mnemonic) painter.mnemonicText(column, row, text, role);
  else painter.text(column, row, text, role);
}

}  // namespace pm::controls
