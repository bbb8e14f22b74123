// dialog_templates.cpp: DIALOG 2000 (About), 2100 (Wage Entry), 2200 (Personal Entry) and
// 2300 (Earnings Summary). One row per control in template order, which is also the z-order
// and the tab order; positions and sizes in dialog units from the dialog's lower left corner.
#include "calc/summary_dialog.h"
#include "dialogs/entry_dialogs.h"
#include "profile/profile.h"
#include "res/resources.h"
#include "shell/shell.h"

#define NO_FOCUS_ITEM 0xFFFF

static const ULONG flDialogFrame = WS_VISIBLE | WS_CLIPSIBLINGS | WS_SAVEBITS | FS_DLGBORDER;
static const ULONG flCenteredText = WS_VISIBLE | WS_GROUP | SS_TEXT | DT_CENTER;
static const ULONG flLabel = WS_VISIBLE | WS_GROUP | SS_TEXT | DT_LEFT | DT_TOP;
static const ULONG flGroupBox = WS_VISIBLE | WS_GROUP | SS_GROUPBOX;
static const ULONG flTabGroupBox = WS_VISIBLE | WS_GROUP | WS_TABSTOP | SS_GROUPBOX;
static const ULONG flEntry = WS_VISIBLE | WS_TABSTOP | ES_RIGHT | ES_AUTOSCROLL | ES_MARGIN;
static const ULONG flAutoTabEntry = flEntry | ES_AUTOTAB;
static const ULONG flFigure = flEntry | ES_READONLY;
static const ULONG flFirstRadio = WS_VISIBLE | WS_GROUP | WS_TABSTOP | BS_AUTORADIOBUTTON;
static const ULONG flRadio = WS_VISIBLE | WS_TABSTOP | BS_AUTORADIOBUTTON;
static const ULONG flDefaultButton = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON | BS_DEFAULT;
static const ULONG flButton = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
static const ULONG flHelpButton = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON | BS_HELP;

static_assert(flDialogFrame == 0x94000080);
static_assert(flCenteredText == 0x80010101);
static_assert(flLabel == 0x80010001);
static_assert(flGroupBox == 0x80010002);
static_assert(flTabGroupBox == 0x80030002);
static_assert(flEntry == 0x8002000E);
static_assert(flAutoTabEntry == 0x8002001E);
static_assert(flFigure == 0x8002002E);
static_assert(flFirstRadio == 0x80030004);
static_assert(flRadio == 0x80020004);
static_assert(flDefaultButton == 0x80020400);
static_assert(flButton == 0x80020000);
static_assert(flHelpButton == 0x80020100);

// The About box: a title bar, no system menu; six centred lines and OK, which comes before
// the contact line in the template although it lies below it.
static const DLGTITEM adlgtiAbout[] = {
    {WC_FRAME, IDD_ABOUT, 60, 41, 204, 83, flDialogFrame, "About Nurvo", FCF_TITLEBAR},
    {WC_STATIC, 2001, 0, 71, 202, 8, flCenteredText, "Nurvo", 0},
    {WC_STATIC, 2002, 0, 61, 203, 8, flCenteredText, "Take-home pay for hourly work", 0},
    {WC_STATIC, 2003, 3, 52, 198, 8, flCenteredText, "Version 1.0 - 21 December 2026", 0},
    {WC_STATIC, 2004, 1, 41, 200, 8, flCenteredText, "(C) 2026 Nurvo Developers", 0},
    {WC_STATIC, 2005, 1, 32, 201, 8, flCenteredText, "All rights reserved.", 0},
    {WC_BUTTON, DID_OK, 79, 3, 40, 14, flDefaultButton, "~Ok", 0},
    {WC_STATIC, 2006, 5, 21, 193, 8, flCenteredText, "Contact: nurvo@example.org", 0},
};
const DLGTEMPLATE dlgtAbout = {437, 1, NO_FOCUS_ITEM, adlgtiAbout, COUNT_OF(adlgtiAbout)};

static const DLGTITEM adlgtiWageEntry[] = {
    {WC_FRAME, IDD_WAGEENTRY, 125, 72, 135, 61, flDialogFrame, "Wage Entry", FCF_TITLEBAR},
    {WC_STATIC, 2111, 24, 42, 27, 8, flLabel, "Rate", 0},
    {WC_STATIC, 2112, 24, 30, 27, 8, flLabel, "Hours", 0},
    {WC_ENTRYFIELD, IDE_RATE, 55, 42, 41, 8, flEntry, "", 0},
    {WC_ENTRYFIELD, IDE_HOURS, 55, 29, 41, 8, flEntry, "", 0},
    {WC_BUTTON, DID_OK, 6, 7, 40, 14, flDefaultButton, "~Ok", 0},
    {WC_BUTTON, DID_CANCEL, 49, 7, 40, 14, flButton, "C~ancel", 0},
    {WC_BUTTON, IDD_WAGEENTRY, 92, 7, 40, 14, flHelpButton, "~Help", 0},
};
const DLGTEMPLATE dlgtWageEntry = {437, 1, NO_FOCUS_ITEM, adlgtiWageEntry,
                                   COUNT_OF(adlgtiWageEntry)};

