// help_internal.h: what the help manager and the help window ask of each other.
#pragma once

#include <memory>
#include <string>

#include "pm/help/help_library.h"
#include "pm/help/pm_help.h"

namespace pm::help {

// What the help window shows: a panel of a library it keeps alive while shown.
struct HelpPage {
  std::shared_ptr<const HelpLibrary> library;
  const HelpPanel* panel = nullptr;
  int top = 0;        // the first line shown
  int selected = -1;  // the selected link, or -1
};

// Shows page in the help window. When the window is not open, opens it titled title, runs it
// in the modal loop until it is closed and then gives the focus back; when it is open (a
// request made from inside help), shows the page there and returns at once.
void showHelpPage(HWND instance, const std::string& title, bool showPanelIds, HelpPage page);

// The help manager's own panel on using help, known to every platform program.
HelpPage usingHelpPage();

// True when hwnd is the help window or a window in it.
bool isInHelpWindow(HWND hwnd);
// Closes the help window when it shows the help of instance (the instance is going away).
void closeHelpWindowOf(HWND instance);
// Opens the using-help panel in the open help window; false when it is not open.
bool showUsingHelpInOpenWindow();

void registerHelpWindowClass(HAB hab);

}  // namespace pm::help
