// pm_core.h: the core's part of the window system's interface: the basic types, parameter
// helpers, records, every message's number (the core names them all), window, frame and static
// styles, window classes, the module's resources, and the calls of windows, the queue and painting.
// Everything is spelled as a Presentation Manager program expects it. Values a program relies on
// are fixed here; the rest are this platform's own choice. It is over 500 lines because it is
// mostly one #define a line, and every layer needs the types and numbers it holds.
#pragma once

#include <cstddef>
#include <cstdint>

// ---------------------------------------------------------------------------------------------
// Basic types
// ---------------------------------------------------------------------------------------------
typedef uint32_t ULONG;
typedef int32_t LONG;
typedef uint16_t USHORT;
typedef int16_t SHORT;
typedef uint8_t UCHAR;
typedef uint8_t BYTE;
typedef char CHAR;
typedef ULONG BOOL;
typedef void* PVOID;
typedef char* PSZ;
typedef const char* PCSZ;
typedef CHAR* PCH;
typedef ULONG* PULONG;
typedef LONG* PLONG;

#define TRUE 1
#define FALSE 0
#define EXPENTRY
#define APIENTRY

// Handles are small integers owned by the platform; 0 is no handle.
typedef ULONG LHANDLE;
typedef LHANDLE HAB;
typedef LHANDLE HMQ;
typedef LHANDLE HWND;
typedef LHANDLE HPS;
typedef LHANDLE HMODULE;
typedef LHANDLE HPOINTER;
typedef LHANDLE HSWITCH;
typedef LHANDLE HPROGRAM;
typedef LHANDLE HACCEL;
typedef HWND* PHWND;
#define NULLHANDLE ((LHANDLE)0)

typedef void* MPARAM;
typedef void* MRESULT;
typedef MRESULT(EXPENTRY* PFNWP)(HWND, ULONG, MPARAM, MPARAM);

// ---------------------------------------------------------------------------------------------
// Parameter helpers: two 16-bit halves or one 32-bit value in a message parameter or result.
// ---------------------------------------------------------------------------------------------
#define MPVOID ((MPARAM)0)
#define MPFROMP(p) ((MPARAM)(p))
#define MPFROMHWND(h) ((MPARAM)(uintptr_t)(ULONG)(h))
#define MPFROMCHAR(c) ((MPARAM)(uintptr_t)(USHORT)(c))
#define MPFROMSHORT(s) ((MPARAM)(uintptr_t)(USHORT)(s))
#define MPFROM2SHORT(s1, s2) \
  ((MPARAM)(uintptr_t)(((ULONG)(USHORT)(s1)) | (((ULONG)(USHORT)(s2)) << 16)))
#define MPFROMLONG(l) ((MPARAM)(uintptr_t)(ULONG)(l))
#define PVOIDFROMMP(mp) ((PVOID)(mp))
#define HWNDFROMMP(mp) ((HWND)(ULONG)(uintptr_t)(mp))
#define CHAR1FROMMP(mp) ((UCHAR)((uintptr_t)(mp)))
#define SHORT1FROMMP(mp) ((USHORT)((uintptr_t)(mp)))
#define SHORT2FROMMP(mp) ((USHORT)(((uintptr_t)(mp)) >> 16))
#define LONGFROMMP(mp) ((ULONG)(uintptr_t)(mp))
#define MRFROMP(p) ((MRESULT)(p))
#define MRFROMSHORT(s) ((MRESULT)(uintptr_t)(USHORT)(s))
#define MRFROM2SHORT(s1, s2) ((MRESULT)MPFROM2SHORT(s1, s2))
#define MRFROMLONG(l) ((MRESULT)(uintptr_t)(ULONG)(l))
#define LONGFROMMR(mr) ((ULONG)(uintptr_t)(mr))
#define SHORT1FROMMR(mr) ((USHORT)((uintptr_t)(mr)))
#define SHORT2FROMMR(mr) ((USHORT)(((uintptr_t)(mr)) >> 16))
#define MAKELONG(lo, hi) ((ULONG)(((ULONG)(USHORT)(lo)) | (((ULONG)(USHORT)(hi)) << 16)))
#define MAKEULONG(lo, hi) MAKELONG(lo, hi)

