// pixel_painter_test.cpp: the pixel painter and the composition under it, on windows of a test
// class whose pixel paint draws every primitive: the picture (golden, at scale 1 and 2), the
// clip to the window and its ancestors, a damaged rect composed alone, glyphs rasterised once,
// texts measured in the font, a client's WM_PAINT drawing through WinBeginPaint.
#include <gtest/gtest.h>

#include "pm/core/pixel_paint_registry.h"
#include "pm/font/font.h"
#include "pm/pixel/pixel_painter.h"
#include "tests/support/golden_picture.h"
#include "tests/support/pm_fixture.h"

namespace {

constexpr const char* kProbeClass = "PixelProbe";
constexpr const char* kClientClass = "PixelClient";

// Every primitive, placed by the window's size.
void paintProbe(HWND hwnd, pm::PixelPainter& p) {
  using pm::PixelColour;
  p.fillRect(0, 0, p.width(), p.height(), PixelColour::DialogBackground);
  p.edge(0, 0, p.width(), p.height(), pm::EdgeStyle::Raised, PixelColour::EdgeLight,
         PixelColour::EdgeDarker, 2);
  p.edge(8, 8, 90, 24, pm::EdgeStyle::Sunken, PixelColour::EdgeLight, PixelColour::EdgeDark);
  p.fillRect(10, 10, 86, 20, PixelColour::EntryBackground);
  p.setClip(10, 10, 86, 20);  // the text is cut at the field's inside
  p.text(12, 12, "12,345.67 \x9c\x81\x01", PixelColour::EntryText);
  p.resetClip();
  p.setCaret(12 + p.textWidth("12,345.67"), 12, p.metrics().height);
  p.mnemonicText(8, 40, "~Ok C~ancel Sem~i-Monthly", PixelColour::ButtonText);
  p.dottedRect(6, 38, p.mnemonicTextWidth("~Ok C~ancel Sem~i-Monthly") + 4, p.metrics().height + 4,
               PixelColour::FocusIndicator);
  p.outlineDisc(110, 8, 13, 1, PixelColour::EdgeDark);
  p.fillDisc(114, 12, 5, PixelColour::RadioDot);
  p.fillDisc(130, 8, 24, PixelColour::IconError);
  p.hline(8, 64, 60, PixelColour::GroupLine);
  p.vline(8, 64, 20, PixelColour::GroupLine);
  static const uint32_t kIcon[] = {0xFFFF0000, 0x80FF0000, 0x8000FF00, 0xFF0000FF};
  p.icon(160, 8, pm::PixelIcon{2, 2, kIcon});
  (void)hwnd;
}

MRESULT EXPENTRY probeProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// A program's window: no pixel paint of its own, it draws in WM_PAINT.
MRESULT EXPENTRY clientProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_PAINT) {
    HPS hps = WinBeginPaint(hwnd, NULLHANDLE, nullptr);
    if (pm::PixelPainter* p = pm::core::pixelPainterFromHps(hps)) {
      p->fillRect(0, 0, p->width(), p->height(), pm::PixelColour::WindowBackground);
      p->text(2, 2, "client", pm::PixelColour::WindowText);
    }
    WinEndPaint(hps);
    return 0;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

struct Scale {
  int scale;
  const char* golden;
};

class PixelPainterTest : public pm::testing::PmTest, public ::testing::WithParamInterface<Scale> {
 protected:
  PixelPainterTest() : PmTest(pm::headless::PixelDesktop{240, 160, GetParam().scale}) {}
  void SetUp() override {
    PmTest::SetUp();
    pm::core::registerPixelPaint(kProbeClass, paintProbe);
    ASSERT_TRUE(WinRegisterClass(hab, kProbeClass, probeProc, 0, 0));
    ASSERT_TRUE(WinRegisterClass(hab, kClientClass, clientProc, 0, 0));
    probe = WinCreateWindow(HWND_DESKTOP, kProbeClass, "", WS_VISIBLE, 20, 20, 200, 100, 0,
                            HWND_TOP, 1, nullptr, nullptr);
    // A child that reaches past its parent's right edge: only its part inside is drawn.
    client = WinCreateWindow(probe, kClientClass, "", WS_VISIBLE, 160, 10, 80, 30, probe, HWND_TOP,
                             2, nullptr, nullptr);
    ASSERT_TRUE(probe && client);
  }
  void quitAfterChecks() {
    driver().then([] { WinPostMsg(NULLHANDLE, WM_QUIT, MPVOID, MPVOID); });
    runMessageLoop();
  }
  HWND probe = NULLHANDLE;
  HWND client = NULLHANDLE;
};

TEST_P(PixelPainterTest, DrawsEveryPrimitiveClippedToTheWindowAndItsAncestors) {
  const int scale = GetParam().scale;
  WinSetFocus(HWND_DESKTOP, probe);
  driver().then([&] {
    const pm::PixelSurface* surface = driver().surface(probe);
    ASSERT_NE(surface, nullptr);
    ASSERT_EQ(surface->width, 200 * scale);
    ASSERT_EQ(surface->height, 100 * scale);
    // The client's right part lies outside the probe: its background reaches the probe's edge.
    const uint32_t white = pm::pixelColour(pm::PixelColour::WindowBackground);
    EXPECT_EQ(surface->at(199 * scale, (100 - 11) * scale), white);
    pm::testing::expectGoldenPicture(NURVO_PIXEL_GOLDEN_DIR, GetParam().golden,
                                     driver().desktopPicture());
  });
  quitAfterChecks();
}

// A rect invalidated in a window is all that is composed and handed over, whatever the window
// draws; the glyphs drawn again come from the cache.
TEST_P(PixelPainterTest, ADamagedRectIsComposedAloneFromCachedGlyphs) {
  const int scale = GetParam().scale;
  const pm::font::Font* font = pm::font::Font::atScale(scale);
  size_t glyphs = 0;
  driver().then([&] {
    glyphs = font->rasterised();
    const RECTL rect{10, 20, 40, 30};  // 30 x 10 pixels of the probe
    WinInvalidateRect(probe, &rect, TRUE);
  });
  driver().then([&] {
    EXPECT_EQ(driver().lastFramePixels(), 30L * 10 * scale * scale);
    EXPECT_EQ(font->rasterised(), glyphs) << "a glyph was rasterised twice";
  });
  quitAfterChecks();
}

INSTANTIATE_TEST_SUITE_P(Scales, PixelPainterTest,
                         ::testing::Values(Scale{1, "painter_primitives"},
                                           Scale{2, "painter_primitives_x2"}),
                         [](const auto& info) { return "x" + std::to_string(info.param.scale); });

// Texts are measured in the font's advances, the same at every scale; "~" marks are not drawn.
TEST(PixelFont, MeasuresTheSameAtEveryScaleAndDropsMnemonicMarks) {
  const pm::font::Font* one = pm::font::Font::atScale(1);
  const pm::font::Font* two = pm::font::Font::atScale(2);
  ASSERT_TRUE(one && two);
  for (const char* text : {"Wage Entry", "Earnings Summary", "12,345.67", "\x01\x9c\xb3"}) {
    EXPECT_EQ(one->textWidth(text), two->textWidth(text)) << text;
    int sum = 0;
    for (const char* c = text; *c; ++c) sum += one->textWidth(std::string(1, *c));
    EXPECT_EQ(one->textWidth(text), sum) << text;
  }
  EXPECT_EQ(pm::core::mnemonicTextWidthPixels(*one, "C~ancel"), one->textWidth("Cancel"));
  EXPECT_EQ(pm::core::mnemonicTextWidthPixels(*one, "a~~b"), one->textWidth("a~b"));
  EXPECT_EQ(one->metrics().ascent, two->metrics().ascent);
  EXPECT_GT(two->glyph(U'W').width, one->glyph(U'W').width)
      << "scale 2 rasterises at twice the size";
}

}  // namespace

