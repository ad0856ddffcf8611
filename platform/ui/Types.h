#pragma once
#include <cstdint>
#include <functional>
#include <string>

class TObject {
public:
  virtual ~TObject() = default;
};

struct TPoint {
  int X = 0;
  int Y = 0;
  bool operator==(const TPoint&) const = default;
};

// A rectangle as the platform gives it: Right and Bottom lie just outside, so the width is
// Right - Left. A rectangle with Right <= Left or Bottom <= Top is empty.
struct TRect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;

  int Width() const { return Right - Left; }
  int Height() const { return Bottom - Top; }
  bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
  bool Contains(int x, int y) const { return x >= Left && x < Right && y >= Top && y < Bottom; }
  TRect Intersect(const TRect& other) const;
  TRect Offset(int dx, int dy) const { return {Left + dx, Top + dy, Right + dx, Bottom + dy}; }
  bool operator==(const TRect&) const = default;
};

inline TRect Rect(int left, int top, int right, int bottom) { return {left, top, right, bottom}; }
inline TRect Bounds(int left, int top, int width, int height) {
  return {left, top, left + width, top + height};
}
inline TPoint Point(int x, int y) { return {x, y}; }

inline TRect TRect::Intersect(const TRect& other) const {
  TRect r{Left > other.Left ? Left : other.Left, Top > other.Top ? Top : other.Top,
          Right < other.Right ? Right : other.Right, Bottom < other.Bottom ? Bottom : other.Bottom};
  if (r.IsEmpty()) return {};
  return r;
}

// Keyboard modifiers and mouse buttons held, as one set of flags.
using TShiftState = uint32_t;
constexpr TShiftState ssShift = 1, ssAlt = 2, ssCtrl = 4, ssLeft = 8, ssRight = 16, ssMiddle = 32,
                      ssDouble = 64;

enum TMouseButton { mbLeft, mbRight, mbMiddle };

// Every event is one handler field with the sender first. To chain, keep the old handler in
// the new one and call it; to replace, assign.
using TNotifyEvent = std::function<void(TObject* Sender)>;
using TMouseEvent =
    std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;
// Key is a virtual-key code; the handler may change it or set it to 0 to swallow the key.
using TKeyEvent = std::function<void(TObject* Sender, uint16_t& Key, TShiftState Shift)>;
// Key is the typed character (UTF-8); the handler may change it or clear it.
using TKeyPressEvent = std::function<void(TObject* Sender, std::string& Key)>;

// Calls an event when it is assigned. The handler runs from a copy: a handler may free the
// component that holds the event (a button whose click closes its window), and with it the
// handler it is running.
template <typename Event, typename... Args>
void Fire(const Event& event, Args&&... args) {
  if (!event) return;
  Event handler = event;
  handler(std::forward<Args>(args)...);
}
