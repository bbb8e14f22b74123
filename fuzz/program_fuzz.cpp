// program_fuzz.cpp: the whole program on the headless backend, driven by key, mouse and resize
// events and by the commands of the menu resource (read from pmModuleResources, so a new item
// is exercised without a change here; the seeds menu_command_NN run each in turn) decoded
// from the input, with or without a profile file (the input's own bytes) and a
// help library. Runs the entry routine's sequence with the real CLIENTWNDPROC behind a checking
// wrapper: every profile text stays ended within its capacity; the values change only when an
// entry dialog commits (its own fields, equal to their texts' conversions) or the Earnings
// Summary refreshes them (all seven from the texts); the file saved at close holds the values.
// A run ends when its bounded script is used up (the driver then ends every loop).
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_support.h"
#include "pm/headless/driver.h"
#include "pm/pm.h"
#include "profile/profile.h"
#include "profile/profile_file.h"
#include "shell/shell.h"

namespace {

constexpr int kMaxEvents = 300;

// --- where the run happens ------------------------------------------------------------------

// The input, read a byte at a time; past its end every byte is 0.
class Bytes {
 public:
  Bytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool empty() const { return size_ == 0; }
  uint8_t next() {
    if (size_ == 0) return 0;
    --size_;
    return *data_++;
  }

