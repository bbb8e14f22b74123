// help_manager.cpp: help instances (WinCreateHelpInstance, association, query, destruction),
// the instance window's messages (HM_DISPLAY_HELP, HM_EXT_HELP), and the help the platform
// asks for: F1, BS_HELP buttons and "Extended Help...". Failures while help is in use reach
// the associated frame's client as HM_ERROR.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "pm/core/layer_hooks.h"
#include "pm/core/painter.h"
#include "pm/core/window_system.h"
#include "pm/help/help_internal.h"
#include "pm/help/help_manager.h"
#include "pm/help/help_table.h"

// The installed program's data folder, the last place a library is looked for; the build
// sets it from the install prefix.
#ifndef PM_HELP_DATADIR
#define PM_HELP_DATADIR "/usr/local/share"
#endif

namespace pm::help {
namespace {

constexpr char kInstanceClass[] = "#HelpInstance";

struct Instance {
  HelpTable table;
  std::shared_ptr<const HelpLibrary> library;  // nullptr when it could not be opened
  ULONG libraryError = 0;                      // why not: HMERR_NO_HELP_LIBRARY or _BAD_
  std::string title;
  bool showPanelIds = false;
  std::vector<HWND> frames;  // the associated frames
};

std::map<HWND, std::unique_ptr<Instance>>& instances() {
  static std::map<HWND, std::unique_ptr<Instance>> table;
  return table;
}

Instance* instanceOf(HWND hwnd) {
  auto found = instances().find(hwnd);
  return found == instances().end() ? nullptr : found->second.get();
}

bool isAssociated(const Instance& instance, HWND frame) {
  for (HWND f : instance.frames)
    if (f == frame) return true;
  return false;
}

void forgetFrame(HWND frame) {
  for (auto& [handle, instance] : instances()) std::erase(instance->frames, frame);
}

// The instance serving hwnd: the first window associated with one, going up through parents
// to the top-level window, then on through its owner. *frame receives that window.
HWND findInstance(HWND hwnd, HWND* frame) {
  HWND window = hwnd;
  for (int step = 0; window && window != HWND_DESKTOP && window != HWND_OBJECT && step < 256;
       ++step) {
    for (auto& [handle, instance] : instances()) {
      if (isAssociated(*instance, window)) {
        if (frame) *frame = window;
        return handle;
      }
    }
    HWND parent = WinQueryWindow(window, QW_PARENT);
    window = (parent && parent != HWND_DESKTOP && parent != HWND_OBJECT)
                 ? parent
                 : WinQueryWindow(window, QW_OWNER);
  }
  return NULLHANDLE;
}

// The help table entry for hwnd's top-level window, else for the top-level windows that own
// it in turn (a message box owned by a dialog gets the dialog's help).
const HelpTableEntry* entryFor(const Instance& instance, HWND hwnd) {
  HWND window = core::topLevelOf(hwnd);
  for (int step = 0; window && step < 256; ++step) {
    if (const HelpTableEntry* entry = instance.table.find(WinQueryWindowUShort(window, QWS_ID)))
      return entry;
    window = core::topLevelOf(WinQueryWindow(window, QW_OWNER));
  }
  return nullptr;
}

void sendError(HWND frame, ULONG code) {
  if (HWND client = WinWindowFromID(frame, FID_CLIENT))
    WinSendMsg(client, HM_ERROR, MPFROMLONG(code), MPVOID);
}

// Shows panel id of the instance's library, or tells the frame's client why it cannot.
// Nothing of the instance is used after HM_ERROR: the client may destroy it.
ULONG displayPanel(HWND hwndInstance, HWND frame, USHORT id) {
  Instance* instance = instanceOf(hwndInstance);
  if (!instance) return HMERR_HELPINSTANCE_UNDEFINE;
  ULONG error = 0;
  const HelpPanel* panel = nullptr;
  if (!instance->library)
    error = instance->libraryError ? instance->libraryError : HMERR_NO_HELP_LIBRARY;
  else if (!(panel = instance->library->find(id))) error = HMERR_PANEL_NOT_FOUND;
  if (error) {
    sendError(frame, error);
    return error;
  }
  showHelpPage(hwndInstance, instance->title, instance->showPanelIds,
               HelpPage{instance->library, panel, 0, -1});
  return 0;
}

void displayUsingHelp(HWND hwndInstance) {
  if (showUsingHelpInOpenWindow()) return;
  Instance* instance = instanceOf(hwndInstance);
  if (!instance) return;
  showHelpPage(hwndInstance, instance->title, instance->showPanelIds, usingHelpPage());
}

// A frame to report errors to when a request names no window: the first associated one.
HWND firstFrame(const Instance& instance) {
  for (HWND frame : instance.frames)
    if (WinIsWindow(0, frame)) return frame;
  return NULLHANDLE;
}

MRESULT EXPENTRY instanceWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case HM_DISPLAY_HELP: {
      Instance* instance = instanceOf(hwnd);
      if (!instance) return MRFROMLONG(HMERR_HELPINSTANCE_UNDEFINE);
      // mp2 0 names the panel by its number in mp1; panels by name do not exist here.
      const USHORT id = SHORT1FROMMP(mp1);
      if (LONGFROMMP(mp2) == 0 && id == 0) {
        displayUsingHelp(hwnd);
        return 0;
      }
      HWND frame = firstFrame(*instance);
      if (LONGFROMMP(mp2) != 0) {
        sendError(frame, HMERR_PANEL_NOT_FOUND);
        return MRFROMLONG(HMERR_PANEL_NOT_FOUND);
      }
      return MRFROMLONG(displayPanel(hwnd, frame, id));
    }
    case HM_EXT_HELP: {
      const HWND active = WinQueryActiveWindow(HWND_DESKTOP);
      Instance* instance = instanceOf(hwnd);
      const HelpTableEntry* entry = instance ? entryFor(*instance, active) : nullptr;
      if (!entry) return MRFROMLONG(HMERR_HELPTABLE_UNDEFINE);
      return MRFROMLONG(displayPanel(hwnd, firstFrame(*instance), entry->extendedPanel));
    }
    case WM_DESTROY:
      closeHelpWindowOf(hwnd);
      instances().erase(hwnd);
      break;
    default: break;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// A library name is outside input: only a bare file name is looked for in the three places.
bool isBareFileName(const char* name) {
  if (!name || !*name) return false;
  const std::string text(name);
  return text.size() <= 255 && text.find('/') == std::string::npos &&
         text.find('\\') == std::string::npos && text.find("..") == std::string::npos;
}

// The current directory, the executable's directory, then the installed data directory.
std::vector<std::string> libraryCandidates(const std::string& name) {
  std::vector<std::string> candidates{name};
  char exe[4096];
  const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n > 0) {
    const std::string path(exe, static_cast<size_t>(n));
    const size_t slash = path.rfind('/');
    if (slash != std::string::npos) candidates.push_back(path.substr(0, slash + 1) + name);
  }
  candidates.push_back(std::string(PM_HELP_DATADIR) + "/" + name);
  return candidates;
}

// Opens the first of the candidates that exists; the code for HELPINIT's ulReturnCode.
ULONG openLibrary(const char* name, std::shared_ptr<const HelpLibrary>& library) {
  if (!isBareFileName(name)) return HMERR_NO_HELP_LIBRARY;
  for (const std::string& path : libraryCandidates(name)) {
    struct stat info;
    if (stat(path.c_str(), &info) != 0) continue;
    auto loaded = std::make_shared<HelpLibrary>();
    std::string why;
    switch (loadHelpLibrary(path, *loaded, why)) {
      case LoadResult::Ok: library = std::move(loaded); return 0;
      case LoadResult::Malformed: return HMERR_BAD_HELP_LIBRARY;
      case LoadResult::Unreadable: return HMERR_NO_HELP_LIBRARY;
    }
  }
  return HMERR_NO_HELP_LIBRARY;
}

// The RT_HELPTABLE id of a HELPINIT's phtHelpTable: 0xFFFF0000 | id. Tables in memory are
// not taken: a program names its table by resource, so any other value is an unusable record.
uint16_t helpTableId(PHELPTABLE table) {
  const auto value = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(table));
  const auto high = static_cast<uint32_t>(value >> 32);
  const auto low = static_cast<uint32_t>(value);
  if ((high != 0 && high != 0xFFFFFFFFu) || (low & 0xFFFF0000u) != 0xFFFF0000u) return 0;
  return static_cast<uint16_t>(low & 0xFFFF);
}