// ---------------------------------------------------------------------------------------------
// Records
// ---------------------------------------------------------------------------------------------
typedef struct _POINTL {
  LONG x;
  LONG y;
} POINTL, *PPOINTL;

// A rectangle in pixels, lower left inclusive, upper right exclusive.
typedef struct _RECTL {
  LONG xLeft;
  LONG yBottom;
  LONG xRight;
  LONG yTop;
} RECTL, *PRECTL;

typedef struct _SWP {
  ULONG fl;
  LONG cy;
  LONG cx;
  LONG y;
  LONG x;
  HWND hwndInsertBehind;
  HWND hwnd;
} SWP, *PSWP;

typedef struct _QMSG {
  HWND hwnd;
  ULONG msg;
  MPARAM mp1;
  MPARAM mp2;
  ULONG time;
  POINTL ptl;
} QMSG, *PQMSG;

// Window parameters exchanged by WM_SETWINDOWPARAMS / WM_QUERYWINDOWPARAMS (the window text).
typedef struct _WNDPARAMS {
  ULONG fsStatus;  // WPM_* flags: which members are asked for or given
  ULONG cchText;   // characters of the text, without terminator
  PSZ pszText;     // the text; for a query, a buffer of cchText + 1 bytes
} WNDPARAMS, *PWNDPARAMS;
#define WPM_TEXT 0x0001
#define WPM_CCHTEXT 0x0008

// Creation record: mp2 of WM_CREATE (mp1 is the pCtlData given to WinCreateWindow).
typedef struct _CREATESTRUCT {
  PVOID pPresParams;
  PVOID pCtlData;
  ULONG id;
  HWND hwndInsertBehind;
  HWND hwndOwner;
  LONG cy;
  LONG cx;
  LONG y;
  LONG x;
  ULONG flStyle;
  PCSZ pszText;
  PCSZ pszClass;
  HWND hwndParent;
} CREATESTRUCT, *PCREATESTRUCT;

// ---------------------------------------------------------------------------------------------
// Special window handles and window queries
// ---------------------------------------------------------------------------------------------
#define HWND_DESKTOP ((HWND)1)
#define HWND_OBJECT ((HWND)2)
#define HWND_TOP ((HWND)3)
#define HWND_BOTTOM ((HWND)4)

#define QW_NEXT 0
#define QW_PREV 1
#define QW_TOP 2
#define QW_BOTTOM 3
#define QW_OWNER 4
#define QW_PARENT 5
#define QW_FRAMEOWNER 7

// Offsets for WinQueryWindowUShort / ULong / Ptr; non-negative offsets are the class's window
// words.
#define QWS_ID (-1)
#define QWL_STYLE (-2)
#define QWP_PFNWP (-3)
#define QWL_USER 0

