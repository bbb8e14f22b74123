// pm_controls.h: the standard controls' part of the interface: command sources, notification
// codes, dialog codes, text drawing flags, and the button and entry field styles.
#pragma once

#include "pm/core/pm_core.h"

// WM_COMMAND / WM_HELP source (SHORT1FROMMP(mp2))
#define CMDSRC_PUSHBUTTON 1
#define CMDSRC_MENU 2
#define CMDSRC_ACCELERATOR 3
#define CMDSRC_OTHER 0

// WM_CONTROL notification codes (SHORT2FROMMP(mp1))
#define BN_CLICKED 1
#define BN_DBLCLICKED 2
#define EN_SETFOCUS 0x0001
#define EN_KILLFOCUS 0x0002
#define EN_CHANGE 0x0004

// WM_QUERYDLGCODE answers: what a control wants or is
#define DLGC_ENTRYFIELD 0x0001   // an entry field: takes printable characters and editing keys
#define DLGC_BUTTON 0x0002       // a button
#define DLGC_RADIOBUTTON 0x0004  // an auto radio button
#define DLGC_STATIC 0x0008       // static text or group box: never takes the focus
#define DLGC_DEFAULT 0x0010      // a push button that is the default one
#define DLGC_PUSHBUTTON 0x0020   // a push button
#define DLGC_TABONCLICK 0x0040
#define DLGC_WANTARROWS 0x0100  // arrows go to the control, not to group movement
#define DLGC_WANTCHARS 0x0200   // printable characters go to the control before mnemonics
#define DLGC_WANTTAB 0x0400

// Text drawing flags, also static text alignment
#define DT_LEFT 0x0000
#define DT_QUERYEXTENT 0x0002
#define DT_UNDERSCORE 0x0010
#define DT_STRIKEOUT 0x0020
#define DT_TEXTATTRS 0x0040
#define DT_EXTERNALLEADING 0x0080
#define DT_CENTER 0x0100
#define DT_RIGHT 0x0200
#define DT_TOP 0x0000
#define DT_VCENTER 0x0400
#define DT_BOTTOM 0x0800
#define DT_HALFTONE 0x1000
#define DT_MNEMONIC 0x2000
#define DT_WORDBREAK 0x4000
#define DT_ERASERECT 0x8000

// Button styles and messages
#define BS_PUSHBUTTON 0x0000
#define BS_CHECKBOX 0x0001
#define BS_AUTOCHECKBOX 0x0002
#define BS_RADIOBUTTON 0x0003
#define BS_AUTORADIOBUTTON 0x0004
#define BS_HELP 0x0100
#define BS_SYSCOMMAND 0x0200
#define BS_DEFAULT 0x0400
#define BS_NOPOINTERFOCUS 0x0800
#define BS_NOBORDER 0x1000

// Entry field styles and messages
#define ES_LEFT 0x0000
#define ES_CENTER 0x0001
#define ES_RIGHT 0x0002
#define ES_AUTOSCROLL 0x0004
#define ES_MARGIN 0x0008
#define ES_AUTOTAB 0x0010
#define ES_READONLY 0x0020
#define ES_COMMAND 0x0040
#define ES_UNREADABLE 0x0080