 private:
  const uint8_t* data_;
  size_t size_;
};

std::string helpLibrarySource() {
  static const std::string bytes = fuzz::readFile(NURVO_HELP_SOURCE);
  return bytes;
}

// --- what the program's resources hold -----------------------------------------------------

const PMRESOURCE* findResource(ULONG type, ULONG id) {
  for (const PMRESOURCE* r = pmModuleResources; r->type != 0; ++r)
    if (r->type == type && r->id == id) return r;
  return nullptr;
}

// Every panel the help tables name: each help table row's extended-help panel (its fourth
// word) and each subtable pair's panel.
std::vector<uint16_t> tablePanels() {
  std::vector<uint16_t> panels;
  if (const PMRESOURCE* table = findResource(RT_HELPTABLE, ID_HELPTABLE)) {
    const auto* words = static_cast<const USHORT*>(table->data);
    for (size_t at = 0; at + 4 <= table->cb / 2 && words[at] != 0; at += 4)
      panels.push_back(words[at + 3]);
  }
  if (const PMRESOURCE* subtable = findResource(RT_HELPSUBTABLE, ID_HELPSUBTABLE)) {
    const auto* words = static_cast<const USHORT*>(subtable->data);
    for (size_t at = 1; at + 2 <= subtable->cb / 2 && words[at] != 0; at += 2)
      panels.push_back(words[at + 1]);
  }
  return panels;
}

const std::vector<uint16_t>& panels() {
  static const std::vector<uint16_t> all = tablePanels();
  return all;
}

// One command of the main menu, as choosing its item sends it.
struct MenuCommand {
  USHORT id;
  bool system;  // MIS_SYSCOMMAND: WM_SYSCOMMAND to the frame, else WM_COMMAND to the client
};

void collectCommands(const MENUTEMPLATE& menu, std::vector<MenuCommand>& commands) {
  for (ULONG i = 0; i < menu.cItems; ++i) {
    const MTITEMTEMPLATE& item = menu.items[i];
    if ((item.afStyle & MIS_SUBMENU) && item.submenu) collectCommands(*item.submenu, commands);
    else if (!(item.afStyle & MIS_SEPARATOR))
      commands.push_back({item.id, (item.afStyle & MIS_SYSCOMMAND) != 0});
  }
}

// Every command of the menu resource, so that a new item is exercised without a change here.
const std::vector<MenuCommand>& menuCommands() {
  static const std::vector<MenuCommand> all = [] {
    std::vector<MenuCommand> commands;
    if (const PMRESOURCE* menu = findResource(RT_MENU, ID_MAINWND))
      collectCommands(*static_cast<const MENUTEMPLATE*>(menu->data), commands);
    return commands;
  }();
  return all;
}

// The program's help library, or a variant of it: with flag 8 a line of the input's own text
// added to one panel (long words, links, any printable byte), with flag 16 one panel taken
// out (a panel the help tables name but the library lacks, or a link left dangling).

std::string panelStart(uint16_t panel) { return ":panel " + std::to_string(panel) + " "; }

std::string helpLibraryVariant(Bytes& bytes, uint8_t flags) {
  std::string library = helpLibrarySource();
  if (flags & 8) {
    std::string line;
    for (int n = bytes.next() % 201; n > 0; --n) {
      uint8_t b = bytes.next();
      line += static_cast<char>(b < 0x20 ? b + 0x20 : b == 0x7F ? '~' : b);
    }
    size_t at = library.find(panelStart(panels()[bytes.next() % panels().size()]));
    if (at != std::string::npos) {
      at = library.find('\n', at);
      if (at != std::string::npos) library.insert(at + 1, line + "\n");
    }
  }
  if (flags & 16) {
    size_t from = library.find(panelStart(panels()[bytes.next() % panels().size()]));
    size_t to = from == std::string::npos ? from : library.find("\n:end\n", from);
    if (to != std::string::npos) library.erase(from, to + 6 - from);
  }
  return library;
}

// --- the checks -----------------------------------------------------------------------------

struct TextCheck {
  const char* name;
  const char* text;
  size_t capacity;
};
// clang-format off
const TextCheck kTexts[] = {
    {"szRate", szRate, CB_DECIMALTEXT},         {"szHours", szHours, CB_DECIMALTEXT},
    {"szInsurance", szInsurance, CB_DECIMALTEXT}, {"szFactor", szFactor, CB_DECIMALTEXT},
    {"szWeeks", szWeeks, CB_INTEGERTEXT},       {"szExemptions", szExemptions, CB_INTEGERTEXT},
    {"szStateTax", szStateTax, CB_DECIMALTEXT},
};
// clang-format on

void checkTexts(const char* when) {
  for (const TextCheck& t : kTexts)
    FUZZ_CHECK(std::memchr(t.text, 0, t.capacity) != nullptr,
               "%s: expected %s ended within its %zu bytes, saw \"%.*s\" unended", when, t.name,
               t.capacity, static_cast<int>(t.capacity), t.text);
}

bool same(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }
bool sameAsText(double value, const char* text) { return same(value, ConvertDecimal(text)); }

// One bit per field of PAYPROFILE.
constexpr unsigned kRate = 1 << 0, kHours = 1 << 1, kInsurance = 1 << 2, kFactor = 1 << 3,
                   kWeeks = 1 << 4, kExemptions = 1 << 5, kStateTax = 1 << 6, kStatus = 1 << 7,
                   kPayCycle = 1 << 8;

unsigned changedFields(const PAYPROFILE& a, const PAYPROFILE& b) {
  return (same(a.dRate, b.dRate) ? 0u : kRate) | (same(a.dHours, b.dHours) ? 0u : kHours) |
         (same(a.dInsurance, b.dInsurance) ? 0u : kInsurance) |
         (same(a.dFactor, b.dFactor) ? 0u : kFactor) | (a.sWeeks == b.sWeeks ? 0u : kWeeks) |
         (a.sExemptions == b.sExemptions ? 0u : kExemptions) |
         (same(a.dStateTax, b.dStateTax) ? 0u : kStateTax) |
         (a.idStatus == b.idStatus ? 0u : kStatus) |
         (a.idPayCycle == b.idPayCycle ? 0u : kPayCycle);
}

bool valuesFollowTexts(unsigned fields) {
  return (!(fields & kRate) || sameAsText(profile.dRate, szRate)) &&
         (!(fields & kHours) || sameAsText(profile.dHours, szHours)) &&
         (!(fields & kInsurance) || sameAsText(profile.dInsurance, szInsurance)) &&
         (!(fields & kFactor) || sameAsText(profile.dFactor, szFactor)) &&
         (!(fields & kWeeks) || profile.sWeeks == ConvertInteger(szWeeks)) &&
         (!(fields & kExemptions) || profile.sExemptions == ConvertInteger(szExemptions)) &&
         (!(fields & kStateTax) || sameAsText(profile.dStateTax, szStateTax));
}

// What one message to the client window may do to the values: the commands that open the
// entry dialogs may commit their fields; the summary refreshes the seven numeric ones; nothing
// else changes any.
void checkProfileChange(const PAYPROFILE& before, ULONG msg, ULONG command) {
  unsigned changed = changedFields(before, profile);
  if (changed == 0) return;
  const unsigned wage = kRate | kHours;
  const unsigned personalNumbers = kInsurance | kFactor | kWeeks | kExemptions | kStateTax;
  const unsigned personal = personalNumbers | kStatus | kPayCycle;
  const unsigned numbers = wage | personalNumbers;
  unsigned allowed = 0, following = 0;
  if (msg == WM_COMMAND && command == IDM_WAGEENTRY) allowed = following = wage;
  if (msg == WM_COMMAND && command == IDM_PERSONAL) allowed = personal, following = personalNumbers;
  if (msg == WM_COMMAND && command == IDM_SUMMARY) allowed = following = numbers;
  FUZZ_CHECK((changed & ~allowed) == 0,
             "message 0x%X (command %u): expected no profile value changed but %s, saw fields "
             "0x%X changed",
             msg, command, allowed ? "the dialog's own" : "none", changed);
  FUZZ_CHECK(valuesFollowTexts(following),
             "command %u changed fields 0x%X: expected every value it sets to equal its text's "
             "conversion; texts %s %s %s %s %s %s %s",
             command, changed, szRate, szHours, szInsurance, szFactor, szWeeks, szExemptions,
             szStateTax);
}

bool closeSeen = false;
PAYPROFILE profileAtClose;

MRESULT EXPENTRY CheckedClientProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  const PAYPROFILE before = profile;
  const ULONG command = msg == WM_COMMAND ? SHORT1FROMMP(mp1) : 0;
  MRESULT result = CLIENTWNDPROC(hwnd, msg, mp1, mp2);
  char when[64];
  snprintf(when, sizeof when, "after message 0x%X to the client", msg);
  checkTexts(when);
  if (msg != WM_CREATE) checkProfileChange(before, msg, command);  // WM_CREATE loads the file
  if (msg == WM_CLOSE) {
    closeSeen = true;
    profileAtClose = profile;
  }
  return result;
}

