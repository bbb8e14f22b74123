// message_names.cpp: the table of message names and the optional message trace.
#include "pm/core/message_names.h"

namespace {

struct NamedMessage {
  ULONG msg;
  const char* name;
};

#define NAMED(m) \
  { m, #m }
constexpr NamedMessage kNames[] = {
    NAMED(WM_NULL),
    NAMED(WM_CREATE),
    NAMED(WM_DESTROY),
    NAMED(WM_ENABLE),
    NAMED(WM_SHOW),
    NAMED(WM_MOVE),
    NAMED(WM_SIZE),
    NAMED(WM_ADJUSTWINDOWPOS),
    NAMED(WM_ACTIVATE),
    NAMED(WM_SETFOCUS),
    NAMED(WM_SETSELECTION),
    NAMED(WM_SETWINDOWPARAMS),
    NAMED(WM_QUERYWINDOWPARAMS),
    NAMED(WM_COMMAND),
    NAMED(WM_SYSCOMMAND),
    NAMED(WM_HELP),
    NAMED(WM_PAINT),
    NAMED(WM_TIMER),
    NAMED(WM_CLOSE),
    NAMED(WM_QUIT),
    NAMED(WM_CONTROL),
    NAMED(WM_INITMENU),
    NAMED(WM_MENUSELECT),
    NAMED(WM_MENUEND),
    NAMED(WM_MATCHMNEMONIC),
    NAMED(WM_QUERYDLGCODE),
    NAMED(WM_INITDLG),
    NAMED(WM_MINMAXFRAME),
    NAMED(WM_ERASEBACKGROUND),
    NAMED(WM_MOUSEMOVE),
    NAMED(WM_BUTTON1DOWN),
    NAMED(WM_BUTTON1UP),
    NAMED(WM_BUTTON1DBLCLK),
    NAMED(WM_BUTTON2DOWN),
    NAMED(WM_BUTTON2UP),
    NAMED(WM_BUTTON2DBLCLK),
    NAMED(WM_CHAR),
    NAMED(WM_TRANSLATEACCEL),
    NAMED(HM_DISPLAY_HELP),
    NAMED(HM_HELPSUBITEM_NOT_FOUND),
    NAMED(HM_EXT_HELP),
    NAMED(HM_ERROR),
    NAMED(BM_CLICK),
    NAMED(BM_QUERYCHECKINDEX),
    NAMED(BM_QUERYHILITE),
    NAMED(BM_SETHILITE),
    NAMED(BM_QUERYCHECK),
    NAMED(BM_SETCHECK),
    NAMED(BM_SETDEFAULT),
    NAMED(EM_QUERYCHANGED),
    NAMED(EM_QUERYSEL),
    NAMED(EM_SETSEL),
    NAMED(EM_SETTEXTLIMIT),
    NAMED(EM_PASTE),
    NAMED(EM_QUERYFIRSTCHAR),
    NAMED(EM_SETFIRSTCHAR),
    NAMED(EM_QUERYREADONLY),
    NAMED(EM_SETREADONLY),
    NAMED(MM_INSERTITEM),
    NAMED(MM_DELETEITEM),
    NAMED(MM_QUERYITEM),
    NAMED(MM_SETITEMATTR),
    NAMED(MM_QUERYITEMATTR),
    NAMED(MM_QUERYITEMCOUNT),
    NAMED(MM_SELECTITEM),
    NAMED(MM_QUERYSELITEMID),
    NAMED(MM_ENDMENUMODE),
    NAMED(MM_STARTMENUMODE),
};
#undef NAMED

std::FILE* traceFile = nullptr;

}  // namespace

namespace pm {

std::string messageName(ULONG msg) {
  for (const NamedMessage& m : kNames)
    if (m.msg == msg) return m.name;
  char buffer[32];
  if (msg >= WM_USER)
    std::snprintf(buffer, sizeof buffer, "WM_USER+%lu", static_cast<unsigned long>(msg - WM_USER));
  else std::snprintf(buffer, sizeof buffer, "0x%04lX", static_cast<unsigned long>(msg));
  return buffer;
}

void setMessageTrace(std::FILE* file) { traceFile = file; }

namespace core {
void traceMessage(const char* how, HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (!traceFile) return;
  std::fprintf(traceFile, "%-8s %08lX %-22s %08lX %08lX\n", how, static_cast<unsigned long>(hwnd),
               messageName(msg).c_str(), static_cast<unsigned long>(LONGFROMMP(mp1)),
               static_cast<unsigned long>(LONGFROMMP(mp2)));
}
}  // namespace core

}  // namespace pm
