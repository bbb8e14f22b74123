// x11_clipboard.cpp: owning CLIPBOARD, answering SelectionRequest, converting on paste. The
// entry fields hold at most a few dozen characters, so a paste is one property read: an INCR
// transfer (for texts of hundreds of kilobytes) is refused as an empty clipboard.
#include "pm/x11/x11_clipboard.h"

#include <poll.h>

#include <chrono>
#include <cstdlib>

#include "pm/core/utf8.h"

namespace pm::x11 {
namespace {

constexpr int kPasteWaitMs = 500;  // an owner that does not answer by then has nothing for us
constexpr uint32_t kLongestPaste = 64 * 1024;  // in 32-bit units

}  // namespace

std::string latin1FromUtf8(std::string_view utf8) {
  std::string out;
  for (size_t i = 0; i < utf8.size();) {
    const char32_t ch = nextUtf8(utf8, i);
    out += ch < 0x100 ? static_cast<char>(ch) : '?';
  }
  return out;
}

std::string utf8FromLatin1(std::string_view latin1) {
  std::string out;
  for (const char byte : latin1) appendUtf8(out, static_cast<unsigned char>(byte));
  return out;
}

void Clipboard::start() {
  xcb_connection_t* c = display_.connection();
  window_ = xcb_generate_id(c);
  const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
  xcb_create_window(c, XCB_COPY_FROM_PARENT, window_, display_.root(), -1, -1, 1, 1, 0,
                    XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
}

void Clipboard::copy(std::string_view utf8) {
  text_ = utf8;
  xcb_set_selection_owner(display_.connection(), window_, display_.atoms().CLIPBOARD,
                          display_.lastTime);
  owner_ = true;  // a refusal comes back as SelectionClear, or a paste finds another owner
}

std::string Clipboard::paste(const std::function<void(xcb_generic_event_t*)>& other) {
  xcb_connection_t* c = display_.connection();
  const Atoms& atoms = display_.atoms();
  auto cookie = xcb_get_selection_owner(c, atoms.CLIPBOARD);
  xcb_window_t owner = 0;
  if (auto* reply = xcb_get_selection_owner_reply(c, cookie, nullptr)) {
    owner = reply->owner;
    std::free(reply);
  }
  if (owner == window_) return text_;
  owner_ = false;
  if (owner == 0) return {};
  const xcb_atom_t targets[] = {atoms.UTF8_STRING, XCB_ATOM_STRING};
  for (const xcb_atom_t target : targets) {
    xcb_convert_selection(c, window_, atoms.CLIPBOARD, target, atoms.PM_PASTE, display_.lastTime);
    xcb_flush(c);
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(kPasteWaitMs);
    for (;;) {
      xcb_generic_event_t* event = xcb_poll_for_event(c);
      if (event == nullptr) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || display_.broken()) return {};
        pollfd fd{display_.fd(), POLLIN, 0};
        poll(&fd, 1, static_cast<int>(left.count()));
        continue;
      }
      if ((event->response_type & 0x7F) != XCB_SELECTION_NOTIFY) {
        other(event);
        std::free(event);
        continue;
      }
      const auto* notify = reinterpret_cast<const xcb_selection_notify_event_t*>(event);
      const bool got = notify->property == atoms.PM_PASTE;
      std::free(event);
      if (!got) break;  // the owner cannot give this target: try the next
      auto property =
          xcb_get_property(c, 1, window_, atoms.PM_PASTE, XCB_ATOM_ANY, 0, kLongestPaste);
      xcb_get_property_reply_t* reply = xcb_get_property_reply(c, property, nullptr);
      if (reply == nullptr) return {};
      std::string text;
      if (reply->format == 8 && reply->type == target) {
        text.assign(static_cast<const char*>(xcb_get_property_value(reply)),
                    static_cast<size_t>(xcb_get_property_value_length(reply)));
      }
      std::free(reply);
      return target == XCB_ATOM_STRING ? utf8FromLatin1(text) : text;
    }
  }
  return {};
}

bool Clipboard::handleEvent(const xcb_generic_event_t* event) {
  switch (event->response_type & 0x7F) {
    case XCB_SELECTION_CLEAR: {
      const auto* clear = reinterpret_cast<const xcb_selection_clear_event_t*>(event);
      if (clear->owner != window_) return false;
      owner_ = false;
      return true;
    }
    case XCB_SELECTION_REQUEST: {
      const auto* request = reinterpret_cast<const xcb_selection_request_event_t*>(event);
      if (request->owner != window_) return false;
      answer(*request);
      return true;
    }
    default: return false;
  }
}

void Clipboard::answer(const xcb_selection_request_event_t& request) {
  xcb_connection_t* c = display_.connection();
  const Atoms& atoms = display_.atoms();
  // An old client names no property: the target is the property then.
  const xcb_atom_t property = request.property != XCB_ATOM_NONE ? request.property : request.target;
  bool answered = owner_ && request.selection == atoms.CLIPBOARD;
  if (answered && request.target == atoms.TARGETS) {
    const xcb_atom_t targets[] = {atoms.TARGETS, atoms.UTF8_STRING, XCB_ATOM_STRING, atoms.TEXT};
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, request.requestor, property, XCB_ATOM_ATOM, 32, 4,
                        targets);
  } else if (answered && (request.target == atoms.UTF8_STRING || request.target == atoms.TEXT)) {
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, request.requestor, property, atoms.UTF8_STRING, 8,
                        static_cast<uint32_t>(text_.size()), text_.data());
  } else if (answered && request.target == XCB_ATOM_STRING) {
    const std::string latin1 = latin1FromUtf8(text_);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, request.requestor, property, XCB_ATOM_STRING, 8,
                        static_cast<uint32_t>(latin1.size()), latin1.data());
  } else {
    answered = false;
  }
  xcb_selection_notify_event_t notify{};
  notify.response_type = XCB_SELECTION_NOTIFY;
  notify.time = request.time;
  notify.requestor = request.requestor;
  notify.selection = request.selection;
  notify.target = request.target;
  notify.property = answered ? property : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
  xcb_send_event(c, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT,
                 reinterpret_cast<const char*>(&notify));
}

}  // namespace pm::x11
