// pixel_seam.cpp: the core's side of pixel painting that needs no pixel code: the installed
// text measure and composer, dialog units and frame parts in pixels, and the registry of the
// classes' pixel paint functions.
#include <map>
#include <string>

#include "pm/core/core_state.h"
#include "pm/core/pixel_composer.h"
#include "pm/core/pixel_paint_registry.h"
#include "pm/core/text_measure.h"

namespace pm::core {

namespace {

// Kept apart from the core's state, which WinInitialize resets: installed before it.
const TextMeasure*& installedMeasure() {
  static const TextMeasure* measure = nullptr;
  return measure;
}
PixelComposer*& installedComposer() {
  static PixelComposer* composer = nullptr;
  return composer;
}
std::map<std::string, PixelPaintFunction, std::less<>>& paintRegistry() {
  static std::map<std::string, PixelPaintFunction, std::less<>> registry;
  return registry;
}

}  // namespace

bool pixelSurface() {
  const Backend* backend = state().backend;
  return backend && backend->surfaceKind() == SurfaceKind::Pixels;
}

const TextMeasure* textMeasure() { return pixelSurface() ? installedMeasure() : nullptr; }
void installTextMeasure(const TextMeasure* measure) { installedMeasure() = measure; }

PixelComposer* pixelComposer() { return pixelSurface() ? installedComposer() : nullptr; }
void installPixelComposer(PixelComposer* composer) { installedComposer() = composer; }

std::string mnemonicShownText(std::string_view text, int* marked) {
  std::string shown;
  int letter = -1;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '~') {
      shown += text[i];
    } else if (i + 1 < text.size() && text[i + 1] == '~') {
      shown += '~';
      ++i;
    } else if (letter < 0 && i + 1 < text.size()) {
      letter = static_cast<int>(shown.size());
    }
  }
  if (marked) *marked = letter;
  return shown;
}

int mnemonicTextWidthPixels(const TextMeasure& measure, std::string_view text) {
  return measure.textWidth(mnemonicShownText(text));
}

PixelDialogUnits pixelDialogUnits(const TextMeasure& measure) {
  const FontMetrics& m = measure.metrics();
  return PixelDialogUnits{m.averageWidth, m.height};
}

// The title bar and the action bar hold one line of text with 3 pixels above and below it;
// a pull-down's row 2 above and below.
PixelFrameMetrics pixelFrameMetrics(const TextMeasure& measure) {
  PixelFrameMetrics metrics;
  const int line = measure.metrics().height;
  metrics.titleBarHeight = line + 6;
  metrics.menuBarHeight = line + 6;
  metrics.menuItemHeight = line + 4;
  return metrics;
}

int pixelFrameBorder(ULONG frameStyle, ULONG createFlags, const PixelFrameMetrics& metrics) {
  if ((frameStyle & FS_SIZEBORDER) || (createFlags & FCF_SIZEBORDER)) return metrics.sizeBorder;
  if ((frameStyle & FS_DLGBORDER) || (createFlags & FCF_DLGBORDER)) return metrics.dialogBorder;
  if ((frameStyle & FS_BORDER) || (createFlags & FCF_BORDER)) return metrics.thinBorder;
  return 0;
}

void registerPixelPaint(std::string_view className, PixelPaintFunction paint) {
  paintRegistry()[std::string(className)] = paint;
}

PixelPaintFunction pixelPaintOf(std::string_view className) {
  auto& registry = paintRegistry();
  auto it = registry.find(className);
  return it == registry.end() ? nullptr : it->second;
}

}  // namespace pm::core
