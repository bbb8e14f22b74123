// resources.h: the program's resources as typed tables: the main menu, the four dialog
// templates and the help tables, collected in pmModuleResources for the window system.
#pragma once

#include "pm/pm.h"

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
