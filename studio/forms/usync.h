#pragma once
#include "platform/ui/Component.h"

class TTimer;

// The data module with the 250 ms counter timer: each tick adds 1 to the timer's tag.
class Tdmsync : public TComponent {
public:
  explicit Tdmsync(TComponent* owner);
  TTimer* Timer1 = nullptr;

private:
  void Timer1Timer(TObject* Sender);
};

extern Tdmsync* dmsync;
