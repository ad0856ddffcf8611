/*
 * Cuts a UTF-8 description after 64 characters by counting bytes that are not 10xxxxxx
 * continuation bytes.
 */
#include "platform/sound/AudioBackend.h"

std::string CutDescription(const std::string& text) {
  constexpr int kMaxCharacters = 64;
  int characters = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const bool startsCharacter = (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
    if (startsCharacter && ++characters > kMaxCharacters) return text.substr(0, i);
  }
  return text;
}
