// menu.cpp: MENU 100, the main window's action bar, also shown as the client's pop-up menu.
#include "res/resources.h"
#include "shell/shell.h"

static const MTITEMTEMPLATE amtiEntry[] = {
    {MIS_TEXT, 0, IDM_WAGEENTRY, "~Wages...", nullptr},
    {MIS_TEXT, 0, IDM_PERSONAL, "~Personal", nullptr},
};
static const MENUTEMPLATE mtEntry = {437, amtiEntry, COUNT_OF(amtiEntry)};

static const MTITEMTEMPLATE amtiDisplay[] = {
    {MIS_TEXT, 0, IDM_SUMMARY, "Earnings ~Summary", nullptr},
};
static const MENUTEMPLATE mtDisplay = {437, amtiDisplay, COUNT_OF(amtiDisplay)};

// "Extended Help..." is a system command served by the help manager.
static const MTITEMTEMPLATE amtiHelp[] = {
    {MIS_TEXT, 0, IDM_HELPFORHELP, "Help for Help...", nullptr},
    {MIS_SYSCOMMAND, 0, SC_HELPEXTENDED, "Extended Help...", nullptr},
    {MIS_SEPARATOR, 0, IDM_SEPARATOR, nullptr, nullptr},
    {MIS_TEXT, 0, IDM_ABOUT, "~About Nurvo", nullptr},
};
static const MENUTEMPLATE mtHelp = {437, amtiHelp, COUNT_OF(amtiHelp)};

static const MTITEMTEMPLATE amtiMainMenu[] = {
    {MIS_TEXT | MIS_SUBMENU, 0, IDM_ENTRY, "~Entry", &mtEntry},
    {MIS_TEXT | MIS_SUBMENU, 0, IDM_DISPLAY, "~Display", &mtDisplay},
    {MIS_TEXT, 0, IDM_EXIT, "E~xit", nullptr},
    {MIS_TEXT | MIS_SUBMENU | MIS_HELP | MIS_BUTTONSEPARATOR, 0, IDM_HELP, "F1=Help", &mtHelp},
};
static_assert((MIS_TEXT | MIS_SUBMENU | MIS_HELP | MIS_BUTTONSEPARATOR) == 0x291);

const MENUTEMPLATE mtMainMenu = {437, amtiMainMenu, COUNT_OF(amtiMainMenu)};
