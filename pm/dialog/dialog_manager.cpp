// dialog_manager.cpp: dialogs from templates (WinLoadDlg, WinProcessDlg, WinDlgBox,
// WinDismissDlg), WinDefDlgProc and the dialog item calls. A dialog is a WC_FRAME window
// whose procedure is the dialog procedure; WinDefDlgProc hands on to the frame class.
#include <map>
#include <vector>

#include "pm/core/layer_hooks.h"
#include "pm/core/modal_loop.h"
#include "pm/core/pixel_composer.h"
#include "pm/core/resources.h"
#include "pm/core/units.h"
#include "pm/core/window_system.h"
#include "pm/dialog/dialog_internal.h"
#include "pm/dialog/dialog_layout.h"
#include "pm/dialog/dialog_pixels.h"
#include "pm/dialog/dialog_state.h"

namespace pm::dialog {

namespace {

std::map<HWND, std::shared_ptr<DialogState>>& dialogs() {
  static std::map<HWND, std::shared_ptr<DialogState>> table;
  return table;
}

void forgetDialog(HWND hwnd) {
  auto it = dialogs().find(hwnd);
  if (it == dialogs().end()) return;
  it->second->dismissed = true;  // a loop still running for it ends
  dialogs().erase(it);
}

void focusChanged(HWND hwndFocus);

void registerHookOnce() {
  static bool registered = false;
  if (!registered) {
    core::addDestroyHook(forgetDialog);
    core::addFocusHook(focusChanged);
    registered = true;
  }
}

}  // namespace

std::shared_ptr<DialogState> dialogState(HWND hwnd) {
  auto it = dialogs().find(hwnd);
  if (it == dialogs().end() || !WinIsWindow(0, hwnd)) return nullptr;
  return it->second;
}

bool isDialog(HWND hwnd) { return dialogState(hwnd) != nullptr; }

HWND dialogOf(HWND hwnd) {
  for (HWND h = hwnd; h && h != HWND_DESKTOP && h != HWND_OBJECT; h = WinQueryWindow(h, QW_PARENT))
    if (isDialog(h)) return h;
  return 0;
}

ULONG dialogCode(HWND hwnd, const QMSG* key) {
  return LONGFROMMR(WinSendMsg(hwnd, WM_QUERYDLGCODE, MPFROMP(key), MPVOID));
}

void focusItem(HWND hwnd) {
  WinSetFocus(HWND_DESKTOP, hwnd);
  if (WinQueryFocus(HWND_DESKTOP) == hwnd && (dialogCode(hwnd) & DLGC_ENTRYFIELD))
    WinSendMsg(hwnd, EM_SETSEL, MPFROM2SHORT(0, 0xFFFF), MPVOID);
}

namespace {

// The focus moved (the core's focus hook): the default push button follows it among push
// buttons and returns to the template's default when the focus leaves them.
void focusChanged(HWND hwndFocus) {
  const HWND dlg = dialogOf(hwndFocus);
  auto st = dialogState(dlg);
  if (!st) return;
  HWND wanted = st->templateDefault;
  if (hwndFocus != dlg && (dialogCode(hwndFocus) & DLGC_PUSHBUTTON)) wanted = hwndFocus;
  if (wanted == st->defaultButton) return;
  const HWND old = st->defaultButton;
  st->defaultButton = wanted;
  if (old && WinIsWindow(0, old)) WinSendMsg(old, BM_SETDEFAULT, MPFROMSHORT(FALSE), MPVOID);
  if (wanted) WinSendMsg(wanted, BM_SETDEFAULT, MPFROMSHORT(TRUE), MPVOID);
}

// Where the frame and each item of a template go, in pixels: from the font on a pixel surface,
// from the cell layout on cells.
std::vector<ItemPixels> placeDialogItems(const DLGTEMPLATE& tpl) {
  if (const TextMeasure* measure = core::textMeasure()) return layoutDialogPixels(tpl, *measure);
  const DLGTITEM& frameItem = tpl.items[0];
  const FrameInsets insets = frameInsets(frameItem.flStyle, frameItem.flCreateFlags);
  const std::vector<ItemCells> layout = layoutDialogTemplate(tpl);
  std::vector<ItemPixels> places;
  places.push_back({dialogUnitsToPixelsX(frameItem.x), dialogUnitsToPixelsY(frameItem.y),
                    (layout[0].right + insets.left + insets.right) * kCellWidth,
                    (layout[0].top + insets.bottom + insets.top) * kCellHeight});
  for (size_t i = 1; i < layout.size(); ++i) {
    const ItemCells& at = layout[i];
    places.push_back({(insets.left + at.left) * kCellWidth,
                      (insets.bottom + at.bottom) * kCellHeight, (at.right - at.left) * kCellWidth,
                      (at.top - at.bottom) * kCellHeight});
  }
  return places;
}

}  // namespace

HWND createDialog(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, const DLGTEMPLATE& tpl,
                  PVOID pCreateParams) {
  if (!tpl.items || tpl.cItems == 0) return 0;
  registerHookOnce();
  const DLGTITEM& frameItem = tpl.items[0];
  // The template gives the inside of the dialog; the frame adds its border and title bar: in
  // pixels exactly, in cells by the cell layout's rules.
  const std::vector<ItemPixels> places = placeDialogItems(tpl);
  FRAMECDATA fcd{sizeof(FRAMECDATA), frameItem.flCreateFlags, 0, frameItem.id};
  const HWND frame =
      WinCreateWindow(hwndParent ? hwndParent : HWND_DESKTOP,
                      frameItem.pszClassName ? frameItem.pszClassName : WC_FRAME, frameItem.pszText,
                      frameItem.flStyle & ~WS_VISIBLE, places[0].x, places[0].y, places[0].cx,
                      places[0].cy, hwndOwner, HWND_TOP, frameItem.id, &fcd, nullptr);
  if (!frame) return 0;
  core::setTopLevelKind(frame, TopLevelKind::Dialog);
  core::setCastsShadow(frame);  // a dialog stands above its owner (a top-level one only)
  auto st = std::make_shared<DialogState>();
  st->owner = hwndOwner;
  st->frameProcedure = WinSubclassWindow(frame, pfnDlgProc ? pfnDlgProc : WinDefDlgProc);
  dialogs()[frame] = st;

  // Controls in template order, each below the one before: the sibling order the dialog
  // keyboard walks.
  std::vector<HWND> controls;
  HWND previous = HWND_TOP;
  for (ULONG i = 1; i < tpl.cItems; ++i) {
    const DLGTITEM& item = tpl.items[i];
    const ItemPixels& at = places[i];
    const HWND control =
        WinCreateWindow(frame, item.pszClassName, item.pszText, item.flStyle, at.x, at.y, at.cx,
                        at.cy, frame, previous, item.id, nullptr, nullptr);
    if (!control) {  // a class that does not exist fails the dialog, as in PM
      WinDestroyWindow(frame);
      return 0;
    }
    controls.push_back(control);
    previous = control;
  }
  for (HWND control : controls)
    if (dialogCode(control) & DLGC_DEFAULT) {
      st->templateDefault = st->defaultButton = control;
      break;
    }

  HWND focus = 0;
  if (tpl.iItemFocus != 0xFFFF && tpl.iItemFocus >= 1 && tpl.iItemFocus <= controls.size())
    focus = controls[tpl.iItemFocus - 1];
  if (!focus) focus = firstTabStop(frame);
  if (!WinSendMsg(frame, WM_INITDLG, MPFROMHWND(focus), MPFROMP(pCreateParams)) &&
      WinIsWindow(0, frame) && !st->dismissed) {
    if (focus && WinIsWindow(0, focus)) focusItem(focus);
    else WinSetFocus(HWND_DESKTOP, frame);
  }
  return WinIsWindow(0, frame) ? frame : 0;
}

}  // namespace pm::dialog

