// summary_dialog.cpp: EARNINGSSUMMARYDLGPROC and FillEarningsSummary: each opening refreshes
// the profile values from the texts, computes the summary and shows every figure with two
// decimals. OK and Esc close it alike; it changes nothing.
#include "calc/summary_dialog.h"

#include "calc/summary.h"
#include "profile/profile.h"
#include "shell/shell.h"

// Room for the "%.2f" text of any binary64 value: a sign, 309 digits, the point, two decimals.
#define CCH_FIGURE 320

static char szFigure[CCH_FIGURE];

// A figure longer than the 11 characters the dialog was laid out for is still shown in full:
// its read-only field takes a text limit that holds any figure and scrolls, so no digit is
// lost to the field's default limit of 32 characters.
static void SetFigure(HWND hwndDlg, ULONG idField, double dFigure) {
  FormatFixed2(szFigure, sizeof szFigure, dFigure);
  WinSendDlgItemMsg(hwndDlg, idField, EM_SETTEXTLIMIT, MPFROMSHORT(CCH_FIGURE - 1), MPVOID);
  WinSetDlgItemText(hwndDlg, idField, szFigure);
}

BOOL FillEarningsSummary(HWND hwndDlg) {
  RefreshProfileValues();
  WinSetDlgItemText(hwndDlg, IDE_SUMMARY_RATE, szRate);
  WinSetDlgItemText(hwndDlg, IDE_SUMMARY_HOURS, szHours);
  WinSetDlgItemText(hwndDlg, IDE_SUMMARY_EXEMPTIONS, szExemptions);
  ComputeEarningsSummary();
  SetFigure(hwndDlg, IDE_SUMMARY_BILLING, summary.dBilling);
  SetFigure(hwndDlg, IDE_SUMMARY_SALARY, summary.dSalary);
  SetFigure(hwndDlg, IDE_SUMMARY_CHECK, summary.dCheck);
  SetFigure(hwndDlg, IDE_ANNUAL_BILLING, summary.dAnnualBilling);
  SetFigure(hwndDlg, IDE_ANNUAL_SALARY, summary.dAnnualSalary);
  SetFigure(hwndDlg, IDE_ANNUAL_CHECK, summary.dAnnualCheck);
  SetFigure(hwndDlg, IDE_ANNUAL_MEDICAL, summary.dAnnualMedical);
  SetFigure(hwndDlg, IDE_ANNUAL_EMPFICA, summary.dAnnualEmpFICA);
  SetFigure(hwndDlg, IDE_WITHHOLDING_FEDERAL, summary.dFederal);
  SetFigure(hwndDlg, IDE_WITHHOLDING_STATE, summary.dState);
  SetFigure(hwndDlg, IDE_WITHHOLDING_SOCSEC, summary.dSocSec);
  SetFigure(hwndDlg, IDE_WITHHOLDING_MEDICARE, summary.dMedicare);
  SetFigure(hwndDlg, IDE_MONTHLY_SALARY, summary.dMonthlySalary);
  SetFigure(hwndDlg, IDE_MONTHLY_CHECK, summary.dMonthlyCheck);
  SetFigure(hwndDlg, IDE_BALANCE_ANNUAL, summary.dBalanceAnnual);
  SetFigure(hwndDlg, IDE_BALANCE_MONTHLY, summary.dBalanceMonthly);
  return TRUE;
}

MRESULT EXPENTRY EARNINGSSUMMARYDLGPROC(HWND hwndDlg, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_INITDLG:
      CenterDialog(hwndDlg);
      FillEarningsSummary(hwndDlg);
      return (MRESULT)FALSE;

    case WM_COMMAND:
      switch (SHORT1FROMMP(mp1)) {
        case DID_OK:
        case DID_CANCEL: WinDismissDlg(hwndDlg, DID_CANCEL); return (MRESULT)0;
      }
      break;
  }
  return WinDefDlgProc(hwndDlg, msg, mp1, mp2);
}
