// controls_fixture.cpp: the headless desktop, the recording owner and the helpers of
// controls_fixture.h.
#include "tests/pm_controls/controls_fixture.h"

#include "pm/core/painter.h"
#include "pm/core/utf8.h"

namespace controls_test {
namespace {

constexpr PCSZ kOwnerClass = "ControlsTestOwner";

MRESULT EXPENTRY ownerProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  recordMessage(msg, mp1, mp2);
  if (msg == WM_PAINT) {
    HPS hps = WinBeginPaint(hwnd, NULLHANDLE, nullptr);
    if (pm::Painter* painter = pm::painterFromHps(hps))
      painter->fill(0, 0, painter->width(), painter->height(), U' ', pm::Role::Window);
    WinEndPaint(hps);
    return 0;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

}  // namespace

std::vector<Received>& received() {
  static std::vector<Received> messages;
  return messages;
}

std::vector<Received> commands() {
  std::vector<Received> out;
  for (const Received& m : received())
    if (m.msg == WM_COMMAND || m.msg == WM_HELP) out.push_back(m);
  return out;
}

std::vector<USHORT> controlCodes(USHORT id) {
  std::vector<USHORT> codes;
  for (const Received& m : received())
    if (m.msg == WM_CONTROL && (m.mp1 & 0xFFFF) == id)
      codes.push_back(static_cast<USHORT>(m.mp1 >> 16));
  return codes;
}

void recordMessage(ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_CONTROL || msg == WM_COMMAND || msg == WM_HELP)
    pm::testing::record(received(), 0, msg, mp1, mp2);
}

void ControlsTest::SetUp() {
  received().clear();
  PmTest::SetUp();
  ASSERT_TRUE(WinRegisterClass(hab, kOwnerClass, ownerProc, 0, 0));
  owner_ = WinCreateWindow(HWND_DESKTOP, kOwnerClass, "", WS_VISIBLE, 0, 0, kColumns * 8,
                           kRows * 16, HWND_DESKTOP, HWND_TOP, 1, nullptr, nullptr);
  ASSERT_NE(owner_, 0u);
}

void ControlsTest::TearDown() {
  if (owner_) WinDestroyWindow(owner_);
  PmTest::TearDown();
}

HWND ControlsTest::create(PCSZ windowClass, ULONG style, PCSZ text, int column, int row,
                          int columns, USHORT id, int rows) {
  const int x = column * 8;
  const int y = (kRows - row - rows) * 16;
  // Each new control goes below the others, as a dialog template's items do: the first one
  // made is the top of the z-order and the first in sibling order.
  HWND hwnd = WinCreateWindow(owner_, windowClass, text, style, x, y, columns * 8, rows * 16,
                              owner_, HWND_BOTTOM, id, nullptr, nullptr);
  EXPECT_NE(hwnd, 0u) << "creating control " << id;
  return hwnd;
}

// Each key sent stands for one keystroke: the screen is brought up to date after it (and a
// beep it asked for is heard), as after a key a person types.
MRESULT ControlsTest::sendChar(HWND hwnd, unsigned char ch) {
  ULONG flags = KC_CHAR | (ch == ' ' ? KC_VIRTUALKEY : 0);
  MRESULT result = WinSendMsg(hwnd, WM_CHAR, MPFROMLONG(flags | (1u << 16)),
                              MPFROM2SHORT(ch, ch == ' ' ? VK_SPACE : 0));
  WinUpdateWindow(HWND_DESKTOP);
  return result;
}

MRESULT ControlsTest::sendText(HWND hwnd, std::string_view cp437) {
  MRESULT last = 0;
  for (char ch : cp437) last = sendChar(hwnd, static_cast<unsigned char>(ch));
  return last;
}

MRESULT ControlsTest::sendKey(HWND hwnd, USHORT vk, bool shift) {
  ULONG flags = KC_VIRTUALKEY | (shift ? KC_SHIFT : 0);
  MRESULT result = WinSendMsg(hwnd, WM_CHAR, MPFROMLONG(flags | (1u << 16)), MPFROM2SHORT(0, vk));
  WinUpdateWindow(HWND_DESKTOP);
  return result;
}

void ControlsTest::runScript() {
  driver().then([] { WinPostMsg(NULLHANDLE, WM_QUIT, MPVOID, MPVOID); });
  runMessageLoop();
}

std::string ControlsTest::cells(int column, int row, int width) {
  std::string out;
  const pm::CellGrid& grid = driver().grid();
  for (int c = column; c < column + width; ++c)
    if (grid.contains(c, row)) pm::appendUtf8(out, grid.at(c, row).ch);
  return out;
}

std::string ControlsTest::textOf(HWND hwnd) {
  char buffer[256] = {};
  WinQueryWindowText(hwnd, sizeof buffer, buffer);
  return buffer;
}

}  // namespace controls_test