void encode(const PAYPROFILE& p, uint8_t* record) {
  auto put = [&](size_t offset, const void* value, size_t size) {
    uint64_t bits = 0;
    std::memcpy(&bits, value, size);
    for (size_t i = 0; i < size; ++i) record[offset + i] = static_cast<uint8_t>(bits >> (8 * i));
  };
  put(0, &p.dRate, 8);
  put(8, &p.dHours, 8);
  put(16, &p.dInsurance, 8);
  put(24, &p.dFactor, 8);
  put(32, &p.sWeeks, 2);
  put(34, &p.sExemptions, 2);
  put(36, &p.dStateTax, 8);
  put(44, &p.idStatus, 4);
  put(48, &p.idPayCycle, 4);
}

// --- the script -----------------------------------------------------------------------------

// clang-format off
const USHORT kKeys[] = {VK_TAB,  VK_BACKTAB, VK_ENTER,  VK_ESC,    VK_F1,       VK_F10,
                        VK_LEFT, VK_RIGHT,   VK_UP,     VK_DOWN,   VK_HOME,     VK_END,
                        VK_BACKSPACE, VK_DELETE, VK_SPACE, VK_F4,  VK_PAGEUP,   VK_PAGEDOWN,
                        VK_INSERT, VK_NEWLINE, VK_F2,   VK_F3};
// clang-format on
const char kMnemonics[] = "edpwsxhaoikmtrgnbfcl ";
const char kNumberCharacters[] = "0123456789.-+eE";
// Typed text that must never reach the terminal as a control sequence, and characters with and
// without a code page 437 byte.
const char* const kHostileText[] = {"\x1b[31m", "\x1b]0;x\x07", "\x07",   "\x08",      "\x7f",
                                    "\r",       "\t",           "\u00e9", "\u00fc",    "\u2591",
                                    "\u20ac",   "\u2713",       "\u0080", "\U0001F600"};

