// entry_check.cpp: the entry check and the entry error box shared by Wage Entry and Personal
// Entry. A field counts as entered unless it is empty or begins with a blank; nothing else
// about its text is tested here.
#include "dialogs/entry_check.h"

#include <cstdio>

#include "profile/profile.h"

BOOL ReadEntry(HWND hwndDlg, ULONG idField, char* achEntry) {
  achEntry[0] = '\0';
  WinQueryDlgItemText(hwndDlg, idField, CCH_ENTRYBUFFER, achEntry);
  return achEntry[0] != '\0' && achEntry[0] != ' ';
}

void RefuseEntry(HWND hwndDlg, ULONG idField, PCSZ pszProfileText, PCSZ pszMessage,
                 PCSZ pszCaption) {
  WinMessageBox(HWND_DESKTOP, hwndDlg, pszMessage, pszCaption,
                WinQueryWindowUShort(hwndDlg, QWS_ID), MB_OK | MB_ERROR);
  WinSetDlgItemText(hwndDlg, idField, pszProfileText);
}

void StoreEntry(char* pszProfileText, int cchKept, const char* achEntry) {
  snprintf(pszProfileText, (size_t)cchKept + 1, "%s", achEntry);
}

// Read, then refuse or store: TRUE when the field passed and its text is the profile text.
static BOOL TakeEntry(HWND hwndDlg, ULONG idField, char* pszProfileText, int cchKept,
                      PCSZ pszMessage, PCSZ pszCaption, char* achEntry) {
  if (!ReadEntry(hwndDlg, idField, achEntry)) {
    RefuseEntry(hwndDlg, idField, pszProfileText, pszMessage, pszCaption);
    return FALSE;
  }
  StoreEntry(pszProfileText, cchKept, achEntry);
  return TRUE;
}

BOOL CheckDecimalEntry(HWND hwndDlg, ULONG idField, char* pszProfileText, int cchKept,
                       PCSZ pszMessage, PCSZ pszCaption, char* achEntry, double* pdPending) {
  if (!TakeEntry(hwndDlg, idField, pszProfileText, cchKept, pszMessage, pszCaption, achEntry))
    return FALSE;
  *pdPending = ConvertDecimal(pszProfileText);
  return TRUE;
}

BOOL CheckIntegerEntry(HWND hwndDlg, ULONG idField, char* pszProfileText, int cchKept,
                       PCSZ pszMessage, PCSZ pszCaption, char* achEntry, SHORT* psPending) {
  if (!TakeEntry(hwndDlg, idField, pszProfileText, cchKept, pszMessage, pszCaption, achEntry))
    return FALSE;
  *psPending = ConvertInteger(pszProfileText);
  return TRUE;
}
