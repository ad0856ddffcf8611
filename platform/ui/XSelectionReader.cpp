/*
 * Reads the CLIPBOARD selection from an X server through a separate xcb connection and an
 * input-only window. Read asks the selection owner to convert to the named target into a property
 * on that window, waits for SelectionNotify, then reads the property: whole, or, when its type is
 * INCR, piece by piece as the owner refills it after each deletion. The bytes collect in a
 * GrowingBlock handed out as a shared TClipboardBlock, and each wait ends at a deadline, so a
 * silent owner yields null. When connecting fails the constructor leaves the connection empty, and
 * Usable reports that.
 */
#include "platform/ui/XSelectionReader.h"

#include <poll.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>

#include "platform/core/HugePages.h"

namespace {

using Clock = std::chrono::steady_clock;

// xcb replies and events are allocated with malloc and must be released with free.
struct FreeReply {
  void operator()(void* reply) const { std::free(reply); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeReply>;

// A block the reader fills piece by piece; its bytes are never cleared first, each is written once.
class GrowingBlock : public TClipboardBlock {
public:
  ~GrowingBlock() override { std::free(bytes_); }
  const uint8_t* Data() const override { return bytes_; }
  size_t Size() const override { return size_; }

  // Never shrinks. On failure it throws and leaves the old bytes and capacity unchanged.
  void Reserve(size_t capacity) {
    if (capacity <= capacity_) return;
    void* grown = std::realloc(bytes_, capacity);
    if (!grown) throw std::bad_alloc();
    bytes_ = static_cast<uint8_t*>(grown);
    capacity_ = capacity;
    AskForHugePages(bytes_, capacity_);
  }
  // Growth example: capacity 1000, size 900, a 200-byte piece: max(1100, 1500) reserves 1500.
  void Append(const void* piece, size_t count) {
    // A piece beyond what the owner announced: room for as much again, not for each piece.
    if (size_ + count > capacity_) Reserve(std::max(size_ + count, capacity_ + capacity_ / 2));
    std::memcpy(bytes_ + size_, piece, count);
    size_ += count;
  }

private:
  uint8_t* bytes_ = nullptr;
  size_t size_ = 0;
  size_t capacity_ = 0;
};

}  // namespace

struct XSelectionReader::Connection {
  xcb_connection_t* c = nullptr;
  xcb_window_t window = 0;
  xcb_atom_t clipboard = 0, property = 0, incr = 0;

  ~Connection() {
    if (c) xcb_disconnect(c);
  }

  // Interns the name (only_if_exists is 0). A failed request gives XCB_ATOM_NONE.
  xcb_atom_t Atom(const std::string& name) const {
    const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<uint16_t>(name.size()), name.c_str()), nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  }

  // The next event that wanted accepts, or null once the deadline has passed or the connection broke.
  Reply<xcb_generic_event_t> WaitFor(const std::function<bool(const xcb_generic_event_t&)>& wanted,
                                     Clock::time_point deadline) const {
    // Flushes so that queued requests reach the server before the wait. Events that wanted rejects
    // are freed and dropped, and no one else sees them.
    xcb_flush(c);
    for (;;) {
      while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
        Reply<xcb_generic_event_t> owned(event);
        if (wanted(*owned)) return owned;
      }
      if (xcb_connection_has_error(c)) return nullptr;
      // Truncated to whole milliseconds, so less than 1 ms left counts as the deadline passed.
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0) return nullptr;
      pollfd descriptor{xcb_get_file_descriptor(c), POLLIN, 0};
      ::poll(&descriptor, 1, static_cast<int>(left));
    }
  }

  // The property's whole value, deleted from the window as it is read when remove is set.
  Reply<xcb_get_property_reply_t> Property(bool remove) const {
    // The length is counted in 4-byte units, so UINT32_MAX / 4 asks for the whole value in one
    // reply.
    return Reply<xcb_get_property_reply_t>(xcb_get_property_reply(
        c, xcb_get_property(c, remove, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, UINT32_MAX / 4),
        nullptr));
  }
};

