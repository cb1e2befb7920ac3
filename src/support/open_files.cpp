/*
 * Turns the open-files dialog's zero-separated buffer into full paths, and builds the
 * zero-separated filter text the dialog takes.
 */
#include "support/open_files.h"

#include "support/text.h"

namespace quillo {

std::vector<std::string> SplitMultiResult(const TMultiResult& result) {
  std::vector<std::string> paths;
  if (result.NameOffset < 0 || result.Names.empty()) return paths;
  const std::string_view names(result.Names);
  const size_t offset = static_cast<size_t>(result.NameOffset);
  if (offset >= names.size()) return paths;

  // The separator before NameOffset is dropped and one backslash is put back. For one file,
  // "C:\a\b.txt" with offset 5 gives folder "C:\a\". For several files, "C:\a", a zero, then "x"
  // and "y" give the same folder.
  const std::string folder = WithTrailingBackslash(names.substr(0, offset > 0 ? offset - 1 : 0));
  size_t pos = offset;
  while (pos < names.size()) {
    size_t end = names.find('\0', pos);
    if (end == std::string_view::npos) end = names.size();
    // Two zeros in a row end the list, as do the zeros that follow a single path.
    if (end == pos) break;
    paths.push_back(folder + std::string(names.substr(pos, end - pos)));
    pos = end + 1;
  }
  return paths;
}

bool SelectionWasCut(std::string_view names) {
  return names.size() < 2 || names[names.size() - 1] != '\0' || names[names.size() - 2] != '\0';
}

std::string FilterOrDefault(std::string_view filter) {
  if (filter.size() < 4) return MakeFilter({{"All files", "*.*"}});
  return std::string(filter);
}

std::string MakeFilter(const std::vector<std::pair<std::string, std::string>>& pairs) {
  std::string filter;
  for (const auto& [description, patterns] : pairs) {
    filter += description;
    filter.push_back('\0');
    filter += patterns;
    filter.push_back('\0');
  }
  filter.push_back('\0');
  return filter;
}

}  // namespace quillo
