// test_dialogs.h: ids of the control tests' dialog templates and of their controls.
#pragma once

#include "pm/pm.h"

// A small form: a label, two right-aligned fields, two auto-tab fields, OK, Cancel and Help.
#define IDD_FORM 100
#define ID_FORM_LABEL 101
#define ID_FORM_RATE 102
#define ID_FORM_HOURS 103
#define ID_FORM_CODE 104
#define ID_FORM_NEXT 105
#define ID_FORM_HELP 106

// Two groups of auto radio buttons, the second running on to the OK button, and a group box.
#define IDD_CHOICES 200
#define ID_CHOICE_SINGLE 211
#define ID_CHOICE_JOINT 212
#define ID_CHOICE_HEAD 213
#define ID_CHOICE_MONTHLY 221
#define ID_CHOICE_WEEKLY 222
#define ID_CHOICE_BOX 230
