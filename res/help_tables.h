// help_tables.h: HELPTABLE 1000 and HELPSUBTABLE 1001 in their stored layout, as 16-bit
// words, defined in this header so that pmModuleResources (res/resources.cpp) takes their
// sizes from the arrays. A help table entry is the window id, the subtable's resource id as a
// 32-bit 0xFFFF0000 | id (low word first) and the extended-help panel; a 0 window id ends the
// table. The subtable starts with its entry size in words (2): item id, panel; a 0 item ends
// it. Every dialog, menu item and panel named here is checked against the others by
// tests/dialogs/cross_reference_test.cpp.
#pragma once

#include "pm/pm.h"
#include "shell/shell.h"

#define HELPSUBTABLE_LOW ID_HELPSUBTABLE
#define HELPSUBTABLE_HIGH 0xFFFF

inline constexpr USHORT ausHelpTable[] = {
    ID_MAINWND,
    HELPSUBTABLE_LOW,
    HELPSUBTABLE_HIGH,
    100,
    IDD_WAGEENTRY,
    HELPSUBTABLE_LOW,
    HELPSUBTABLE_HIGH,
    2100,
    IDD_PERSONALENTRY,
    HELPSUBTABLE_LOW,
    HELPSUBTABLE_HIGH,
    2200,
    IDD_EARNINGSSUMMARY,
    HELPSUBTABLE_LOW,
    HELPSUBTABLE_HIGH,
    2300,
    IDD_ABOUT,
    HELPSUBTABLE_LOW,
    HELPSUBTABLE_HIGH,
    2000,
    0,
};

// The About item (902) and the separator (901) have no entry, nor has any dialog control.
inline constexpr USHORT ausHelpSubTable[] = {
    2,   IDM_ENTRY,   200, IDM_WAGEENTRY,   201, IDM_PERSONAL,
    202, IDM_DISPLAY, 300, IDM_SUMMARY,     301, IDM_EXIT,
    800, IDM_HELP,    900, SC_HELPEXTENDED, 911, IDM_HELPFORHELP,
    910, 0,
};