// Every cell shows a printable character: no byte typed or read from a file reaches the
// screen as a control character; and no frame left a cell that a full repaint draws otherwise.
void checkScreen(const pm::headless::Driver& driver) {
  const pm::CellGrid& grid = driver.grid();
  for (int row = 0; row < grid.rows(); ++row)
    for (int column = 0; column < grid.columns(); ++column) {
      const char32_t ch = grid.at(column, row).ch;
      const bool printable = ch >= 0x20 && ch != 0x7F && !(ch >= 0x80 && ch < 0xA0) &&
                             !(ch >= 0xD800 && ch < 0xE000) && ch <= 0x10FFFF;
      FUZZ_CHECK(printable, "screen cell (%d, %d): expected a printable character, saw U+%04X",
                 column, row, static_cast<unsigned>(ch));
    }
  // Every frame painted by damage is what a repaint of the whole screen draws.
  FUZZ_CHECK(driver.paintFault().empty(), "expected every frame as a full repaint draws it, saw %s",
             driver.paintFault().c_str());
}

// With NURVO_FUZZ_SCREENS set, each checkpoint also prints the screen (to see what a seed does).
void addCheckpoint(pm::headless::Driver& driver) {
  driver.then([&driver] {
    checkTexts("between two events");
    checkScreen(driver);
    if (std::getenv("NURVO_FUZZ_SCREENS"))
      fprintf(stderr, "----- checkpoint -----\n%s\n", driver.screen().c_str());
  });
}

// A command of the menu, sent as choosing its item sends it, once the program waits for input,
// while the main window takes input: a person reaches the menu only then, and a command posted
// while another's dialog is up would run inside that dialog's modal loop, where no person can
// bring it.
void sendCommand(pm::headless::Driver& driver, MenuCommand command) {
  driver.then([command] {
    if (!WinIsWindowEnabled(hwndFrame)) return;
    if (command.system)
      WinPostMsg(hwndFrame, WM_SYSCOMMAND, MPFROMSHORT(command.id),
                 MPFROM2SHORT(CMDSRC_MENU, FALSE));
    else
      WinPostMsg(hwndClient, WM_COMMAND, MPFROMSHORT(command.id), MPFROM2SHORT(CMDSRC_MENU, FALSE));
  });
}

void script(pm::headless::Driver& driver, Bytes& bytes, int columns, int rows) {
  for (int events = 0; events < kMaxEvents && !bytes.empty(); ++events) {
    uint8_t op = bytes.next();
    switch (op % 16) {
      case 0: driver.type(std::string(1, static_cast<char>(0x20 + bytes.next() % 95))); break;
      case 1:
        driver.type(
            std::string(1, kNumberCharacters[bytes.next() % (sizeof kNumberCharacters - 1)]));
        break;
      case 2:
        driver.type(kHostileText[bytes.next() % (sizeof kHostileText / sizeof kHostileText[0])]);
        break;
      case 3: {
        uint8_t modifiers = bytes.next();
        driver.key(kKeys[bytes.next() % (sizeof kKeys / sizeof kKeys[0])], modifiers & 1,
                   modifiers & 2, modifiers & 4);
        break;
      }
      case 4: driver.alt(kMnemonics[bytes.next() % (sizeof kMnemonics - 1)]); break;
      case 5: driver.ctrl(static_cast<char>('a' + bytes.next() % 26)); break;
      case 6:
      case 7: {
        int column = bytes.next() % columns, row = bytes.next() % rows;
        int button = 1 + bytes.next() % 3;
        if (op % 16 == 6) driver.click(column, row, button);
        else driver.doubleClick(column, row, button);
        break;
      }
      case 8: {
        uint8_t how = bytes.next();
        int column = bytes.next() % columns, row = bytes.next() % rows;
        static const pm::MouseAction actions[] = {pm::MouseAction::Down, pm::MouseAction::Up,
                                                  pm::MouseAction::Move};
        driver.mouse(actions[how % 3], column, row, (how / 3) % 4);
        break;
      }
      case 9:
        columns = 1 + bytes.next() % 300;
        rows = 1 + bytes.next() % 100;
        driver.resize(columns, rows);
        break;
      case 10: driver.key(VK_F10); break;
      case 11: driver.key(VK_ENTER); break;
      case 12: driver.key(VK_ESC); break;
      case 13: driver.key(VK_TAB); break;
      case 14: driver.key(VK_F1); break;
      case 15: {
        const uint8_t what = bytes.next();
        if (what == 0xFF) driver.closeDesktop();  // a hang-up in the middle of things
        else if (what >= 0xE0)
          sendCommand(driver, menuCommands()[(what - 0xE0) % menuCommands().size()]);
        else addCheckpoint(driver);
        break;
      }
    }
  }
  driver.closeDesktop();
}