XSelectionReader::XSelectionReader(const std::string& display) : connection_(std::make_unique<Connection>()) {
  int screenNumber = 0;
  // An empty name passes null, which makes xcb use the DISPLAY environment variable.
  xcb_connection_t* c = xcb_connect(display.empty() ? nullptr : display.c_str(), &screenNumber);
  // xcb_connect returns a connection object even on failure, and it must still be disconnected.
  // Connection::c stays null, so Usable returns false.
  if (xcb_connection_has_error(c)) {
    xcb_disconnect(c);
    return;
  }
  connection_->c = c;
  xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c));
  // Stops at the last screen if screenNumber is beyond the screens that exist.
  for (int i = 0; i < screenNumber && screens.rem > 1; ++i) xcb_screen_next(&screens);
  const xcb_screen_t* screen = screens.data;
  connection_->window = xcb_generate_id(c);
  // Property-change events are what the INCR transfer waits on.
  const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
  // The 1x1 window is never mapped; it only serves as the requestor and holds the property.
  xcb_create_window(c, XCB_COPY_FROM_PARENT, connection_->window, screen->root, 0, 0, 1, 1, 0,
                    XCB_WINDOW_CLASS_INPUT_ONLY, screen->root_visual, XCB_CW_EVENT_MASK, &events);
  connection_->clipboard = connection_->Atom("CLIPBOARD");
  connection_->property = connection_->Atom("SV_SELECTION");
  connection_->incr = connection_->Atom("INCR");
}

XSelectionReader::~XSelectionReader() = default;

bool XSelectionReader::Usable() const { return connection_->c && !xcb_connection_has_error(connection_->c); }

std::shared_ptr<const TClipboardBlock> XSelectionReader::Read(const std::string& target, int timeoutMs) {
  if (!Usable()) return nullptr;
  const Connection& x = *connection_;
  const auto patience = std::chrono::milliseconds(timeoutMs);
  // Left over from a transfer that was given up.
  xcb_delete_property(x.c, x.window, x.property);
  xcb_convert_selection(x.c, x.window, x.clipboard, x.Atom(target), x.property, XCB_CURRENT_TIME);
  const auto notified = x.WaitFor(
      [&](const xcb_generic_event_t& event) {
        // Owners send SelectionNotify with SendEvent, which sets the top bit of response_type, so
        // the comparison masks that bit off.
        return (event.response_type & 0x7F) == XCB_SELECTION_NOTIFY &&
               reinterpret_cast<const xcb_selection_notify_event_t&>(event).requestor == x.window;
      },
      Clock::now() + patience);
  // A property of NONE means the owner refused the conversion.
  if (!notified || reinterpret_cast<const xcb_selection_notify_event_t&>(*notified).property == XCB_NONE)
    return nullptr;

  auto block = std::make_shared<GrowingBlock>();
  // Read without deleting, so that an INCR announcement can be inspected before the property is
  // removed.
  const auto first = x.Property(false);
  if (!first) return nullptr;
  if (first->type != x.incr) {
    block->Append(xcb_get_property_value(first.get()),
                  static_cast<size_t>(xcb_get_property_value_length(first.get())));
    xcb_delete_property(x.c, x.window, x.property);
    xcb_flush(x.c);
    // An empty value gives null, the same as a failure.
    return block->Size() ? block : nullptr;
  }
  // The owner announces (at least) the size, then puts a piece in the property each time the
  // reader has deleted the last one, and an empty one at the end.
  if (xcb_get_property_value_length(first.get()) >= 4)
    block->Reserve(*static_cast<const uint32_t*>(xcb_get_property_value(first.get())));
  // Deleting the INCR property is the owner's signal to put the first piece.
  xcb_delete_property(x.c, x.window, x.property);
  for (;;) {
    const auto changed = x.WaitFor(
        [&](const xcb_generic_event_t& event) {
          // Only new values of this window's property count; the deletions caused by this reader's
          // own reads are skipped.
          if ((event.response_type & 0x7F) != XCB_PROPERTY_NOTIFY) return false;
          const auto& notify = reinterpret_cast<const xcb_property_notify_event_t&>(event);
          return notify.window == x.window && notify.atom == x.property &&
                 notify.state == XCB_PROPERTY_NEW_VALUE;
        },
        Clock::now() + patience);
    // Each piece gets the full timeout afresh, so a long transfer can take far more than timeoutMs
    // in total.
    if (!changed) return nullptr;
    const auto piece = x.Property(true);
    if (!piece) return nullptr;
    const int length = xcb_get_property_value_length(piece.get());
    // A zero-length piece ends the transfer.
    if (length <= 0) break;
    block->Append(xcb_get_property_value(piece.get()), static_cast<size_t>(length));
  }
  return block->Size() ? block : nullptr;
}
