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
// Sizes in 16-bit words: five entries of four words and the end word; 2, nine pairs and the end.
#define CUS_HELPTABLE 21
#define CUS_HELPSUBTABLE 20
extern const USHORT ausHelpTable[CUS_HELPTABLE];
extern const USHORT ausHelpSubTable[CUS_HELPSUBTABLE];