// ---------------------------------------------------------------------------------------------
// Messages
// ---------------------------------------------------------------------------------------------
#define WM_NULL 0x0000
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_ENABLE 0x0004
#define WM_SHOW 0x0005
#define WM_MOVE 0x0006
#define WM_SIZE 0x0007
#define WM_ADJUSTWINDOWPOS 0x0008
#define WM_HITTEST 0x000C  // mp1: the point (window pixels); answer HT_*
#define WM_ACTIVATE 0x000D
#define WM_SETFOCUS 0x000F
#define WM_SETSELECTION 0x0010
#define WM_SETWINDOWPARAMS 0x0011
#define WM_QUERYWINDOWPARAMS 0x0012
#define WM_COMMAND 0x0020
#define WM_SYSCOMMAND 0x0021
#define WM_HELP 0x0022
#define WM_PAINT 0x0023
#define WM_TIMER 0x0024
#define WM_CLOSE 0x0029
#define WM_QUIT 0x002A
#define WM_CONTROL 0x0030
#define WM_INITMENU 0x0031
#define WM_MENUSELECT 0x0034
#define WM_MENUEND 0x0035
#define WM_MATCHMNEMONIC 0x0039
#define WM_QUERYDLGCODE 0x003A
#define WM_INITDLG 0x003B
#define WM_ERASEBACKGROUND 0x004F
#define WM_MOUSEMOVE 0x0070
#define WM_BUTTON1DOWN 0x0071
#define WM_BUTTON1UP 0x0072
#define WM_BUTTON1DBLCLK 0x0073
#define WM_BUTTON2DOWN 0x0074
#define WM_BUTTON2UP 0x0075
#define WM_BUTTON2DBLCLK 0x0076
#define WM_CHAR 0x007A
#define WM_TRANSLATEACCEL 0x007B
#define WM_MINMAXFRAME 0x0046
#define WM_UPDATEFRAME 0x0042  // a frame control was added or removed: lay the frame out again
#define WM_USER 0x1000

// Help Manager messages
#define HM_MSG_BASE 0x0220
#define HM_DISPLAY_HELP 0x0222
#define HM_HELPSUBITEM_NOT_FOUND 0x0223
#define HM_EXT_HELP 0x0224
#define HM_ERROR 0x022E

// WM_HITTEST answers: a transparent window lets the mouse through to the windows below it
// (a group box over its members); a discarded one swallows it.
#define HT_NORMAL 0
#define HT_TRANSPARENT (-1)
#define HT_DISCARD (-2)
#define HT_ERROR (-3)

// ---------------------------------------------------------------------------------------------
// Keyboard (WM_CHAR: mp1 = flags | repeat << 16 | scan << 24, mp2 = char | vkey << 16)
// ---------------------------------------------------------------------------------------------
#define KC_NONE 0x0000
#define KC_CHAR 0x0001
#define KC_VIRTUALKEY 0x0002
#define KC_SCANCODE 0x0004
#define KC_SHIFT 0x0008
#define KC_CTRL 0x0010
#define KC_ALT 0x0020
#define KC_KEYUP 0x0040
#define KC_PREVDOWN 0x0080
#define KC_LONEKEY 0x0100
#define KC_DEADKEY 0x0200
#define KC_COMPOSITE 0x0400
#define KC_INVALIDCOMP 0x0800

#define VK_BUTTON1 0x01
#define VK_BUTTON2 0x02
#define VK_BUTTON3 0x03
#define VK_BREAK 0x04
#define VK_BACKSPACE 0x05
#define VK_TAB 0x06
#define VK_BACKTAB 0x07
#define VK_NEWLINE 0x08
#define VK_SHIFT 0x09
#define VK_CTRL 0x0A
#define VK_ALT 0x0B
#define VK_ALTGRAF 0x0C
#define VK_PAUSE 0x0D
#define VK_CAPSLOCK 0x0E
#define VK_ESC 0x0F
#define VK_SPACE 0x10
#define VK_PAGEUP 0x11
#define VK_PAGEDOWN 0x12
#define VK_END 0x13
#define VK_HOME 0x14
#define VK_LEFT 0x15
#define VK_UP 0x16
#define VK_RIGHT 0x17
#define VK_DOWN 0x18
#define VK_PRINTSCRN 0x19
#define VK_INSERT 0x1A
#define VK_DELETE 0x1B
#define VK_SCRLLOCK 0x1C
#define VK_NUMLOCK 0x1D
#define VK_ENTER 0x1E
#define VK_SYSRQ 0x1F
#define VK_F1 0x20
#define VK_F2 0x21
#define VK_F3 0x22
#define VK_F4 0x23
#define VK_F5 0x24
#define VK_F6 0x25
#define VK_F7 0x26
#define VK_F8 0x27
#define VK_F9 0x28
#define VK_F10 0x29
#define VK_F11 0x2A
#define VK_F12 0x2B

