#include "platform/sound/SoundingOrigin.h"

#include <algorithm>
#include <limits>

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
  // Asked on the sound server's thread at every write: no allocation.
  // The places not filled sort after every origin.
  std::array<double, std::tuple_size_v<decltype(recent_)>> origins;
  origins.fill(std::numeric_limits<double>::infinity());
  size_t quick = 0;
  for (size_t i = 0; i < kept; ++i)
    if (recent_[i].spread <= quickest + kSpreadAllowance) origins[quick++] = recent_[i].origin;
  std::sort(origins.begin(), origins.end());
  return origins[(quick - 1) / 2];
}
