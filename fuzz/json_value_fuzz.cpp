// The reader of scan parts' JSON lines on any bytes: it accepts or refuses
// without reading past its input or nesting without bound, and a string it
// accepts comes back from the members' readers whole.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "parts/json_value.h"

using quillo::parts::JsonValue;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);  // no terminator to lean on
  JsonValue value;
  std::string error;
  if (!quillo::parts::ParseJson(text, value, error)) {
    if (error.empty()) std::abort();  // a refusal always says why
    return 0;
  }
  std::string member;
  uint64_t count = 0;
  bool flag = false;
  if (value.kind == JsonValue::Kind::Object && !value.names.empty()) {
    const std::string& key = value.names.front();
    const JsonValue& first = *value.Find(key);
    if (quillo::parts::TextMember(value, key, member) && member != first.text) std::abort();
    if (quillo::parts::CountMember(value, key, count) && count != first.count) std::abort();
    quillo::parts::BoolMember(value, key, flag);
    // A name read from its hex has one byte for each two digits.
    const JsonValue* hex = value.Find(key + "_hex");
    if (hex && hex->kind == JsonValue::Kind::String && quillo::parts::NameMember(value, key, member) &&
        member.size() * 2 != hex->text.size())
      std::abort();
  }
  return 0;
}
