// personal_entry.cpp: PERSONALENTRYDLGPROC, the Personal Entry dialog (2200): insurance,
// earnings factor, annual weeks, exemptions, state tax, filing status and pay cycle. Accepted
// texts replace their profile texts at once; every value, status and pay cycle included,
// reaches the profile only when all five fields pass.
#include "dialogs/entry_check.h"
#include "dialogs/entry_dialogs.h"
#include "profile/profile.h"
#include "shell/shell.h"

// Characters of an entry each field keeps in its profile text.
#define CCH_KEPT_INSURANCE 7
#define CCH_KEPT_FACTOR 7
#define CCH_KEPT_WEEKS 3
#define CCH_KEPT_EXEMPTIONS 2
#define CCH_KEPT_STATETAX 4

static ULONG idPendingStatus;
static ULONG idPendingPayCycle;
static double dPendingInsurance;
static double dPendingFactor;
static double dPendingStateTax;
static SHORT sPendingWeeks;
static SHORT sPendingExemptions;
static char achPersonalEntry[CCH_ENTRYBUFFER];

static void InitPersonalEntry(HWND hwndDlg) {
  CenterDialog(hwndDlg);
  WinSetDlgItemText(hwndDlg, IDE_INSURANCE, szInsurance);
  WinSetDlgItemText(hwndDlg, IDE_FACTOR, szFactor);
  WinSetDlgItemText(hwndDlg, IDE_WEEKS, szWeeks);
  WinSetDlgItemText(hwndDlg, IDE_EXEMPTIONS, szExemptions);
  WinSetDlgItemText(hwndDlg, IDE_STATETAX, szStateTax);
  // A stored id that names no button of the dialog selects nothing and is kept as it is.
  WinSendDlgItemMsg(hwndDlg, profile.idStatus, BM_SETCHECK, MPFROMSHORT(1), MPVOID);
  WinSendDlgItemMsg(hwndDlg, profile.idPayCycle, BM_SETCHECK, MPFROMSHORT(1), MPVOID);
  idPendingStatus = profile.idStatus;
  idPendingPayCycle = profile.idPayCycle;
  dPendingStateTax = profile.dStateTax;
  dPendingFactor = profile.dFactor;
  dPendingInsurance = profile.dInsurance;
  sPendingExemptions = profile.sExemptions;
  sPendingWeeks = profile.sWeeks;
}

// Any notification of a radio button records its id; the profile changes only at a commit.
static void RecordChoice(USHORT idControl) {
  switch (idControl) {
    case IDR_SINGLE:
    case IDR_MARRIEDJOINT:
    case IDR_MARRIEDSEPARATE:
    case IDR_HEADOFHOUSEHOLD: idPendingStatus = idControl; break;
    case IDR_MONTHLY:
    case IDR_SEMIMONTHLY:
    case IDR_BIWEEKLY:
    case IDR_WEEKLY: idPendingPayCycle = idControl; break;
  }
}

// Every field is tested, each refusal with its own box, in the order of the dialog.
static BOOL CheckPersonalEntry(HWND hwndDlg) {
  BOOL fFailed = FALSE;

  if (!CheckDecimalEntry(hwndDlg, IDE_INSURANCE, szInsurance, CCH_KEPT_INSURANCE,
                         "Monthly Insurance has not been entered", "Insurance Entry",
                         achPersonalEntry, &dPendingInsurance))
    fFailed = TRUE;
  if (!CheckDecimalEntry(hwndDlg, IDE_FACTOR, szFactor, CCH_KEPT_FACTOR,
                         "Earnings Factor has not been entered", "Factor Entry", achPersonalEntry,
                         &dPendingFactor))
    fFailed = TRUE;
  if (!CheckIntegerEntry(hwndDlg, IDE_WEEKS, szWeeks, CCH_KEPT_WEEKS,
                         "Annual Weeks have not been entered", "Weeks Entry", achPersonalEntry,
                         &sPendingWeeks))
    fFailed = TRUE;
  if (!CheckIntegerEntry(hwndDlg, IDE_EXEMPTIONS, szExemptions, CCH_KEPT_EXEMPTIONS,
                         "Personal Exemption has not been entered", "Exemption Entry",
                         achPersonalEntry, &sPendingExemptions))
    fFailed = TRUE;
  if (!CheckDecimalEntry(hwndDlg, IDE_STATETAX, szStateTax, CCH_KEPT_STATETAX,
                         "State Income Tax has not been entered", "State Tax Entry",
                         achPersonalEntry, &dPendingStateTax))
    fFailed = TRUE;
  return !fFailed;
}

static void CommitPersonalEntry(void) {
  profile.idStatus = idPendingStatus;
  profile.idPayCycle = idPendingPayCycle;
  profile.dStateTax = dPendingStateTax;
  profile.dFactor = dPendingFactor;
  profile.dInsurance = dPendingInsurance;
  profile.sExemptions = sPendingExemptions;
  profile.sWeeks = sPendingWeeks;
}

MRESULT EXPENTRY PERSONALENTRYDLGPROC(HWND hwndDlg, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_INITDLG: InitPersonalEntry(hwndDlg); return (MRESULT)FALSE;

    case WM_CONTROL: RecordChoice(SHORT1FROMMP(mp1)); break;

    case WM_COMMAND:
      switch (SHORT1FROMMP(mp1)) {
        case DID_OK:
          if (!CheckPersonalEntry(hwndDlg)) return (MRESULT)0;
          CommitPersonalEntry();
          break;

        case DID_CANCEL: WinDismissDlg(hwndDlg, DID_CANCEL); return (MRESULT)0;
      }
      break;
  }
  return WinDefDlgProc(hwndDlg, msg, mp1, mp2);
}
