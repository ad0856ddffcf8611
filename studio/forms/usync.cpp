/*
 * Builds the sync data module, whose timer adds one to its own tag every 250 ms, starting from
 * kFirstTag.
 */
#include "studio/forms/usync.h"

#include "platform/ui/Timer.h"

Tdmsync* dmsync = nullptr;

Tdmsync::Tdmsync(TComponent* owner) : TComponent(owner) {
  SetName("dmsync");
  Timer1 = new TTimer(this);
  Timer1->SetName("Timer1");
  Timer1->SetInterval(250);
  Timer1->SetTag(kFirstTag);
  Timer1->SetOnTimer([this](TObject* sender) { Timer1Timer(sender); });
}

void Tdmsync::Timer1Timer(TObject*) { Timer1->SetTag(Timer1->Tag() + 1); }
