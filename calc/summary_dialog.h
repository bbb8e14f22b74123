// summary_dialog.h: the Earnings Summary dialog (2300), which shows the rate, hours and
// exemptions texts and the sixteen figures of the summary, read-only, computed when it opens.
#pragma once

#include "pm/pm.h"

// Value fields, in the order they are filled.
#define IDE_SUMMARY_RATE 2303
#define IDE_SUMMARY_HOURS 2304
#define IDE_SUMMARY_EXEMPTIONS 2315
#define IDE_SUMMARY_BILLING 2311
#define IDE_SUMMARY_SALARY 2316
#define IDE_SUMMARY_CHECK 2317
#define IDE_ANNUAL_BILLING 2323
#define IDE_ANNUAL_SALARY 2324
#define IDE_ANNUAL_CHECK 2325
#define IDE_ANNUAL_MEDICAL 2326
#define IDE_ANNUAL_EMPFICA 2327
#define IDE_WITHHOLDING_FEDERAL 2333
#define IDE_WITHHOLDING_STATE 2334
#define IDE_WITHHOLDING_SOCSEC 2335
#define IDE_WITHHOLDING_MEDICARE 2336
#define IDE_MONTHLY_SALARY 2340
#define IDE_MONTHLY_CHECK 2341
#define IDE_BALANCE_ANNUAL 2345
#define IDE_BALANCE_MONTHLY 2346

MRESULT EXPENTRY EARNINGSSUMMARYDLGPROC(HWND hwndDlg, ULONG msg, MPARAM mp1, MPARAM mp2);
BOOL FillEarningsSummary(HWND hwndDlg);
