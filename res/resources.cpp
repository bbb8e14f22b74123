// resources.cpp: pmModuleResources, the table through which the window system finds the
// program's resources by type and id. The program ships no icon: nothing of it loads one
// (the frame is made without FCF_ICON).
#include "res/resources.h"
#include "res/help_tables.h"
#include "shell/shell.h"

const PMRESOURCE pmModuleResources[] = {
    {RT_MENU, ID_MAINWND, &mtMainMenu, 0},
    {RT_DIALOG, IDD_ABOUT, &dlgtAbout, 0},
    {RT_DIALOG, IDD_WAGEENTRY, &dlgtWageEntry, 0},
    {RT_DIALOG, IDD_PERSONALENTRY, &dlgtPersonalEntry, 0},
    {RT_DIALOG, IDD_EARNINGSSUMMARY, &dlgtEarningsSummary, 0},
    {RT_HELPTABLE, ID_HELPTABLE, ausHelpTable, sizeof ausHelpTable},
    {RT_HELPSUBTABLE, ID_HELPSUBTABLE, ausHelpSubTable, sizeof ausHelpSubTable},
    {0, 0, nullptr, 0},
};
