/*
 * Reads and writes 32-bit little-endian fields a byte at a time, so the result does not depend on
 * the host's byte order or on alignment; AppendLe32 goes through PutLe32.
 */
#pragma once
#include <cstdint>
#include <string>

// 32-bit little-endian fields of the suite's binary formats.
inline uint32_t GetLe32(const void* at) {
  const auto* p = static_cast<const unsigned char*>(at);
  return p[0] | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}

inline void PutLe32(void* at, uint32_t value) {
  auto* p = static_cast<unsigned char*>(at);
  // Byte i takes bits 8i to 8i+7, so 0x11223344 is stored as 44 33 22 11.
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(value >> (8 * i));
}

inline void AppendLe32(std::string& bytes, uint32_t value) {
  char field[4];
  PutLe32(field, value);
  bytes.append(field, 4);
}