// What a request for help on a window needs: the instance serving it, the associated frame
// (where errors go) and the help table entry of the window.
struct Request {
  HWND instance = NULLHANDLE;
  HWND frame = NULLHANDLE;
  const HelpTableEntry* entry = nullptr;
};

bool findRequest(HWND hwnd, Request& request) {
  request.instance = findInstance(hwnd, &request.frame);
  const Instance* instance = instanceOf(request.instance);
  request.entry = instance ? entryFor(*instance, hwnd) : nullptr;
  return request.entry != nullptr;
}

}  // namespace

bool helpForWindow(HWND hwnd) {
  if (isInHelpWindow(hwnd)) return showUsingHelpInOpenWindow();
  Request request;
  if (!findRequest(hwnd, request)) return false;
  // A control with the focus that the subtable names has a panel of its own.
  USHORT panel = request.entry->extendedPanel;
  const HWND focus = WinQueryFocus(HWND_DESKTOP);
  if (focus && focus != core::topLevelOf(focus) &&
      core::topLevelOf(focus) == core::topLevelOf(hwnd)) {
    if (USHORT item = request.entry->panelForItem(WinQueryWindowUShort(focus, QWS_ID)))
      panel = item;
  }
  displayPanel(request.instance, request.frame, panel);
  return true;
}

