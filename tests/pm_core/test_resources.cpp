// test_resources.cpp: the resources of the core's test executables.
#include "tests/pm_core/test_resources.h"

namespace {

// A dialog of our own test classes: two fields in a group, a radio group, OK and Cancel.
const DLGTITEM kNavigationItems[] = {
    {WC_FRAME, kNavigationDialog, 10, 10, 160, 80, WS_VISIBLE | FS_DLGBORDER, "Navigation",
     FCF_TITLEBAR},
    {WC_STATIC, 11, 4, 64, 30, 8, WS_VISIBLE | WS_GROUP | SS_TEXT | DT_MNEMONIC, "~Name", 0},
    {WC_ENTRYFIELD, 12, 40, 64, 60, 8, WS_VISIBLE | WS_TABSTOP | ES_MARGIN, "", 0},
    {WC_STATIC, 13, 4, 52, 30, 8, WS_VISIBLE | WS_GROUP | SS_TEXT | DT_MNEMONIC, "Ci~ty", 0},
    {WC_ENTRYFIELD, 14, 40, 52, 60, 8, WS_VISIBLE | WS_TABSTOP | ES_MARGIN, "", 0},
    {WC_BUTTON, 21, 4, 36, 40, 8, WS_VISIBLE | WS_GROUP | WS_TABSTOP | BS_AUTORADIOBUTTON, "~Red",
     0},
    {WC_BUTTON, 22, 4, 28, 40, 8, WS_VISIBLE | WS_TABSTOP | BS_AUTORADIOBUTTON, "~Green", 0},
    {WC_BUTTON, 23, 4, 20, 40, 8, WS_VISIBLE | WS_TABSTOP | BS_AUTORADIOBUTTON, "~Blue", 0},
    {WC_BUTTON, DID_OK, 4, 2, 40, 12,
     WS_VISIBLE | WS_GROUP | WS_TABSTOP | BS_PUSHBUTTON | BS_DEFAULT, "~Ok", 0},
    {WC_BUTTON, DID_CANCEL, 50, 2, 40, 12, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, "~Cancel", 0},
};
const DLGTEMPLATE kNavigation = {437, 1, 0xFFFF, kNavigationItems,
                                 sizeof kNavigationItems / sizeof kNavigationItems[0]};

// A small dialog with one entry field and OK, for nested loops and text limits.
const DLGTITEM kSmallItems[] = {
    {WC_FRAME, kSmallDialog, 0, 0, 120, 40, WS_VISIBLE | FS_DLGBORDER, "Small", FCF_TITLEBAR},
    {WC_ENTRYFIELD, 12, 8, 20, 80, 8, WS_VISIBLE | WS_TABSTOP | ES_MARGIN, "", 0},
    {WC_BUTTON, DID_OK, 8, 2, 40, 12, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON | BS_DEFAULT, "~Ok",
     0},
};
const DLGTEMPLATE kSmall = {437, 1, 0xFFFF, kSmallItems,
                            sizeof kSmallItems / sizeof kSmallItems[0]};

// A dialog with a system menu, so that Alt+F4 closes it.
const DLGTITEM kSystemMenuItems[] = {
    {WC_FRAME, kSystemMenuDialog, 0, 0, 120, 40, WS_VISIBLE | FS_DLGBORDER, "Closable",
     FCF_TITLEBAR | FCF_SYSMENU},
    {WC_BUTTON, DID_OK, 8, 2, 40, 12, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON | BS_DEFAULT, "~Ok",
     0},
};
const DLGTEMPLATE kSystemMenu = {437, 1, 0xFFFF, kSystemMenuItems,
                                 sizeof kSystemMenuItems / sizeof kSystemMenuItems[0]};

}  // namespace

const PMRESOURCE pmModuleResources[] = {
    {RT_DIALOG, kNavigationDialog, &kNavigation, 0},
    {RT_DIALOG, kSmallDialog, &kSmall, 0},
    {RT_DIALOG, kSystemMenuDialog, &kSystemMenu, 0},
    {0, 0, nullptr, 0},
};
