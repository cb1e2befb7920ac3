#include "options/value_text.h"

#include <cstring>

namespace quillo {

std::string ReadValueText(const ValueQuery& query) {
  unsigned char buffer[ValueBufferSize] = {};
  uint32_t size = ValueBufferSize;
  if (!query(buffer, &size)) return std::string();
  // A value that fills the whole buffer without a zero is longer than any
  // text the buffer can hold: it reads as missing.
  const void* zero = std::memchr(buffer, 0, ValueBufferSize);
  if (!zero) return std::string();
  return std::string(reinterpret_cast<const char*>(buffer), static_cast<const unsigned char*>(zero) - buffer);
}

}  // namespace quillo
