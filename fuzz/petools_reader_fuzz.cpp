// A dropped signature file of any bytes: the format recognition, the PETools
// reader line by line and as a file, and the whole import with its
// duplicate scan, the prompt answered from the input's own bytes.
#include <cstdlib>
#include <string>

#include "database/import.h"
#include "database/petools_reader.h"
#include "database/store.h"
#include "database/ui_hooks.h"
#include "fuzz_support.h"
#include "support/text.h"
#include "support/text_mark.h"

using namespace quillo;

namespace {

std::string_view g_answers;
size_t g_asked = 0;

// Answers the duplicate prompt with the input's bytes in turn (0 to 5; 5 is
// no answer the prompt gives and must count as closed).
int AnswerFromInput(const std::string&, const std::string&) {
  if (g_answers.empty()) return DupeNo;
  return static_cast<unsigned char>(g_answers[g_asked++ % g_answers.size()]) % 6;
}

bool StartHolds(const std::string& upper, const char* a, const char* b) {
  return upper.find(a) != std::string::npos || upper.find(b) != std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::FreshStore();
  const std::string path = fuzz::WriteScratchFile("Signs.TXT", data, size);
  const std::string_view text = fuzz::AsText(data, size);

  // A file saved as UTF-16 is recognised by its characters and read by no reader.
  const bool utf16 = IsUtf16(TextMarkOf(text));
  const std::string start(text.substr(0, 1024));
  const std::string upper = UpperStr(utf16 ? RemoveChar(start, '\0') : start);
  if (IsUserDbFile(path) != StartHolds(upper, "SIGNATURE", "EP_ONLY")) std::abort();
  if (IsPEToolsFile(path) != StartHolds(upper, "<<BEGIN>>", "<<END>>")) std::abort();

  std::string_view rest = text;
  while (!rest.empty()) {
    std::string name, sig;
    const std::string line(fuzz::TakePart(rest, '\n'));
    if (PEToolsEntry(TrimChar(line, ' '), name, sig) && name != TrimChar(name, ' ')) std::abort();
  }

  if (ReadPEToolsFile(path) != (utf16 ? ReadResult::Utf16 : ReadResult::Complete)) std::abort();
  if (utf16 && ItemCount != 0) std::abort();
  for (int32_t i = 0; i < ItemCount; ++i)
    if (Database[static_cast<size_t>(i)].EpOnly) std::abort();

  fuzz::FreshStore();
  g_answers = text.substr(0, 64);
  g_asked = 0;
  Ui.AskDuplicate = AnswerFromInput;
  ImportSigFile(path);
  if (utf16 && ItemCount != 0) std::abort();
  if (ItemCount < 0 || static_cast<size_t>(ItemCount) > Database.size()) std::abort();
  // The refresh compacted the store (a single slot is never compacted).
  for (int32_t i = 0; i < ItemCount && ItemCount > 1; ++i)
    if (Database[static_cast<size_t>(i)].Name.empty()) std::abort();
  return 0;
}