using namespace pm::dialog;

HWND WinLoadDlg(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, HMODULE hmod, ULONG idDlg,
                PVOID pCreateParams) {
  const PMRESOURCE* res = pm::core::findResource(hmod, RT_DIALOG, idDlg);
  if (!res || !res->data) return 0;
  const HWND dlg = createDialog(hwndParent, hwndOwner, pfnDlgProc,
                                *static_cast<const DLGTEMPLATE*>(res->data), pCreateParams);
  if (!dlg) return 0;
  auto st = dialogState(dlg);
  if (st && !st->dismissed &&
      (static_cast<const DLGTEMPLATE*>(res->data)->items[0].flStyle & WS_VISIBLE))
    WinSetWindowPos(dlg, HWND_TOP, 0, 0, 0, 0, SWP_SHOW | SWP_ZORDER | SWP_ACTIVATE);
  return dlg;
}

ULONG WinProcessDlg(HWND hwndDlg) {
  auto st = dialogState(hwndDlg);
  if (!st) return DID_ERROR;
  if (st->processed) st->dismissed = false;  // a dialog may be run again after a dismissal
  st->processed = true;
  if (!st->dismissed) {
    if (!WinIsWindowVisible(hwndDlg))
      WinSetWindowPos(hwndDlg, HWND_TOP, 0, 0, 0, 0, SWP_SHOW | SWP_ZORDER | SWP_ACTIVATE);
    bool quit = false;
    pm::runModalLoop(hwndDlg, st->owner, st->dismissed, &quit);
    // WM_QUIT ended the loop: the dialog is cancelled (the loop has posted WM_QUIT again).
    if (quit && !st->dismissed) WinDismissDlg(hwndDlg, DID_CANCEL);
  }
  return st->result;
}

