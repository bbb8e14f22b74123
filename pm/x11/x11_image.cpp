// x11_image.cpp: MIT-SHM staging and plain PutImage.
#include "pm/x11/x11_image.h"

#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/shm.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace pm::x11 {
namespace {

constexpr uint32_t kPutImageHeaderBytes = 24;

PixelRect clipped(const PixelSurface& surface, PixelRect rect) {
  const int left = std::max(rect.x, 0), top = std::max(rect.y, 0);
  const int right = std::min(rect.x + rect.width, surface.width);
  const int bottom = std::min(rect.y + rect.height, surface.height);
  if (right <= left || bottom <= top) return {};
  return {left, top, right - left, bottom - top};
}

}  // namespace

void ImageWriter::stop() {
  if (segment_ && !display_.broken()) xcb_shm_detach(display_.connection(), segment_);
  if (memory_) shmdt(memory_);
  if (gc_ && !display_.broken()) xcb_free_gc(display_.connection(), gc_);
  segment_ = 0;
  memory_ = nullptr;
  gc_ = 0;
}

// A private segment, attached by the server and then marked for removal, so that it goes
// with the process however the process ends. A server on another machine cannot attach it:
// plain requests then.
void ImageWriter::start(bool allowShm) {
  if (!allowShm || !display_.hasShm()) return;
  const int id = shmget(IPC_PRIVATE, kSegmentBytes, IPC_CREAT | 0600);
  if (id < 0) return;
  void* memory = shmat(id, nullptr, 0);
  if (memory == reinterpret_cast<void*>(-1)) {
    shmctl(id, IPC_RMID, nullptr);
    return;
  }
  xcb_connection_t* c = display_.connection();
  const uint32_t segment = xcb_generate_id(c);
  xcb_generic_error_t* error =
      xcb_request_check(c, xcb_shm_attach_checked(c, segment, static_cast<uint32_t>(id), 0));
  shmctl(id, IPC_RMID, nullptr);
  if (error != nullptr) {
    std::free(error);
    shmdt(memory);
    return;
  }
  segment_ = segment;
  memory_ = static_cast<uint32_t*>(memory);
}

void ImageWriter::prepareGc(xcb_window_t window) {
  if (gc_) return;
  gc_ = xcb_generate_id(display_.connection());
  const uint32_t noExposures = 0;
  xcb_create_gc(display_.connection(), gc_, window, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
}

void ImageWriter::put(xcb_window_t window, const PixelSurface& surface, PixelRect rect) {
  rect = clipped(surface, rect);
  if (rect.empty() || display_.broken()) return;
  prepareGc(window);
  if (segment_ && !display_.swapBytes()) {
    putShm(window, surface, rect);
  } else {
    putPlain(window, surface, rect);
  }
}

void ImageWriter::waitForSegment() {
  if (readPending_) {
    std::free(xcb_get_input_focus_reply(display_.connection(), fence_, nullptr));
    readPending_ = false;
  }
  usedWords_ = 0;
}

// Bands of whole rows of the rect, each as many rows as the segment's free part holds; a
// request that reads the segment is fenced by a round trip before the segment is written again.
void ImageWriter::putShm(xcb_window_t window, const PixelSurface& surface, const PixelRect& rect) {
  xcb_connection_t* c = display_.connection();
  constexpr size_t kWords = kSegmentBytes / 4;
  const size_t width = static_cast<size_t>(rect.width);
  for (int y = rect.y; y < rect.y + rect.height;) {
    if (kWords - usedWords_ < width) waitForSegment();
    if (readPending_ && usedWords_ == 0) waitForSegment();
    const int rows =
        std::min<int>(rect.y + rect.height - y, static_cast<int>((kWords - usedWords_) / width));
    uint32_t* band = memory_ + usedWords_;
    for (int row = 0; row < rows; ++row) {
      std::memcpy(band + static_cast<size_t>(row) * width, surface.row(y + row) + rect.x,
                  width * 4);
    }
    xcb_shm_put_image(c, window, gc_, static_cast<uint16_t>(rect.width),
                      static_cast<uint16_t>(rows), 0, 0, static_cast<uint16_t>(rect.width),
                      static_cast<uint16_t>(rows), static_cast<int16_t>(rect.x),
                      static_cast<int16_t>(y), display_.depth(), XCB_IMAGE_FORMAT_Z_PIXMAP, 0,
                      segment_, static_cast<uint32_t>(usedWords_ * 4));
    usedWords_ += width * static_cast<size_t>(rows);
    fence_ = xcb_get_input_focus(c);
    readPending_ = true;
    y += rows;
  }
}

// Whole-width rects go out as runs of rows, each request under the largest the server takes;
// narrower ones a row a request (X reads an image's rows back to back).
void ImageWriter::putPlain(xcb_window_t window, const PixelSurface& surface,
                           const PixelRect& rect) {
  xcb_connection_t* c = display_.connection();
  const uint32_t rowBytes = static_cast<uint32_t>(rect.width) * 4;
  const bool contiguous = rect.width == surface.width && !display_.swapBytes();
  const uint32_t room = display_.maximumRequestBytes() - kPutImageHeaderBytes;
  const int rowsPerPut = contiguous ? std::max<int>(1, static_cast<int>(room / rowBytes)) : 1;
  for (int y = rect.y; y < rect.y + rect.height; y += rowsPerPut) {
    const int rows = std::min(rowsPerPut, rect.y + rect.height - y);
    const uint32_t* data = surface.row(y) + rect.x;
    if (display_.swapBytes()) {
      swapped_.assign(data, data + rect.width);
      for (uint32_t& word : swapped_) word = __builtin_bswap32(word);
      data = swapped_.data();
    }
    xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, window, gc_, static_cast<uint16_t>(rect.width),
                  static_cast<uint16_t>(rows), static_cast<int16_t>(rect.x),
                  static_cast<int16_t>(y), 0, display_.depth(),
                  rowBytes * static_cast<uint32_t>(rows), reinterpret_cast<const uint8_t*>(data));
  }
}

}  // namespace pm::x11