// WS_GROUP on Single and on Monthly opens the two radio groups; the pay-cycle group runs on
// over OK and Cancel to the Status group box.
static const DLGTITEM adlgtiPersonalEntry[] = {
    {WC_FRAME, IDD_PERSONALENTRY, 70, 37, 254, 127, flDialogFrame, "Personal Entry", FCF_TITLEBAR},
    {WC_STATIC, 2201, 10, 107, 46, 8, flLabel, "Ins/Month", 0},
    {WC_STATIC, 2202, 10, 95, 46, 8, flLabel, "Factor", 0},
    {WC_STATIC, 2203, 9, 83, 46, 8, flLabel, "Weeks", 0},
    {WC_STATIC, 2204, 10, 71, 47, 8, flLabel, "Exemption", 0},
    {WC_STATIC, 2205, 10, 59, 47, 8, flLabel, "State Tax", 0},
    {WC_ENTRYFIELD, IDE_INSURANCE, 61, 107, 40, 8, flAutoTabEntry, "", 0},
    {WC_ENTRYFIELD, IDE_FACTOR, 61, 95, 40, 8, flAutoTabEntry, "", 0},
    {WC_ENTRYFIELD, IDE_WEEKS, 61, 83, 40, 8, flAutoTabEntry, "", 0},
    {WC_ENTRYFIELD, IDE_EXEMPTIONS, 61, 71, 40, 8, flAutoTabEntry, "", 0},
    {WC_ENTRYFIELD, IDE_STATETAX, 61, 59, 40, 8, flAutoTabEntry, "", 0},
    {WC_BUTTON, IDR_SINGLE, 142, 105, 39, 10, flFirstRadio, "~Single", 0},
    {WC_BUTTON, IDR_MARRIEDJOINT, 142, 96, 74, 10, flRadio, "~Married/Joint", 0},
    {WC_BUTTON, IDR_MARRIEDSEPARATE, 142, 87, 87, 10, flRadio, "Married/Se~parate", 0},
    {WC_BUTTON, IDR_HEADOFHOUSEHOLD, 142, 78, 93, 10, flRadio, "~Head of Household", 0},
    {WC_BUTTON, IDR_MONTHLY, 142, 56, 50, 10, flFirstRadio, "M~onthly", 0},
    {WC_BUTTON, IDR_SEMIMONTHLY, 142, 47, 75, 10, flRadio, "Sem~i-Monthly", 0},
    {WC_BUTTON, IDR_BIWEEKLY, 142, 38, 62, 10, flRadio, "Bi-~Weekly", 0},
    {WC_BUTTON, IDR_WEEKLY, 142, 29, 48, 10, flRadio, "Wee~kly", 0},
    {WC_BUTTON, DID_OK, 65, 4, 40, 14, flDefaultButton, "~Ok", 0},
    {WC_BUTTON, DID_CANCEL, 108, 4, 40, 14, flButton, "C~ancel", 0},
    {WC_STATIC, 2226, 125, 76, 118, 46, flTabGroupBox, "Status", 0},
    {WC_STATIC, 2227, 126, 27, 118, 46, flTabGroupBox, "Pay Cycle", 0},
    {WC_BUTTON, IDD_PERSONALENTRY, 151, 4, 40, 14, flHelpButton, "~Help", 0},
};
const DLGTEMPLATE dlgtPersonalEntry = {437, 1, NO_FOCUS_ITEM, adlgtiPersonalEntry,
                                       COUNT_OF(adlgtiPersonalEntry)};