BOOL WinDismissDlg(HWND hwndDlg, ULONG usResult) {
  auto st = dialogState(hwndDlg);
  if (!st) return FALSE;
  st->result = usResult;
  st->dismissed = true;
  WinShowWindow(hwndDlg, FALSE);
  WinPostMsg(NULLHANDLE, WM_NULL, MPVOID, MPVOID);  // wakes the loop, wherever it waits
  return TRUE;
}

ULONG WinDlgBox(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, HMODULE hmod, ULONG idDlg,
                PVOID pCreateParams) {
  const HWND dlg = WinLoadDlg(hwndParent, hwndOwner, pfnDlgProc, hmod, idDlg, pCreateParams);
  if (!dlg) return DID_ERROR;
  const ULONG result = WinProcessDlg(dlg);
  WinDestroyWindow(dlg);
  return result;
}

MRESULT EXPENTRY WinDefDlgProc(HWND hwndDlg, ULONG msg, MPARAM mp1, MPARAM mp2) {
  auto st = dialogState(hwndDlg);
  switch (msg) {
    case WM_INITDLG: return MRFROMLONG(FALSE);
    case WM_COMMAND: WinDismissDlg(hwndDlg, SHORT1FROMMP(mp1)); return 0;
    case WM_HELP: pm::core::helpForWindow(hwndDlg); return 0;
    case WM_CLOSE:
      WinPostMsg(hwndDlg, WM_COMMAND, MPFROMSHORT(DID_CANCEL), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
      return 0;
    case WM_CHAR:  // keys no control took come to the dialog, the controls' owner, and stop here
      return MRFROMLONG(dialogKey(hwndDlg, mp1, mp2));
    case WM_CONTROL: return MRFROMLONG(FALSE);
    default: break;
  }
  if (st && st->frameProcedure) return st->frameProcedure(hwndDlg, msg, mp1, mp2);
  return WinDefWindowProc(hwndDlg, msg, mp1, mp2);
}

BOOL WinSetDlgItemText(HWND hwndDlg, ULONG idItem, PCSZ pszText) {
  const HWND item = WinWindowFromID(hwndDlg, idItem);
  return item ? WinSetWindowText(item, pszText) : FALSE;
}

ULONG WinQueryDlgItemText(HWND hwndDlg, ULONG idItem, LONG cchBufferMax, PSZ pchBuffer) {
  if (pchBuffer && cchBufferMax > 0) pchBuffer[0] = '\0';
  const HWND item = WinWindowFromID(hwndDlg, idItem);
  if (!item) return 0;
  return static_cast<ULONG>(WinQueryWindowText(item, cchBufferMax, pchBuffer));
}

MRESULT WinSendDlgItemMsg(HWND hwndDlg, ULONG idItem, ULONG msg, MPARAM mp1, MPARAM mp2) {
  const HWND item = WinWindowFromID(hwndDlg, idItem);
  return item ? WinSendMsg(item, msg, mp1, mp2) : 0;
}