// ---------------------------------------------------------------------------------------------
// Window styles (high 16 bits common, low 16 bits the class's own)
// ---------------------------------------------------------------------------------------------
#define WS_VISIBLE 0x80000000
#define WS_DISABLED 0x40000000
#define WS_CLIPCHILDREN 0x20000000
#define WS_CLIPSIBLINGS 0x10000000
#define WS_PARENTCLIP 0x08000000
#define WS_SAVEBITS 0x04000000
#define WS_SYNCPAINT 0x02000000
#define WS_MINIMIZED 0x01000000
#define WS_MAXIMIZED 0x00800000
#define WS_GROUP 0x00010000
#define WS_TABSTOP 0x00020000

// Class styles
#define CS_MOVENOTIFY 0x00000001
#define CS_SIZEREDRAW 0x00000004
#define CS_SYNCPAINT 0x02000000

// Frame styles and frame creation flags
#define FS_ICON 0x00000001
#define FS_ACCELTABLE 0x00000002
#define FS_SHELLPOSITION 0x00000004
#define FS_TASKLIST 0x00000008
#define FS_NOBYTEALIGN 0x00000010
#define FS_NOMOVEWITHOWNER 0x00000020
#define FS_SYSMODAL 0x00000040
#define FS_DLGBORDER 0x00000080
#define FS_BORDER 0x00000100
#define FS_SCREENALIGN 0x00000200
#define FS_MOUSEALIGN 0x00000400
#define FS_SIZEBORDER 0x00000800

#define FCF_TITLEBAR 0x00000001
#define FCF_SYSMENU 0x00000002
#define FCF_MENU 0x00000004
#define FCF_SIZEBORDER 0x00000008
#define FCF_MINBUTTON 0x00000010
#define FCF_MAXBUTTON 0x00000020
#define FCF_MINMAX 0x00000030
#define FCF_VERTSCROLL 0x00000040
#define FCF_HORZSCROLL 0x00000080
#define FCF_DLGBORDER 0x00000100
#define FCF_BORDER 0x00000200
#define FCF_SHELLPOSITION 0x00000400
#define FCF_TASKLIST 0x00000800
#define FCF_NOBYTEALIGN 0x00001000
#define FCF_NOMOVEWITHOWNER 0x00002000
#define FCF_ICON 0x00004000
#define FCF_ACCELTABLE 0x00008000
#define FCF_SYSMODAL 0x00010000
#define FCF_STANDARD 0x0000CC3F

// Frame control ids
#define FID_SYSMENU 0x8002
#define FID_TITLEBAR 0x8003
#define FID_MINMAX 0x8004
#define FID_MENU 0x8005
#define FID_CLIENT 0x8008

// Static control styles
#define SS_TEXT 0x0001
#define SS_GROUPBOX 0x0002
#define SS_ICON 0x0003
#define SS_FGNDRECT 0x0007
#define SS_HALFTONEFRAME 0x000B

// Button messages
#define BM_CLICK 0x0120
#define BM_QUERYCHECKINDEX 0x0121
#define BM_QUERYHILITE 0x0122
#define BM_SETHILITE 0x0123
#define BM_QUERYCHECK 0x0124
#define BM_SETCHECK 0x0125
#define BM_SETDEFAULT 0x0126

// Entry field messages
#define EM_QUERYCHANGED 0x0140
#define EM_QUERYSEL 0x0141
#define EM_SETSEL 0x0142
#define EM_SETTEXTLIMIT 0x0143
// PM's EM_PASTE takes the clipboard's text; a terminal's paste brings its own, so mp1 points at
// it (code page 437, zero-terminated) and mp2 is TRUE when some of it had no byte there.
#define EM_PASTE 0x0147
#define EM_QUERYFIRSTCHAR 0x0148
#define EM_SETFIRSTCHAR 0x0149
#define EM_QUERYREADONLY 0x014A
#define EM_SETREADONLY 0x014B