bool helpForMenuItem(HWND hwndOwner, USHORT idItem) {
  Request request;
  if (!findRequest(hwndOwner, request)) return false;
  const USHORT item = request.entry->panelForItem(idItem);
  displayPanel(request.instance, request.frame, item ? item : request.entry->extendedPanel);
  return true;
}

bool extendedHelp(HWND hwndFrame) {
  Request request;
  if (!findRequest(hwndFrame, request)) return false;
  displayPanel(request.instance, request.frame, request.entry->extendedPanel);
  return true;
}

}  // namespace pm::help

namespace pm {

void registerHelpClasses(HAB hab) {
  WinRegisterClass(hab, help::kInstanceClass, help::instanceWindowProc, 0, 0);
  help::registerHelpWindowClass(hab);
  core::installHelpHooks({help::helpForWindow, help::helpForMenuItem, help::extendedHelp});
  static bool hooked = false;
  if (!hooked) {
    core::addDestroyHook(help::forgetFrame);
    hooked = true;
  }
}

}  // namespace pm

using namespace pm::help;

HWND WinCreateHelpInstance(HAB hab, PHELPINIT phinit) {
  if (!hab || !phinit || phinit->cb != HELPINIT_CB || phinit->hmodHelpTableModule != NULLHANDLE)
    return NULLHANDLE;
  const uint16_t tableId = helpTableId(phinit->phtHelpTable);
  if (!tableId) return NULLHANDLE;
  auto instance = std::make_unique<Instance>();
  std::string why;
  if (!loadHelpTable(tableId, instance->table, why)) return NULLHANDLE;

  HWND hwnd = WinCreateWindow(HWND_OBJECT, kInstanceClass, "", 0, 0, 0, 0, 0, NULLHANDLE, HWND_TOP,
                              0, nullptr, nullptr);
  if (!hwnd) return NULLHANDLE;
  instance->title = phinit->pszHelpWindowTitle ? phinit->pszHelpWindowTitle : "Help";
  instance->showPanelIds = phinit->fShowPanelId == CMIC_SHOW_PANEL_ID;
  instance->libraryError = openLibrary(phinit->pszHelpLibraryName, instance->library);
  phinit->ulReturnCode = instance->libraryError;
  instances()[hwnd] = std::move(instance);
  return hwnd;
}

BOOL WinAssociateHelpInstance(HWND hwndHelpInstance, HWND hwndApp) {
  if (hwndHelpInstance == NULLHANDLE) {  // ends hwndApp's association, whichever instance
    forgetFrame(hwndApp);
    return TRUE;
  }
  Instance* instance = instanceOf(hwndHelpInstance);
  if (!instance) return FALSE;
  if (hwndApp == NULLHANDLE) {
    instance->frames.clear();
    return TRUE;
  }
  if (!WinIsWindow(0, hwndApp) || !pm::core::isOfFrameClass(hwndApp)) return FALSE;
  forgetFrame(hwndApp);
  instance->frames.push_back(hwndApp);
  return TRUE;
}

BOOL WinDestroyHelpInstance(HWND hwndHelpInstance) {
  if (!instanceOf(hwndHelpInstance)) return FALSE;
  closeHelpWindowOf(hwndHelpInstance);
  WinDestroyWindow(hwndHelpInstance);
  instances().erase(hwndHelpInstance);  // in case the window was gone already
  return TRUE;
}

HWND WinQueryHelpInstance(HWND hwndApp) { return findInstance(hwndApp, nullptr); }