// Rate and hours, then each group box with its labels and its fields, top to bottom.
static const DLGTITEM adlgtiEarningsSummary[] = {
    {WC_FRAME, IDD_EARNINGSSUMMARY, 49, 9, 264, 169, flDialogFrame, "Earnings Summary",
     FCF_TITLEBAR},
    {WC_STATIC, 2301, 18, 151, 28, 8, flLabel, "Rate", 0},
    {WC_STATIC, 2302, 149, 151, 28, 8, flLabel, "Hours", 0},
    {WC_ENTRYFIELD, IDE_SUMMARY_RATE, 60, 151, 35, 8, flFigure, "", 0},
    {WC_ENTRYFIELD, IDE_SUMMARY_HOURS, 191, 151, 35, 8, flFigure, "", 0},

    {WC_STATIC, 2305, 13, 90, 112, 57, flGroupBox, "Summary", 0},
    {WC_STATIC, 2306, 18, 129, 47, 8, flLabel, "Exemption", 0},
    {WC_STATIC, 2307, 18, 118, 44, 8, flLabel, "Billing", 0},
    {WC_STATIC, 2308, 18, 107, 42, 8, flLabel, "Salary", 0},
    {WC_STATIC, 2309, 17, 96, 41, 8, flLabel, "Check", 0},
    {WC_ENTRYFIELD, IDE_SUMMARY_EXEMPTIONS, 65, 129, 54, 8, flFigure, "", 0},
    {WC_ENTRYFIELD, IDE_SUMMARY_BILLING, 65, 118, 54, 8, flFigure, "", 0},
    {WC_ENTRYFIELD, IDE_SUMMARY_SALARY, 65, 107, 54, 8, flFigure, "", 0},
    {WC_ENTRYFIELD, IDE_SUMMARY_CHECK, 65, 96, 54, 8, flFigure, "", 0},

    {WC_STATIC, 2314, 13, 20, 112, 66, flGroupBox, "Annual", 0},
    {WC_STATIC, 2318, 18, 69, 37, 8, flLabel, "Billing", 0},
    {WC_STATIC, 2319, 18, 58, 35, 8, flLabel, "Salary", 0},
    {WC_STATIC, 2320, 18, 47, 32, 8, flLabel, "Check", 0},
    {WC_STATIC, 2321, 18, 36, 35, 8, flLabel, "Medical", 0},
    {WC_STATIC, 2322, 18, 25, 42, 8, flLabel, "EmpFICA", 0},
    {WC_ENTRYFIELD, IDE_ANNUAL_BILLING, 65, 69, 54, 8, flFigure, "", 0},
    {WC_ENTRYFIELD, IDE_ANNUAL_SALARY, 65, 58, 54, 8, flFigure, "", 0},
    {WC_ENTRYFIELD, IDE_ANNUAL_CHECK, 65, 47, 54, 8, flFigure, "", 0},
    {WC_ENTRYFIELD, IDE_ANNUAL_MEDICAL, 65, 36, 54, 8, flFigure, "", 0},
    {WC_ENTRYFIELD, IDE_ANNUAL_EMPFICA, 65, 25, 54, 8, flFigure, "", 0},

    {WC_STATIC, 2328, 145, 90, 104, 57, flGroupBox, "Withholding", 0},
    {WC_STATIC, 2329, 152, 129, 35, 8, flLabel, "Federal", 0},
    {WC_STATIC, 2330, 152, 118, 34, 8, flLabel, "State", 0},
    {WC_STATIC, 2331, 152, 107, 35, 8, flLabel, "SocSec", 0},
    {WC_STATIC, 2332, 152, 96, 40, 8, flLabel, "Medicare", 0},
    {WC_ENTRYFIELD, IDE_WITHHOLDING_FEDERAL, 193, 129, 51, 8, flFigure, "", 0},
    {WC_ENTRYFIELD, IDE_WITHHOLDING_STATE, 193, 118, 51, 8, flFigure, "", 0},
    {WC_ENTRYFIELD, IDE_WITHHOLDING_SOCSEC, 193, 107, 51, 8, flFigure, "", 0},
    {WC_ENTRYFIELD, IDE_WITHHOLDING_MEDICARE, 193, 96, 51, 8, flFigure, "", 0},

    {WC_STATIC, 2337, 145, 53, 104, 33, flGroupBox, "Monthly", 0},
    {WC_STATIC, 2338, 151, 69, 33, 8, flLabel, "Salary", 0},
    {WC_STATIC, 2339, 151, 58, 31, 8, flLabel, "Check", 0},
    {WC_ENTRYFIELD, IDE_MONTHLY_SALARY, 193, 69, 51, 8, flFigure, "", 0},
    {WC_ENTRYFIELD, IDE_MONTHLY_CHECK, 193, 58, 51, 8, flFigure, "", 0},

    {WC_STATIC, 2342, 145, 20, 104, 33, flGroupBox, "Employer Balance", 0},
    {WC_STATIC, 2343, 152, 36, 32, 8, flLabel, "Annual", 0},
    {WC_STATIC, 2344, 152, 25, 36, 8, flLabel, "Monthly", 0},
    {WC_ENTRYFIELD, IDE_BALANCE_ANNUAL, 193, 36, 51, 8, flFigure, "", 0},
    {WC_ENTRYFIELD, IDE_BALANCE_MONTHLY, 193, 25, 51, 8, flFigure, "", 0},

    {WC_BUTTON, DID_OK, 83, 3, 50, 14, flDefaultButton, "~Ok", 0},
    {WC_BUTTON, IDD_EARNINGSSUMMARY, 136, 3, 50, 14, flHelpButton, "~Help", 0},
};
const DLGTEMPLATE dlgtEarningsSummary = {437, 1, NO_FOCUS_ITEM, adlgtiEarningsSummary,
                                         COUNT_OF(adlgtiEarningsSummary)};
