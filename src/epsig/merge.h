// Merging the entry-point signatures of several files into one: byte
// positions at which the files differ become masked bytes "??".
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quillo {

// Merges `next` into `accumulated`, pair by pair. The accumulated text fixes
// the length (after its trailing masks and an unpaired last character are
// dropped); `next` is cut to it or padded with masks. An empty accumulation
// takes `next` as it is. With `spaced`, pairs are separated by single spaces.
std::string MergeSigs(std::string_view accumulated, std::string_view next, bool spaced);

// One listed file and the signature taken from it; an empty signature means
// the file gave no entry-point bytes.
struct EpSigSource {
  std::string path;
  std::string sig;
  bool tooLarge = false;  // the file was not read: it does not fit in memory
};

struct EpSigScanResult {
  std::string merged;                 // spaced merged text; empty when no file gave bytes
  std::vector<std::string> skipped;   // files that gave no bytes, in list order
  std::vector<std::string> tooLarge;  // files too large to read, in list order
  int totalBytes = 0;
  int maskedBytes = 0;
  bool noMatchingBytes = true;        // nothing merged, or every merged byte masked
  bool noBytesAsked = false;          // the byte count asked for was 0: no file was read
  size_t FilesWithoutBytes() const { return skipped.size() + tooLarge.size(); }
};

// Merges the signatures of the files in list order. Files without bytes are
// skipped rather than merged, so that they cannot mask the others away; once
// every byte is masked the accumulation stays so, instead of starting afresh
// from the next file.
EpSigScanResult ScanEpSigs(const std::vector<EpSigSource>& sources);

// The message that reports a scan: the results box, or the warning when
// there are no matching bytes, with the files that gave none and why. Lines
// end in CR LF.
struct EpSigReport {
  bool warning = false;
  std::string caption;
  std::string text;
};
EpSigReport ReportOfScan(const EpSigScanResult& scan);

// The signature field's text as Close hands it on: pairs with the single
// space after each pair dropped.
std::string CompactSigField(std::string_view fieldText);

// The text without trailing '?' characters.
std::string WithoutTrailingMasks(std::string text);

}  // namespace quillo
