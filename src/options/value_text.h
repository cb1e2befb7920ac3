// The text of a settings value read into a fixed buffer, as the registry
// hands it out: up to the first zero byte, whatever the value's type.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace quillo {

// Room for a value's bytes; its text is at most one byte shorter.
constexpr uint32_t ValueBufferSize = 260;

// Fills `buffer` (`*size` bytes of room) with the value's bytes and sets
// `*size` to their number; false when the value is missing, unreadable or
// does not fit.
using ValueQuery = std::function<bool(unsigned char* buffer, uint32_t* size)>;

// The value's text, or the empty string when the query fails or the bytes
// leave no room for a terminating zero.
std::string ReadValueText(const ValueQuery& query);

}  // namespace quillo
