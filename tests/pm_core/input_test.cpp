// input_test.cpp: keys become WM_CHAR with PM's flags, mouse events reach the window under
// the pointer (or the capture) in its coordinates, double clicks are told by time, and keys
// a window does not take go to its owner.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pm/core/painter.h"
#include "tests/support/message_log.h"
#include "tests/support/pm_fixture.h"

namespace {

pm::testing::MessageLog seen;

MRESULT EXPENTRY recordingProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_CHAR || (msg >= WM_BUTTON1DOWN && msg <= WM_BUTTON2DBLCLK))
    pm::testing::record(seen, hwnd, msg, mp1, mp2);
  if (msg == WM_CHAR && WinQueryWindowUShort(hwnd, QWS_ID) == 2)
    return MRFROMLONG(TRUE);  // the owner takes keys
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

class Input : public pm::testing::PmTest {
 protected:
  void SetUp() override {
    PmTest::SetUp();
    seen.clear();
    ASSERT_TRUE(WinRegisterClass(hab, "Recorder", recordingProc, 0, 0));
    // A window at columns 10-29, rows 4-11 of the screen (row 0 at the top).
    window = WinCreateWindow(HWND_DESKTOP, "Recorder", "", WS_VISIBLE, 80, 12 * 16, 160, 128,
                             NULLHANDLE, HWND_TOP, 1, nullptr, nullptr);
    ASSERT_NE(window, NULLHANDLE);
    WinSetFocus(HWND_DESKTOP, window);
  }
  void quitAfterScript() {
    driver().then([] { WinPostMsg(NULLHANDLE, WM_QUIT, MPVOID, MPVOID); });
    runMessageLoop();
  }
  std::vector<std::string> names() const { return pm::testing::messageNames(seen); }
  HWND window = 0;
};

struct KeyCase {
  const char* what;
  std::function<void(pm::headless::Driver&)> key;
  USHORT flags;  // besides KC_SCANCODE
  UCHAR ch;
  USHORT vk;
};

TEST_F(Input, KeysCarryPmFlagsCharactersAndVirtualKeys) {
  const KeyCase cases[] = {
      {"a letter", [](auto& d) { d.type("a"); }, KC_CHAR, 'a', 0},
      {"a capital", [](auto& d) { d.type("Q"); }, KC_CHAR, 'Q', 0},
      {"e acute is CP437 0x82", [](auto& d) { d.type("é"); }, KC_CHAR, 0x82, 0},
      {"Tab", [](auto& d) { d.key(VK_TAB); }, KC_VIRTUALKEY | KC_CHAR, '\t', VK_TAB},
      {"Shift+Tab is the back tab", [](auto& d) { d.key(VK_TAB, true); },
       KC_VIRTUALKEY | KC_CHAR | KC_SHIFT, '\t', VK_BACKTAB},
      {"Left", [](auto& d) { d.key(VK_LEFT); }, KC_VIRTUALKEY, 0, VK_LEFT},
      {"Space is a character and a key", [](auto& d) { d.type(" "); }, KC_VIRTUALKEY | KC_CHAR, ' ',
       VK_SPACE},
      {"Enter", [](auto& d) { d.key(VK_NEWLINE); }, KC_VIRTUALKEY | KC_CHAR, '\r', VK_NEWLINE},
      {"Alt+x", [](auto& d) { d.alt('x'); }, KC_CHAR | KC_ALT, 'x', 0},
      {"Ctrl+Down", [](auto& d) { d.key(VK_DOWN, false, true); }, KC_VIRTUALKEY | KC_CTRL, 0,
       VK_DOWN},
  };
  for (const KeyCase& c : cases) {
    seen.clear();
    c.key(driver());
    quitAfterScript();
    ASSERT_EQ(seen.size(), 1u) << c.what;
    const USHORT flags = SHORT1FROMMP(seen[0].mp1);
    EXPECT_EQ(seen[0].hwnd, window) << c.what;
    EXPECT_EQ(flags, c.flags | KC_SCANCODE) << c.what;
    EXPECT_EQ(CHAR1FROMMP(seen[0].mp2), c.ch) << c.what;
    EXPECT_EQ(SHORT2FROMMP(seen[0].mp2), c.vk) << c.what;
    EXPECT_EQ((LONGFROMMP(seen[0].mp1) >> 16) & 0xFF, 1u) << c.what << ": repeat count";
  }
}

