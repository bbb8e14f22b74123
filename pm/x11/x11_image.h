// x11_image.h: a window's pixels to the server. Through MIT-SHM where the server shares our
// memory (a staging segment of a fixed size, filled band by band), else with plain PutImage
// requests, each under the server's largest request.
#pragma once

#include <cstdint>
#include <vector>

#include "pm/backend/backend.h"
#include "pm/x11/x11_display.h"

namespace pm::x11 {

class ImageWriter {
 public:
  explicit ImageWriter(Display& display) : display_(display) {}
  ~ImageWriter() { stop(); }
  ImageWriter(const ImageWriter&) = delete;
  ImageWriter& operator=(const ImageWriter&) = delete;

  // Tries the shared-memory segment; plain requests otherwise (or when told not to).
  void start(bool allowShm);
  // Gives the segment and the graphics context back; before the display is closed.
  void stop();
  bool usingShm() const { return segment_ != 0; }
  // Bytes of shared memory the writer holds (for the benchmark's memory figure).
  size_t sharedBytes() const { return segment_ ? kSegmentBytes : 0; }
  // Copies rect (device pixels, top-left origin, clipped to the surface) of the surface into
  // the window at the same place.
  void put(xcb_window_t window, const PixelSurface& surface, PixelRect rect);

  // The staging segment: 64 KB, 16384 pixels a band (about 40 rows of a dialog). The server
  // reads a band in microseconds; a larger segment only costs memory for as long as we run.
  static constexpr size_t kSegmentBytes = 64 * 1024;

 private:
  void prepareGc(xcb_window_t window);
  void putShm(xcb_window_t window, const PixelSurface& surface, const PixelRect& rect);
  void putPlain(xcb_window_t window, const PixelSurface& surface, const PixelRect& rect);
  // Waits until the server has read what the segment holds.
  void waitForSegment();

  Display& display_;
  xcb_gcontext_t gc_ = 0;
  uint32_t segment_ = 0;  // the server's name for the segment, 0 without MIT-SHM
  uint32_t* memory_ = nullptr;
  size_t usedWords_ = 0;      // what has been written since the server last read it all
  bool readPending_ = false;  // puts from the segment the server may not have read yet
  xcb_get_input_focus_cookie_t fence_{};
  std::vector<uint32_t> swapped_;  // one row, for a server of the other byte order
};

}  // namespace pm::x11
