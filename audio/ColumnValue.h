#pragma once
#include <cstdint>

// The 32 bits of one timeline column, as the project file stores them: the volume automation in
// byte 0 (0..255, 100 full volume), the pan automation in byte 1 (signed), the left peak in byte
// 2 and the right peak in byte 3. Each writer keeps the low byte of what it is given; the range
// rules (clamping the pan, a bad volume stored as 255) are the callers'.
class ColumnValue {
public:
  // A new column: volume 100, nothing else.
  constexpr ColumnValue() = default;
  constexpr explicit ColumnValue(uint32_t bits) : bits_(bits) {}
  static constexpr ColumnValue Of(int volume, int pan, int leftPeak, int rightPeak) {
    return ColumnValue(Byte(volume, 0) | Byte(pan, 1) | Byte(leftPeak, 2) | Byte(rightPeak, 3));
  }

  constexpr uint32_t Bits() const { return bits_; }
  constexpr int Volume() const { return static_cast<int>(bits_ & 0xFF); }
  constexpr int Pan() const { return static_cast<int8_t>(bits_ >> 8 & 0xFF); }
  constexpr int LeftPeak() const { return static_cast<int>(bits_ >> 16 & 0xFF); }
  constexpr int RightPeak() const { return static_cast<int>(bits_ >> 24); }

  constexpr ColumnValue WithVolume(int volume) const { return Replaced(volume, 0); }
  constexpr ColumnValue WithPan(int pan) const { return Replaced(pan, 1); }
  // The automation stays.
  constexpr ColumnValue WithPeaks(int left, int right) const { return Replaced(left, 2).Replaced(right, 3); }

  friend constexpr bool operator==(ColumnValue, ColumnValue) = default;

private:
  static constexpr uint32_t Byte(int value, int index) {
    return (static_cast<uint32_t>(value) & 0xFF) << (8 * index);
  }
  constexpr ColumnValue Replaced(int value, int index) const {
    return ColumnValue((bits_ & ~(0xFFu << (8 * index))) | Byte(value, index));
  }
  uint32_t bits_ = 100;
};
