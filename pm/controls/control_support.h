// control_support.h: small helpers the standard control classes share, for text,
// notifications, focus and the mouse; their base (state, window procedure) is control_base.h.
#pragma once

#include <string>

#include "pm/controls/pm_controls.h"
#include "pm/core/painter.h"
#include "pm/core/units.h"
#include "pm/core/window_system.h"

namespace pm::controls {

// The low bits of a WC_STATIC or WC_BUTTON style that name its kind (SS_*, BS_*).
inline constexpr ULONG kKindMask = 0x000F;

// What every control does with a message it has no handling of its own for: a new text (kept
// by the core), the focus or the enabled state changing show it again; the rest goes to
// WinDefWindowProc.
MRESULT defaultControlProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// The window text as the core holds it (code page 437 bytes).
std::string windowText(HWND hwnd);
ULONG windowStyle(HWND hwnd);
bool hasFocus(HWND hwnd);
void repaint(HWND hwnd);
void beep();
// WM_CONTROL to the owner: the control's id in the low half of mp1, the code in the high half.
void notifyOwner(HWND hwnd, USHORT code);
// The answer to WM_MATCHMNEMONIC, which the dialog keyboard sends each control of a dialog for
// an Alt+letter (or a letter the focus does not take): does the text's "~" letter match the
// character in mp1? A class with no mnemonic answers FALSE.
MRESULT matchMnemonic(HWND hwnd, MPARAM mp1);

// A WM_CHAR of the Space bar (up or down), without Ctrl or Alt.
bool isSpaceKey(MPARAM mp1, MPARAM mp2);

// A mouse message's position (mp1: x, y in the window's pixels, y upward) as the window's
// cell, row 0 at the top, as the painter counts them; false when it lies outside the window.
bool mouseCell(HWND hwnd, MPARAM mp1, int* column, int* row);

// Whether a mouse message's point lies in the window: its pixels on a pixel surface, its
// cells on the terminal.
bool mouseInside(HWND hwnd, MPARAM mp1);

// The window's size in cells, as its painter has it.
inline int columnsOf(HWND hwnd) { return core::windowCells(hwnd).width; }

// The row a one-line control draws on when the template makes it taller than a row.
inline int middleRow(const Painter& painter) { return (painter.height() - 1) / 2; }

}  // namespace pm::controls

namespace pm {
// Registers the control classes (WC_STATIC, WC_BUTTON, WC_ENTRYFIELD), called by WinInitialize.
void registerControlClasses(HAB hab);
}  // namespace pm
