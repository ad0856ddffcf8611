#include "platform/sound/SoundingOrigin.h"

#include <algorithm>
#include <vector>

namespace {

// Reports timed within this much of the quickest answer count as read and timed together.
constexpr double kSpreadAllowance = 0.001;

}  // namespace

void SoundingOrigin::Note(double reportedAt, double origin, double spread) {
  if (lastReport_ == reportedAt) return;
  lastReport_ = reportedAt;
  recent_[count_ % recent_.size()] = {origin, spread};
  ++count_;
}

std::optional<double> SoundingOrigin::Origin() const {
  if (count_ == 0) return std::nullopt;
  const size_t kept = std::min(count_, recent_.size());
  double quickest = recent_[0].spread;
  for (size_t i = 1; i < kept; ++i) quickest = std::min(quickest, recent_[i].spread);
  std::vector<double> origins;
  for (size_t i = 0; i < kept; ++i)
    if (recent_[i].spread <= quickest + kSpreadAllowance) origins.push_back(recent_[i].origin);
  std::sort(origins.begin(), origins.end());
  return origins[(origins.size() - 1) / 2];
}
