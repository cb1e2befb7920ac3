/*
 * Fills the name table from the same list that numbers the mnemonics, so entry i is the name of
 * number i. It also checks at compile time that the numbers other code names directly have not
 * moved.
 */
#include "disasm/mnemonics.h"

#include <cstddef>

namespace quillo {

namespace {

template <size_t N>
constexpr TMnemonicName Name(const char (&text)[N]) {
  // N counts the closing zero: "cmpxchg8b" has N 10 and Length 9.
  static_assert(N - 1 <= sizeof(TMnemonicName::Text), "mnemonic longer than 12 characters");
  TMnemonicName name{static_cast<uint8_t>(N - 1), {}};
  for (size_t i = 0; i + 1 < N; ++i) name.Text[i] = text[i];
  return name;
}
}  // namespace

#define QUILLO_MNEMONIC_NAME(id, text) Name(text),
const TMnemonicName MnemonicNames[MnemonicCount] = {QUILLO_MNEMONICS(QUILLO_MNEMONIC_NAME)};
#undef QUILLO_MNEMONIC_NAME

// Numbers that the decoding and text rules name directly.
static_assert(mn::aaa == 0 && mn::lea == 116 && mn::jcxz == 201 && mn::jecxz == 202);
static_assert(mn::j == 214 && mn::set == 215 && mn::invalid == 218 && mn::cmov == 233);
static_assert(mn::movhlps == 306 && mn::movlps == 307 && mn::movlhps == 308 && mn::movhps == 309);
static_assert(mn::sfence + 1 == MnemonicCount);

}  // namespace quillo
