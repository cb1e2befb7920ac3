/*
 * Parses the JSON lines of a scan part or listing back into PartHeader and PartSummary. The header
 * line carries the list facts, plus, for a part, the database facts and either a slice range or a
 * shard pair; the summary line carries totals and per-signature tallies. Each helper checks one
 * member's kind and returns false rather than defaulting, so callers learn of any missing or
 * mistyped member through the return value. LineType is how other readers tell the line kinds
 * apart; ReadPartHeader expects the first line of the file.
 */
#include "scan_jsonl.h"

namespace quillo::cli {

namespace {

using parts::BoolMember;
using parts::CountMember;
using parts::JsonValue;
using parts::TextMember;

// Accepts only a JSON number member, with no integer check, so "seconds": 1.5 is kept as 1.5.
bool Real(const JsonValue& object, const char* key, double& out) {
  const JsonValue* v = object.Find(key);
  if (!v || v->kind != JsonValue::Kind::Number) return false;
  out = v->number;
  return true;
}

// Fingerprints are written as quoted text, so the member is read as a string and then handed to
// ParsePrint; false if either step fails.
bool Print(const JsonValue& object, const char* key, uint64_t& out) {
  std::string text;
  return TextMember(object, key, text) && ParsePrint(text, out);
}

// [a, b], two counts.
bool Pair(const JsonValue& object, const char* key, uint64_t& a, uint64_t& b) {
  // Needs exactly two count items, so [3], [3, 4, 5] and [3, "4"] all fail; a and b are assigned
  // only after both checks pass.
  const JsonValue* v = object.Find(key);
  if (!v || v->kind != JsonValue::Kind::Array || v->items.size() != 2) return false;
  const JsonValue &x = v->items[0], &y = v->items[1];
  if (!x.isCount || !y.isCount) return false;
  a = x.count;
  b = y.count;
  return true;
}

// left_out must be an object whose every value is a count. Its entries go into db before the other
// members are checked, so a false return can leave db partly filled.
bool ReadDatabase(const JsonValue& object, DatabaseFacts& db) {
  const JsonValue* leftOut = object.Find("left_out");
  if (!leftOut || leftOut->kind != JsonValue::Kind::Object) return false;
  for (size_t i = 0; i < leftOut->names.size(); ++i) {
    if (!leftOut->values[i].isCount) return false;
    db.leftOut[leftOut->names[i]] = leftOut->values[i].count;
  }
  return Print(object, "print", db.print) && parts::NameMember(object, "path", db.path) &&
         CountMember(object, "signatures", db.signatures) && CountMember(object, "ep_only", db.epOnly) &&
         CountMember(object, "anywhere", db.anywhere) && Real(object, "seconds", db.seconds);
}

// The index is read into 64 bits first and refused above UINT32_MAX, so 4294967296 fails instead
// of wrapping to 0 in the 32-bit entry.
bool ReadTally(const JsonValue& object, SigTally& out) {
  uint64_t entry = 0;
  if (object.kind != JsonValue::Kind::Object || !CountMember(object, "index", entry) || entry > UINT32_MAX) return false;
  out.entry = static_cast<uint32_t>(entry);
  return parts::NameMember(object, "name", out.name) && CountMember(object, "scanned", out.scanned) &&
         CountMember(object, "clean", out.clean);
}

}  // namespace

// Empty for a non-object line or one without a text "type", so such a line matches no known type.
std::string LineType(const JsonValue& line) {
  std::string type;
  if (line.kind == JsonValue::Kind::Object) TextMember(line, "type", type);
  return type;
}

bool ReadPartHeader(const JsonValue& line, PartHeader& out, std::string& error) {
  const std::string type = LineType(line);
  uint64_t version = 0;
  // Both header kinds need a version count before anything else is read.
  if ((type != "part" && type != "list") || !CountMember(line, "version", version)) {
    error = "it does not start as a part of a scan ('quillo scan --format jsonl') or a listing ('quillo scan list')";
    return false;
  }
  // Any other version is refused and named in the message, for example "another version (3)".
  if (version != PartFormatVersion) {
    error = "it is of another version (" + std::to_string(version) + ") of this quillo's";
    return false;
  }
  out.listing = type == "list";
  // Members shared by listings and parts; a listing stops after these, with no database and no
  // range.
  bool ok = Print(line, "list", out.list) && CountMember(line, "listed", out.listed) &&
            BoolMember(line, "clean_given", out.cleanGiven) && BoolMember(line, "roots_readable", out.rootsReadable);
  if (!out.listing) {
    const JsonValue* db = line.Find("database");
    ok = ok && db && ReadDatabase(*db, out.db);
    // Whether "slice" is present decides the mode. A slice needs first <= end <= listed, so [10,
    // 20] in a list of 20 passes and [10, 21] fails. A shard needs index < count, so [2, 2] fails.
    out.sliced = line.Find("slice") != nullptr;
    ok = ok && (out.sliced ? Pair(line, "slice", out.first, out.end) && out.first <= out.end && out.end <= out.listed
                           : Pair(line, "shard", out.shard.index, out.shard.count) && out.shard.index < out.shard.count);
  }
  if (!ok) error = "its first line is malformed";
  return ok;
}

bool ReadPartSummary(const JsonValue& line, PartSummary& out, std::string& error) {
  ScanTotals& t = out.totals;
  bool ok = CountMember(line, "files", t.files) && CountMember(line, "pe", t.pe) && CountMember(line, "not_pe", t.notPe) &&
            CountMember(line, "problems", t.problems) && CountMember(line, "bytes", t.bytes) &&
            CountMember(line, "matches", t.matches) && CountMember(line, "scanned_read", t.scannedRead) &&
            CountMember(line, "clean_pe", t.cleanPe) && Real(line, "seconds", out.seconds);
  const JsonValue* sigs = line.Find("signatures");
  // A missing or non-array member fails, and the ok guard in the loop keeps a null sigs from being
  // dereferenced.
  ok = ok && sigs && sigs->kind == JsonValue::Kind::Array;
  for (size_t i = 0; ok && i < sigs->items.size(); ++i) {
    out.matched.emplace_back();
    ok = ReadTally(sigs->items[i], out.matched.back());
  }
  if (!ok) error = "its summary line is malformed";
  return ok;
}

}  // namespace quillo::cli