// Menu messages
#define MM_INSERTITEM 0x0180
#define MM_DELETEITEM 0x0182
#define MM_QUERYITEM 0x0183
#define MM_SETITEMATTR 0x0192
#define MM_QUERYITEMATTR 0x0193
#define MM_QUERYITEMCOUNT 0x0184
#define MM_SELECTITEM 0x018A
#define MM_QUERYSELITEMID 0x018B
#define MM_ENDMENUMODE 0x0187
#define MM_STARTMENUMODE 0x0186

#define MM_SETITEMTEXT 0x018E
#define MM_QUERYITEMTEXT 0x018F

// WinSetWindowPos flags
#define SWP_SIZE 0x0001
#define SWP_MOVE 0x0002
#define SWP_ZORDER 0x0004
#define SWP_SHOW 0x0008
#define SWP_HIDE 0x0010
#define SWP_NOREDRAW 0x0020
#define SWP_NOADJUST 0x0040
#define SWP_ACTIVATE 0x0080
#define SWP_DEACTIVATE 0x0100
#define SWP_MINIMIZE 0x0400
#define SWP_MAXIMIZE 0x0800
#define SWP_RESTORE 0x1000

// ---------------------------------------------------------------------------------------------
// Window classes: strings; WinRegisterClass names are compared as text.
// ---------------------------------------------------------------------------------------------
#define WC_FRAME ((PSZ) "#1")
#define WC_COMBOBOX ((PSZ) "#2")
#define WC_BUTTON ((PSZ) "#3")
#define WC_MENU ((PSZ) "#4")
#define WC_STATIC ((PSZ) "#5")
#define WC_ENTRYFIELD ((PSZ) "#6")
#define WC_LISTBOX ((PSZ) "#7")
#define WC_SCROLLBAR ((PSZ) "#8")
#define WC_TITLEBAR ((PSZ) "#9")

// ---------------------------------------------------------------------------------------------
// Resources of module 0: the executable supplies the table pmModuleResources (see below).
// ---------------------------------------------------------------------------------------------
#define RT_POINTER 1
#define RT_MENU 4
#define RT_DIALOG 5
#define RT_HELPTABLE 18
#define RT_HELPSUBTABLE 19

// One control (or the frame) of a dialog template; positions and sizes in dialog units,
// relative to the lower left corner of the dialog, y upward.
typedef struct _DLGTITEM {
  PCSZ pszClassName;  // WC_* of a standard class, or a registered class name
  USHORT id;
  SHORT x;
  SHORT y;
  SHORT cx;
  SHORT cy;
  ULONG flStyle;
  PCSZ pszText;         // "~" marks the mnemonic; nullptr for none
  ULONG flCreateFlags;  // FCF_* for a frame item, else 0
} DLGTITEM, *PDLGTITEM;

// One resource of the executable. Help tables are arrays of 16-bit words in their stored
// layout (a 32-bit value as two words, low word first).
typedef struct _PMRESOURCE {
  ULONG type;  // RT_*
  ULONG id;
  const void* data;  // DLGTEMPLATE*, MENUTEMPLATE*, const USHORT* (help tables), or icon bytes
  ULONG cb;          // size of the data in bytes (help tables, icons); 0 for typed templates
} PMRESOURCE;

// Supplied by the executable (the program's res/ folder, or a test): its resources, ended by
// an entry of type 0.
extern const PMRESOURCE pmModuleResources[];

// ---------------------------------------------------------------------------------------------
// Calls
// ---------------------------------------------------------------------------------------------
// The queue.
HMQ WinCreateMsgQueue(HAB hab, LONG cmsg);
BOOL WinDestroyMsgQueue(HMQ hmq);
BOOL WinGetMsg(HAB hab, PQMSG pqmsg, HWND hwndFilter, ULONG msgFilterFirst, ULONG msgFilterLast);
BOOL WinPeekMsg(HAB hab, PQMSG pqmsg, HWND hwndFilter, ULONG msgFilterFirst, ULONG msgFilterLast,
                ULONG fl);