TEST_F(Input, ACharacterWithoutACp437ByteBeepsAndIsDropped) {
  driver().type("€");
  quitAfterScript();
  EXPECT_TRUE(seen.empty());
  EXPECT_EQ(driver().beeps(), 1);
}

TEST_F(Input, UnprocessedKeysGoToTheOwner) {
  const HWND owner = WinCreateWindow(HWND_DESKTOP, "Recorder", "", 0, 0, 0, 8, 16, NULLHANDLE,
                                     HWND_TOP, 2, nullptr, nullptr);
  const HWND child = WinCreateWindow(window, "Recorder", "", WS_VISIBLE, 0, 0, 8, 16, owner,
                                     HWND_TOP, 3, nullptr, nullptr);
  WinSetFocus(HWND_DESKTOP, child);
  driver().type("k");
  quitAfterScript();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].hwnd, child);
  EXPECT_EQ(seen[1].hwnd, owner);
}

// A parent that takes F10 as an accelerator and turns F2 into a command for its child.
MRESULT EXPENTRY acceleratingProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_TRANSLATEACCEL) {
    auto* q = static_cast<PQMSG>(PVOIDFROMMP(mp1));
    const USHORT vk = SHORT2FROMMP(q->mp2);
    if (vk == VK_F10) return MRFROMLONG(TRUE);
    if (vk == VK_F2) {
      q->msg = WM_COMMAND;
      q->mp1 = MPFROMSHORT(77);
      q->mp2 = MPFROM2SHORT(CMDSRC_ACCELERATOR, FALSE);
      return MRFROMLONG(TRUE);
    }
    return MRFROMLONG(FALSE);
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

TEST_F(Input, AcceleratorsOfAParentComeBeforeTheFocusWindow) {
  static std::vector<ULONG> commands;
  commands.clear();
  WinRegisterClass(hab, "Accelerating", acceleratingProc, 0, 0);
  WinRegisterClass(
      hab, "Commanded",
      [](HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) -> MRESULT {
        if (msg == WM_COMMAND) commands.push_back(SHORT1FROMMP(mp1));
        return recordingProc(hwnd, msg, mp1, mp2);
      },
      0, 0);
  const HWND parent = WinCreateWindow(HWND_DESKTOP, "Accelerating", "", WS_VISIBLE, 0, 0, 80, 32,
                                      NULLHANDLE, HWND_TOP, 8, nullptr, nullptr);
  const HWND child = WinCreateWindow(parent, "Commanded", "", WS_VISIBLE, 0, 0, 8, 16, parent,
                                     HWND_TOP, 9, nullptr, nullptr);
  WinSetFocus(HWND_DESKTOP, child);
  driver().key(VK_F10).key(VK_F2).key(VK_F3);
  quitAfterScript();
  ASSERT_EQ(seen.size(), 1u) << "F10 is taken by the parent, F2 becomes a command";
  EXPECT_EQ(SHORT2FROMMP(seen[0].mp2), VK_F3);
  EXPECT_EQ(commands, std::vector<ULONG>{77});
}

TEST_F(Input, MouseMessagesCarryWindowCoordinatesAndFollowTheCapture) {
  driver().click(12, 10);  // column 2 of the window, row 1 from its bottom
  quitAfterScript();
  ASSERT_EQ(names(), (std::vector<std::string>{"WM_BUTTON1DOWN", "WM_BUTTON1UP"}));
  EXPECT_EQ(SHORT1FROMMP(seen[0].mp1), 2 * 8 + 4);
  EXPECT_EQ(SHORT2FROMMP(seen[0].mp1), 1 * 16 + 8);
  seen.clear();
  driver().click(50, 2);  // outside any window: the desktop takes it
  quitAfterScript();
  EXPECT_TRUE(seen.empty());
  WinSetCapture(HWND_DESKTOP, window);
  driver().click(50, 2);
  quitAfterScript();
  ASSERT_EQ(seen.size(), 2u) << "the capture gets the mouse wherever it is";
  EXPECT_EQ(static_cast<SHORT>(SHORT1FROMMP(seen[0].mp1)), (50 - 10) * 8 + 4);
  WinSetCapture(HWND_DESKTOP, NULLHANDLE);
  EXPECT_EQ(WinQueryCapture(HWND_DESKTOP), NULLHANDLE);
}

TEST_F(Input, DoubleClicksAreTwoPressesOfOneButtonOnOneCell) {
  driver().doubleClick(11, 5);
  quitAfterScript();
  EXPECT_EQ(names(), (std::vector<std::string>{"WM_BUTTON1DOWN", "WM_BUTTON1UP", "WM_BUTTON1DBLCLK",
                                               "WM_BUTTON1UP"}));
  seen.clear();
  driver().doubleClick(11, 5, 2);
  quitAfterScript();
  EXPECT_EQ(names(), (std::vector<std::string>{"WM_BUTTON2DOWN", "WM_BUTTON2UP", "WM_BUTTON2DBLCLK",
                                               "WM_BUTTON2UP"}));
  seen.clear();
  driver().click(11, 5).click(11, 5);  // a second apart: two single clicks
  quitAfterScript();
  EXPECT_EQ(names(), (std::vector<std::string>{"WM_BUTTON1DOWN", "WM_BUTTON1UP", "WM_BUTTON1DOWN",
                                               "WM_BUTTON1UP"}));
}

TEST_F(Input, ATransparentWindowLetsTheMouseThroughToTheWindowBelow) {
  WinRegisterClass(
      hab, "Glass",
      [](HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) -> MRESULT {
        if (msg == WM_HITTEST) return MRFROMSHORT(HT_TRANSPARENT);
        return recordingProc(hwnd, msg, mp1, mp2);
      },
      0, 0);
  const HWND below = WinCreateWindow(window, "Recorder", "", WS_VISIBLE, 0, 0, 80, 64, window,
                                     HWND_TOP, 5, nullptr, nullptr);
  const HWND glass = WinCreateWindow(window, "Glass", "", WS_VISIBLE, 0, 0, 160, 128, window,
                                     HWND_TOP, 6, nullptr, nullptr);
  ASSERT_TRUE(below && glass);
  driver().click(11, 10).click(25, 5);  // on below, under the glass; then on the glass alone
  quitAfterScript();
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[0].hwnd, below);
  EXPECT_EQ(seen[2].hwnd, window) << "past the glass and no sibling below: the parent";
}

