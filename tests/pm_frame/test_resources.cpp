// test_resources.cpp: the resources of the frame and menu tests: one menu shaped like a small
// program's, with submenus, a cascade, a disabled item, a system command and a help item
// at the right end.
#include "tests/pm_frame/frame_fixture.h"

namespace {

const MTITEMTEMPLATE kFilesItems[] = {
    {MIS_TEXT, 0, kCmdOpen, "~Open...", nullptr},
    {MIS_TEXT, MIA_DISABLED, kCmdPrint, "~Print", nullptr},
};
const MENUTEMPLATE kFiles = {437, kFilesItems, 2};

const MTITEMTEMPLATE kLayoutItems[] = {
    {MIS_TEXT, 0, kCmdWide, "~Wide", nullptr},
    {MIS_TEXT, 0, kCmdNarrow, "~Narrow", nullptr},
};
const MENUTEMPLATE kLayout = {437, kLayoutItems, 2};

const MTITEMTEMPLATE kViewItems[] = {
    {MIS_TEXT, 0, kCmdZoom, "~Zoom", nullptr},
    {MIS_TEXT | MIS_SUBMENU, 0, kMenuLayout, "~Layout", &kLayout},
};
const MENUTEMPLATE kView = {437, kViewItems, 2};

const MTITEMTEMPLATE kHelpItems[] = {
    {MIS_TEXT, 0, kCmdHelpForHelp, "Help for Help...", nullptr},
    {MIS_SYSCOMMAND, 0, SC_HELPEXTENDED, "Extended Help...", nullptr},
    {MIS_SEPARATOR, 0, 901, nullptr, nullptr},
    {MIS_TEXT, 0, kCmdAbout, "~About", nullptr},
};
const MENUTEMPLATE kHelp = {437, kHelpItems, 4};

const MTITEMTEMPLATE kBarItems[] = {
    {MIS_TEXT | MIS_SUBMENU, 0, kMenuFiles, "~Files", &kFiles},
    {MIS_TEXT | MIS_SUBMENU, 0, kMenuView, "~View", &kView},
    {MIS_TEXT, 0, kCmdExit, "E~xit", nullptr},
    {MIS_TEXT | MIS_SUBMENU | MIS_HELP | MIS_BUTTONSEPARATOR, 0, kMenuHelp, "F1=Help", &kHelp},
};
const MENUTEMPLATE kBar = {437, kBarItems, 4};

}  // namespace

extern const PMRESOURCE pmModuleResources[] = {
    {RT_MENU, kMainId, &kBar, 0},
    {0, 0, nullptr, 0},
};