MRESULT WinDispatchMsg(HAB hab, PQMSG pqmsg);
BOOL WinPostMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT WinSendMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
BOOL WinAlarm(HWND hwndDesktop, ULONG rgfType);
#define PM_REMOVE 0x0001
#define PM_NOREMOVE 0x0000
#define WA_WARNING 0
#define WA_NOTE 1
#define WA_ERROR 2

// Classes and windows
BOOL WinRegisterClass(HAB hab, PCSZ pszClassName, PFNWP pfnWndProc, ULONG flStyle,
                      ULONG cbWindowData);
HWND WinCreateWindow(HWND hwndParent, PCSZ pszClass, PCSZ pszName, ULONG flStyle, LONG x, LONG y,
                     LONG cx, LONG cy, HWND hwndOwner, HWND hwndInsertBehind, ULONG id,
                     PVOID pCtlData, PVOID pPresParams);
BOOL WinDestroyWindow(HWND hwnd);
MRESULT EXPENTRY WinDefWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
BOOL WinIsWindow(HAB hab, HWND hwnd);
HWND WinQueryWindow(HWND hwnd, LONG cmd);
HWND WinWindowFromID(HWND hwndParent, ULONG id);

BOOL WinSetWindowPos(HWND hwnd, HWND hwndInsertBehind, LONG x, LONG y, LONG cx, LONG cy, ULONG fl);
BOOL WinQueryWindowPos(HWND hwnd, PSWP pswp);
BOOL WinQueryWindowRect(HWND hwnd, PRECTL prclDest);
BOOL WinShowWindow(HWND hwnd, BOOL fShow);
BOOL WinIsWindowVisible(HWND hwnd);
BOOL WinEnableWindow(HWND hwnd, BOOL fEnable);
BOOL WinIsWindowEnabled(HWND hwnd);
BOOL WinSetFocus(HWND hwndDesktop, HWND hwndNewFocus);
HWND WinQueryFocus(HWND hwndDesktop);
BOOL WinSetActiveWindow(HWND hwndDesktop, HWND hwnd);
HWND WinQueryActiveWindow(HWND hwndDesktop);
BOOL WinMapWindowPoints(HWND hwndFrom, HWND hwndTo, PPOINTL prgptl, LONG cwpt);
// Mouse capture: every mouse message goes to the capturing window (0 releases it).
BOOL WinSetCapture(HWND hwndDesktop, HWND hwnd);
HWND WinQueryCapture(HWND hwndDesktop);

// Replaces a window's procedure and returns the one it had (QWP_PFNWP does the same).
PFNWP WinSubclassWindow(HWND hwnd, PFNWP pfnwp);

USHORT WinQueryWindowUShort(HWND hwnd, LONG index);
BOOL WinSetWindowUShort(HWND hwnd, LONG index, USHORT us);
ULONG WinQueryWindowULong(HWND hwnd, LONG index);
BOOL WinSetWindowULong(HWND hwnd, LONG index, ULONG ul);
PVOID WinQueryWindowPtr(HWND hwnd, LONG index);
BOOL WinSetWindowPtr(HWND hwnd, LONG index, PVOID p);

BOOL WinSetWindowText(HWND hwnd, PCSZ pszText);
LONG WinQueryWindowText(HWND hwnd, LONG cchBufferMax, PCH pchBuffer);
LONG WinQueryWindowTextLength(HWND hwnd);

// Painting
HPS WinBeginPaint(HWND hwnd, HPS hps, PRECTL prclPaint);
BOOL WinEndPaint(HPS hps);
BOOL WinInvalidateRect(HWND hwnd, const RECTL* prcl, BOOL fIncludeChildren);
BOOL WinUpdateWindow(HWND hwnd);
