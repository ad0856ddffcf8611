/*
 * Constructs the skinned button, marked shaped, then resized once.
 */
#include "library/MZDesign.h"

TAlphaButton::TAlphaButton(TComponent* owner) : TMZControl(owner) {
  shaped_ = true;
  resize();
}
