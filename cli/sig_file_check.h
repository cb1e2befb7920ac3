// What the companion makes sure of before the editor's reader reads a
// signature file, and what it tells of the text that reading passes over.
// That reader opens a pipe and waits, holds a line whole however long, ends
// the text at a 0x1A byte and takes a lone CR for no line end: the editor
// reads so, and the companion keeps its reading but never loses entries
// without a word.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quillo::cli {

// The longest line read, in bytes without CR bytes (the reader drops them).
// Signature lines of real databases are a few kilobytes at most; a line
// longer than 1 MiB means the file is no signature file.
constexpr uint64_t MaxSigFileLine = uint64_t{1} << 20;

// False with `error` set when `path` is missing or is no regular file (a
// folder, device, pipe or socket).
bool CheckRegularFile(const std::string& path, std::string& error);

// Reads the file at `path` once, in pieces. False with `error` set when it
// is no regular file, cannot be read, is a program file (MZ) or has a line
// longer than MaxSigFileLine. Otherwise true, with one sentence in `notes`
// for each part of the text that the reader does not read as written.
bool CheckSigFile(const std::string& path, std::vector<std::string>& notes, std::string& error);

}  // namespace quillo::cli
