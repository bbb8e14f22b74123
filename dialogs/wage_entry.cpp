// wage_entry.cpp: WAGEENTRYDLGPROC, the Wage Entry dialog (2100): the hourly rate and the
// hours of one pay period. Each accepted field replaces its profile text at once; the two
// values reach the profile only when both fields pass.
#include "calc/withholding.h"
#include "dialogs/entry_check.h"
#include "dialogs/entry_dialogs.h"
#include "profile/profile.h"
#include "shell/shell.h"

#define CCH_KEPT_RATE 7
#define CCH_KEPT_HOURS 7

static double dPendingRate;
static double dPendingHours;
static char achWageEntry[CCH_ENTRYBUFFER];

// The rate has one further test: a value above dRateLimit is refused (the limit itself passes).
static BOOL CheckRate(HWND hwndDlg) {
  if (!ReadEntry(hwndDlg, IDE_RATE, achWageEntry)) {
    RefuseEntry(hwndDlg, IDE_RATE, szRate, "Rate has not been entered", "Rate Entry");
    return FALSE;
  }
  if (ConvertDecimal(achWageEntry) > dRateLimit) {
    RefuseEntry(hwndDlg, IDE_RATE, szRate, "Rate entered is too Large", "Rate Entry");
    return FALSE;
  }
  StoreEntry(szRate, CCH_KEPT_RATE, achWageEntry);
  dPendingRate = ConvertDecimal(szRate);
  return TRUE;
}

MRESULT EXPENTRY WAGEENTRYDLGPROC(HWND hwndDlg, ULONG msg, MPARAM mp1, MPARAM mp2) {
  BOOL fFailed;

  switch (msg) {
    case WM_INITDLG:
      CenterDialog(hwndDlg);
      WinSetDlgItemText(hwndDlg, IDE_RATE, szRate);
      WinSetDlgItemText(hwndDlg, IDE_HOURS, szHours);
      dPendingRate = profile.dRate;
      dPendingHours = profile.dHours;
      return (MRESULT)FALSE;

    case WM_COMMAND:
      switch (SHORT1FROMMP(mp1)) {
        case DID_OK:
          // Both fields are tested, each refusal with its own box, rate first.
          fFailed = FALSE;
          if (!CheckRate(hwndDlg)) fFailed = TRUE;
          if (!CheckDecimalEntry(hwndDlg, IDE_HOURS, szHours, CCH_KEPT_HOURS,
                                 "Hours have not been entered", "Hour Entry", achWageEntry,
                                 &dPendingHours))
            fFailed = TRUE;
          if (fFailed) return (MRESULT)0;
          profile.dRate = dPendingRate;
          profile.dHours = dPendingHours;
          return WinDefDlgProc(hwndDlg, msg, mp1, mp2);

        case DID_CANCEL: WinDismissDlg(hwndDlg, DID_CANCEL); return (MRESULT)0;
      }
      break;
  }
  return WinDefDlgProc(hwndDlg, msg, mp1, mp2);
}