// The entry routine's sequence, with the checking wrapper as the client class's procedure.
void runProgram() {
  hab = WinInitialize(0);
  FUZZ_CHECK(hab != NULLHANDLE, "WinInitialize: expected an anchor block on the headless backend");
  HMQ hmq = WinCreateMsgQueue(hab, 0);
  FUZZ_CHECK(hmq != NULLHANDLE, "WinCreateMsgQueue: expected a queue");
  FUZZ_CHECK(WinRegisterClass(hab, szClientClass, CheckedClientProc, CS_SIZEREDRAW, 0),
             "WinRegisterClass: expected the client class registered");
  InitHelp();
  ULONG flCreate = FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU | FCF_SIZEBORDER | FCF_MINBUTTON |
                   FCF_MAXBUTTON | FCF_SHELLPOSITION | FCF_TASKLIST;
  hwndFrame = WinCreateStdWindow(HWND_DESKTOP, 0, &flCreate, szClientClass, szMainTitle, 0,
                                 NULLHANDLE, ID_MAINWND, &hwndClient);
  FUZZ_CHECK(hwndFrame != NULLHANDLE, "WinCreateStdWindow: expected the main window");
  WinSetWindowPos(hwndFrame, HWND_TOP, 55, 350, 525, 75,
                  SWP_SIZE | SWP_MOVE | SWP_SHOW | SWP_ACTIVATE);
  SWCNTRL swctl;
  std::memset(&swctl, 0, sizeof swctl);
  swctl.hwnd = hwndFrame;
  swctl.uchVisibility = SWL_VISIBLE;
  swctl.fbJump = SWL_JUMPABLE;
  WinAddSwitchEntry(&swctl);
  AssociateHelp(hwndFrame);
  QMSG qmsg;
  while (WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0)) WinDispatchMsg(hab, &qmsg);
  EndHelp();
  WinDestroyWindow(hwndFrame);
  WinDestroyMsgQueue(hmq);
  WinTerminate(hab);
}

// Everything the program keeps in globals, as at the start of a process.
void resetProgram() {
  std::memset(&profile, 0, sizeof profile);
  fuzz::setStartTexts();
  hab = NULLHANDLE;
  hwndFrame = hwndClient = hwndHelpInstance = NULLHANDLE;
  closeSeen = false;
}

}  // namespace

// Input: a flags byte (1: a profile file of the next 52 bytes; 2: the help library, with 8 and
// 16 a variant of it, see helpLibraryVariant; 4: a start size from the next two bytes), then
// the events, one operation byte and its arguments each.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::setInput(data, size);
  fuzz::PrivateFolder folder;
  resetProgram();
  Bytes bytes(data, size);
  const uint8_t flags = bytes.next();
  unlink(SZ_PROFILEFILE);
  unlink("NURVO.HLP");
  if (flags & 1) {
    uint8_t record[CB_PROFILERECORD];
    for (uint8_t& b : record) b = bytes.next();
    fuzz::writeFile(SZ_PROFILEFILE, record, sizeof record);
  }
  if (flags & 2) {
    std::string library = helpLibraryVariant(bytes, flags);
    fuzz::writeFile("NURVO.HLP", library.data(), library.size());
  }
  int columns = 80, rows = 24;
  if (flags & 4) {
    columns = 1 + bytes.next() % 300;
    rows = 1 + bytes.next() % 100;
  }
  {
    pm::headless::Driver driver(columns, rows);
    script(driver, bytes, columns, rows);
    runProgram();
    checkScreen(driver);
  }
  checkTexts("after the run");
  if (closeSeen) {
    uint8_t expected[CB_PROFILERECORD];
    encode(profileAtClose, expected);
    std::string saved = fuzz::readFile(SZ_PROFILEFILE);
    FUZZ_CHECK(saved.size() == CB_PROFILERECORD &&
                   std::memcmp(saved.data(), expected, CB_PROFILERECORD) == 0,
               "after WM_CLOSE: expected NURVO.PFL to hold the 52 bytes of the values, saw %zu "
               "bytes",
               saved.size());
  }
  return 0;
}
