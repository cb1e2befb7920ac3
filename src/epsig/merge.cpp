/*
 * Merges entry-point signature texts pair by pair, counts the result and words the report.
 * ScanEpSigs sends each file's signature through MergeSigs in list order and files those without
 * one under skipped or tooLarge. CountMerged then derives the byte counts that ReportOfScan turns
 * into CR LF text. CompactSigField and WithoutTrailingMasks shape the field text that the window
 * hands back.
 */
#include "epsig/merge.h"

#include "support/text.h"

namespace quillo {

std::string MergeSigs(std::string_view accumulated, std::string_view next, bool spaced) {
  std::string a = UpperStr(RemoveChar(accumulated, ' '));
  std::string b = UpperStr(RemoveChar(next, ' '));
  if (a.empty()) a = b;
  while (!a.empty() && (a.back() == '?' || a.size() % 2 != 0)) a.pop_back();
  // `b` is cut or padded with '?' to `a`'s even length, so every pair the loop takes exists in
  // both texts.
  b.resize(a.size(), '?');

  std::string merged;
  merged.reserve(a.size() / 2 * 3);
  for (size_t i = 0; i < a.size(); i += 2) {
    const std::string_view pairA(a.data() + i, 2);
    const std::string_view pairB(b.data() + i, 2);
    merged += (pairA == "??" || pairA != pairB) ? std::string_view("??") : pairA;
    if (spaced) merged.push_back(' ');
  }
  return TrimChar(merged, ' ');
}

namespace {

// The counts of the results box, taken from the merged text.
void CountMerged(EpSigScanResult& scan) {
  const std::string chars = RemoveChar(scan.merged, ' ');
  const int masks = CountChar('?', chars);
  const int length = static_cast<int>(chars.size());
  scan.totalBytes = length / 2;
  scan.maskedBytes = masks / 2;
  scan.noMatchingBytes = length == 0 || masks == length;
}

bool AllMasked(std::string_view sig) {
  return !sig.empty() && AllCharsIn(sig, "? ");
}

void AppendLine(std::string& text, std::string_view line) {
  text += line;
  text += "\r\n";
}

void AppendFiles(std::string& text, std::string_view heading, const std::vector<std::string>& paths) {
  if (paths.empty()) return;
  AppendLine(text, heading);
  for (const std::string& path : paths) AppendLine(text, "  " + path);
}

void AppendSkipped(std::string& text, const EpSigScanResult& scan) {
  AppendFiles(text, "Skipped (no entry-point bytes):", scan.skipped);
  AppendFiles(text, "Skipped (too large to read):", scan.tooLarge);
}

}  // namespace

EpSigScanResult ScanEpSigs(const std::vector<EpSigSource>& sources) {
  EpSigScanResult scan;
  for (const EpSigSource& source : sources) {
    if (source.sig.empty()) {
      (source.tooLarge ? scan.tooLarge : scan.skipped).push_back(source.path);
      continue;
    }
    // Without this guard, MergeSigs would strip every pair of an all-masked text as trailing
    // masks. The text would come out empty and be replaced by the next file's signature.
    if (!AllMasked(scan.merged)) scan.merged = MergeSigs(scan.merged, source.sig, true);
  }
  CountMerged(scan);
  return scan;
}

EpSigReport ReportOfScan(const EpSigScanResult& scan) {
  EpSigReport report;
  if (scan.noMatchingBytes) {
    report.warning = true;
    report.caption = "Warning!";
    report.text = "No matching bytes!";
    if (scan.noBytesAsked) {
      report.text += "\r\n\r\n";
      AppendLine(report.text, "Len asks for no bytes: set it to the number of bytes to take (1 to 1000).");
    } else if (scan.FilesWithoutBytes() > 0) {
      report.text += "\r\n\r\n";
      AppendSkipped(report.text, scan);
    }
    return report;
  }
  report.caption = "Info";
  AppendLine(report.text, "Results:");
  if (scan.maskedBytes > 0) {
    AppendLine(report.text, "  " + Int64ToStr(scan.maskedBytes) + " Masked bytes ");
    AppendLine(report.text, "  " + Int64ToStr(scan.totalBytes - scan.maskedBytes) + " Unmasked bytes ");
  } else {
    AppendLine(report.text, "  No masked bytes");
  }
  AppendLine(report.text, "  " + Int64ToStr(scan.totalBytes) + " Total bytes ");
  AppendSkipped(report.text, scan);
  return report;
}

std::string CompactSigField(std::string_view fieldText) {
  std::string compact;
  compact.reserve(fieldText.size());
  size_t i = 0;
  while (i < fieldText.size()) {
    // Two characters are kept, then at most one following space is dropped: "55 8B EC" gives
    // "558BEC", and a lone last character is kept by itself.
    const size_t take = fieldText.size() - i >= 2 ? 2 : 1;
    compact.append(fieldText.substr(i, take));
    i += take;
    if (i < fieldText.size() && fieldText[i] == ' ') ++i;
  }
  return compact;
}

std::string WithoutTrailingMasks(std::string text) {
  while (!text.empty() && text.back() == '?') text.pop_back();
  return text;
}

}  // namespace quillo