TEST_F(Input, AClickOnADisabledWindowBeeps) {
  WinEnableWindow(window, FALSE);
  driver().click(12, 10);
  quitAfterScript();
  EXPECT_TRUE(seen.empty());
  EXPECT_EQ(driver().beeps(), 1);
}

TEST_F(Input, ClosingTheDesktopAsksEachFrameToClose) {
  static std::vector<HWND> closed;
  closed.clear();
  WinRegisterClass(
      hab, "Closer",
      [](HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) -> MRESULT {
        if (msg == WM_CLOSE) {
          closed.push_back(hwnd);
          WinPostMsg(NULLHANDLE, WM_QUIT, MPVOID, MPVOID);
          return 0;
        }
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
      },
      0, 0);
  const HWND frame = WinCreateWindow(HWND_DESKTOP, WC_FRAME, "Main", 0, 0, 0, 320, 160, NULLHANDLE,
                                     HWND_TOP, 1, nullptr, nullptr);
  const HWND client = WinCreateWindow(frame, "Closer", "", WS_VISIBLE, 8, 16, 300, 120, frame,
                                      HWND_TOP, FID_CLIENT, nullptr, nullptr);
  ASSERT_TRUE(frame && client);
  driver().closeDesktop();
  runMessageLoop();
  EXPECT_EQ(closed, std::vector<HWND>{client})
      << "WM_CLOSE reaches the client of the (hidden) frame";
}

