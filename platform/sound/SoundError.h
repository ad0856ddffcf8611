#pragma once
#include "platform/core/Exception.h"

// A sound object that the layer cannot make or set up.
class ESoundError : public Exception {
public:
  using Exception::Exception;
};

// "Sound Buffer cannot be made", "Sound Capture Buffer cannot be made".
inline ESoundError CannotBeMade(const std::string& what) { return ESoundError(what + " cannot be made"); }
