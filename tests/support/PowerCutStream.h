#pragma once
#include <string>

#include "platform/core/MemoryStream.h"

// A stream in memory that keeps what a power cut would leave of it: its bytes as they stood at
// its latest sync, nothing before the first.
class PowerCutStream : public TMemoryStream {
public:
  void Sync() override { durable_ = Content(); }
  const std::string& Durable() const { return durable_; }
  std::string Content() {
    return std::string(static_cast<const char*>(Memory()), static_cast<size_t>(GetSize()));
  }

private:
  std::string durable_;
};
