// entry_check.h: the entry check and the entry error box that both entry dialogs use: when a
// field counts as entered, how a refused field is reported and set back, and how an accepted
// one replaces its profile text and gives its pending value.
#pragma once

#include "pm/pm.h"

// An entry buffer: each field is read through one, at most 7 characters and the terminator.
#define CCH_ENTRYBUFFER 8

// Reads the field into achEntry (CCH_ENTRYBUFFER bytes); TRUE when it counts as entered: not
// empty and not beginning with a blank.
BOOL ReadEntry(HWND hwndDlg, ULONG idField, char* achEntry);

// A refused field: the entry error box (owned by the dialog, with the dialog's id, OK and the
// error icon), then the field shows its profile text again.
void RefuseEntry(HWND hwndDlg, ULONG idField, PCSZ pszProfileText, PCSZ pszMessage,
                 PCSZ pszCaption);

// An accepted entry replaces its profile text: at most cchKept characters, always terminated.
void StoreEntry(char* pszProfileText, int cchKept, const char* achEntry);

// The whole check for a field without a further test: read, then refuse or store and convert
// the stored text into the pending copy. TRUE when the field passed.
BOOL CheckDecimalEntry(HWND hwndDlg, ULONG idField, char* pszProfileText, int cchKept,
                       PCSZ pszMessage, PCSZ pszCaption, char* achEntry, double* pdPending);
BOOL CheckIntegerEntry(HWND hwndDlg, ULONG idField, char* pszProfileText, int cchKept,
                       PCSZ pszMessage, PCSZ pszCaption, char* achEntry, SHORT* psPending);
