#pragma once
#include "platform/ui/Component.h"

class TTimer;

// The data module with the 250 ms counter timer: each tick adds 1 to the timer's tag, which
// starts at kFirstTag; nothing reads the count.
class Tdmsync : public TComponent {
public:
  explicit Tdmsync(TComponent* owner);
  TTimer* Timer1 = nullptr;
  static constexpr int kFirstTag = 3020;

private:
  void Timer1Timer(TObject* Sender);
};

extern Tdmsync* dmsync;