// A frame whose client records its WM_CLOSE and, when quitOnClose, ends the run as a main
// window does.
std::vector<HWND> closedClients;
bool quitOnClose = true;

MRESULT EXPENTRY ClosingClientProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_CLOSE) {
    closedClients.push_back(hwnd);
    if (quitOnClose) WinPostMsg(NULLHANDLE, WM_QUIT, MPVOID, MPVOID);
    return 0;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

HWND createClosingFrame(HAB hab) {
  WinRegisterClass(hab, "Closing", ClosingClientProc, 0, 0);
  const HWND frame = WinCreateWindow(HWND_DESKTOP, WC_FRAME, "Main", 0, 0, 0, 320, 160, NULLHANDLE,
                                     HWND_TOP, 1, nullptr, nullptr);
  return WinCreateWindow(frame, "Closing", "", WS_VISIBLE, 8, 16, 300, 120, frame, HWND_TOP,
                         FID_CLIENT, nullptr, nullptr);
}

TEST_F(Input, ADesktopCloseHoldsForEveryFrameThatComesLater) {
  closedClients.clear();
  quitOnClose = true;
  driver().closeDesktop();
  // A box before any other window takes the close; the next box and the main window created
  // after it are closed too, each once, without any further request.
  WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, "Help NotAvailable", "Help Creation Error", 1, MB_OK);
  WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, "Second", "Box", 2, MB_OK);
  const HWND client = createClosingFrame(hab);
  ASSERT_TRUE(client);
  runMessageLoop();
  EXPECT_EQ(closedClients, std::vector<HWND>{client});
}

TEST_F(Input, ACloseRequestWhenEveryFrameWasAskedEndsTheRun) {
  closedClients.clear();
  quitOnClose = false;  // this client refuses to end
  const HWND client = createClosingFrame(hab);
  ASSERT_TRUE(client);
  driver().closeDesktop().closeDesktop();
  runMessageLoop();  // ends: the second request posts WM_QUIT
  EXPECT_EQ(closedClients, std::vector<HWND>{client}) << "each frame is asked once";
}

TEST(Cp437, GlyphsAndTheWayBack) {
  EXPECT_EQ(pm::cp437ToUnicode(0x00), U' ');
  EXPECT_EQ(pm::cp437ToUnicode(0x01), U'☺');
  EXPECT_EQ(pm::cp437ToUnicode(0x1B), U'←');
  EXPECT_EQ(pm::cp437ToUnicode('A'), U'A');
  EXPECT_EQ(pm::cp437ToUnicode(0x7F), U'⌂');
  EXPECT_EQ(pm::cp437ToUnicode(0x82), U'é');
  EXPECT_EQ(pm::cp437ToUnicode(0xB3), U'│');
  EXPECT_EQ(pm::cp437ToUnicode(0xE1), U'ß');
  EXPECT_EQ(pm::cp437ToUnicode(0xFF), U'\u00A0');
  for (int b = 0x20; b <= 0xFF; ++b)
    EXPECT_EQ(pm::unicodeToCp437(pm::cp437ToUnicode(static_cast<unsigned char>(b))), b)
        << "byte " << b;
  EXPECT_EQ(pm::unicodeToCp437(U'€'), -1);
  EXPECT_EQ(pm::unicodeToCp437(U'☺'), 0x01);
}

TEST(Mnemonics, WidthAndLetter) {
  EXPECT_EQ(pm::mnemonicTextWidth("~Entry"), 5);
  EXPECT_EQ(pm::mnemonicOf("~Entry"), 'E');
  EXPECT_EQ(pm::mnemonicOf("E~xit"), 'X');
  EXPECT_EQ(pm::mnemonicOf("F1=Help"), 0);
  EXPECT_EQ(pm::mnemonicTextWidth("a~~b"), 3);
  EXPECT_EQ(pm::mnemonicOf("a~~b"), 0);
  EXPECT_EQ(pm::mnemonicOf("trailing~"), 0);
}

}  // namespace
