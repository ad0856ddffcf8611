#include "platform/sound/SoundingOrigin.h"

#include <algorithm>

void SoundingOrigin::Note(double reportedAt, double origin) {
  if (lastReport_ == reportedAt) return;
  lastReport_ = reportedAt;
  recent_[count_ % recent_.size()] = origin;
  ++count_;
}

std::optional<double> SoundingOrigin::Origin() const {
  if (count_ == 0) return std::nullopt;
  if (count_ < recent_.size()) return recent_[(count_ - 1) % recent_.size()];
  std::array<double, 3> sorted = recent_;
  std::sort(sorted.begin(), sorted.end());
  return sorted[1];
}
