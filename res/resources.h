// resources.h: the program's resources as typed tables: the main menu, the four dialog
// templates and the help tables, collected in pmModuleResources for the window system.
#pragma once

#include "pm/pm.h"

// The number of items of a template's array, as the templates' count fields take it.
#define COUNT_OF(a) ((ULONG)(sizeof(a) / sizeof((a)[0])))

extern const MENUTEMPLATE mtMainMenu;
extern const DLGTEMPLATE dlgtAbout;
extern const DLGTEMPLATE dlgtWageEntry;
extern const DLGTEMPLATE dlgtPersonalEntry;
extern const DLGTEMPLATE dlgtEarningsSummary;
// The help tables, ausHelpTable and ausHelpSubTable, are in res/help_tables.h.
