// entry_dialogs.h: the two dialogs that edit the pay profile, Wage Entry (dialog 2100) and
// Personal Entry (dialog 2200), with the ids of their entry fields.
#pragma once

#include "pm/pm.h"

// Wage Entry
#define IDE_RATE 2101
#define IDE_HOURS 2102

// Personal Entry; its radio buttons are the IDR_* ids of the profile.
#define IDE_INSURANCE 2206
#define IDE_FACTOR 2221
#define IDE_WEEKS 2222
#define IDE_EXEMPTIONS 2223
#define IDE_STATETAX 2224

MRESULT EXPENTRY WAGEENTRYDLGPROC(HWND hwndDlg, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT EXPENTRY PERSONALENTRYDLGPROC(HWND hwndDlg, ULONG msg, MPARAM mp1, MPARAM mp2);
