// menu_load.cpp: menu windows from MENUTEMPLATE resources (WinLoadMenu) and from templates the
// platform builds itself (the system menu, the min/max buttons).
#include "pm/core/window_system.h"
#include "pm/menu/menu_internal.h"

namespace pm::menu {
namespace {

const MENUTEMPLATE* findMenuResource(HMODULE hmod, ULONG id) {
  // Only the executable's own resources (module 0) exist on this platform.
  if (hmod != NULLHANDLE) return nullptr;
  for (const PMRESOURCE* resource = pmModuleResources; resource->type != 0; ++resource) {
    if (resource->type == RT_MENU && resource->id == id) {
      return static_cast<const MENUTEMPLATE*>(resource->data);
    }
  }
  return nullptr;
}

}  // namespace

HWND createMenu(HWND parent, HWND owner, const MENUTEMPLATE& tmpl, ULONG style, USHORT id) {
  HWND menu = WinCreateWindow(parent, WC_MENU, "", style, 0, 0, 0, 0, owner, HWND_TOP, id, nullptr,
                              nullptr);
  MenuData* data = menuData(menu);
  if (!data) return NULLHANDLE;
  for (ULONG i = 0; i < tmpl.cItems; ++i) {
    const MTITEMTEMPLATE& source = tmpl.items[i];
    MenuItem item;
    item.style = source.afStyle;
    item.attribute = source.afAttribute;
    item.id = source.id;
    item.text = source.pszText ? source.pszText : "";
    if ((source.afStyle & MIS_SUBMENU) && source.submenu) {
      item.submenu = createMenu(HWND_DESKTOP, menu, *source.submenu, 0, source.id);
    }
    // createMenu of a submenu may grow the menu table; look the data up again.
    menuData(menu)->items.push_back(std::move(item));
  }
  return menu;
}

}  // namespace pm::menu

// A menu loaded for a frame becomes its action bar (FID_MENU); one loaded for any other window
// is made a top-level menu owned by that window, ready for WinPopupMenu (PM makes it a child
// of the window; on a terminal a pop-up must not be clipped to a small client).
HWND WinLoadMenu(HWND hwndFrame, HMODULE hmod, ULONG idMenu) {
  const MENUTEMPLATE* tmpl = pm::menu::findMenuResource(hmod, idMenu);
  if (!tmpl) return NULLHANDLE;
  if (pm::core::isOfFrameClass(hwndFrame)) {
    HWND old = WinWindowFromID(hwndFrame, FID_MENU);
    if (old) WinDestroyWindow(old);
    HWND menu =
        pm::menu::createMenu(hwndFrame, hwndFrame, *tmpl, WS_VISIBLE | MS_ACTIONBAR, FID_MENU);
    WinSendMsg(hwndFrame, WM_UPDATEFRAME, MPFROMLONG(FCF_MENU), 0);
    return menu;
  }
  return pm::menu::createMenu(HWND_DESKTOP, hwndFrame, *tmpl, 0, static_cast<USHORT>(idMenu));
}