namespace {

// A program's top-level window far larger than any screen keeps a surface of bounded size,
// and a window of no size one of none; neither upsets the composition or the paint check.
class HugeWindowTest : public pm::testing::PmTest {
 protected:
  HugeWindowTest() : PmTest(pm::headless::PixelDesktop{320, 200, 1}) {}
};

TEST_F(HugeWindowTest, ASurfaceStaysBoundedWhateverTheWindowsSize) {
  pm::core::registerPixelPaint(kProbeClass, paintProbe);
  ASSERT_TRUE(WinRegisterClass(hab, kProbeClass, probeProc, 0, 0));
  const HWND huge = WinCreateWindow(HWND_DESKTOP, kProbeClass, "", WS_VISIBLE, -100, -100, 100000,
                                    60000, 0, HWND_TOP, 1, nullptr, nullptr);
  const HWND none = WinCreateWindow(HWND_DESKTOP, kProbeClass, "", WS_VISIBLE, 10, 10, 0, 0, 0,
                                    HWND_TOP, 2, nullptr, nullptr);
  ASSERT_TRUE(huge && none);
  driver().then([&] {
    const pm::PixelSurface* big = driver().surface(huge);
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(big->width, 4096);
    EXPECT_EQ(big->height, 4096);
    const pm::PixelSurface* empty = driver().surface(none);
    EXPECT_TRUE(!empty || empty->width == 0);
    EXPECT_EQ(driver().desktopPicture().width, 320);
    WinPostMsg(NULLHANDLE, WM_QUIT, MPVOID, MPVOID);
  });
  runMessageLoop();
  EXPECT_EQ(driver().paintFault(), "");
}

}  // namespace
