// Running the companion as a user runs it, for the command tests: arguments
// quoted for the shell, standard output and error caught in files.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "database_test_support.h"

namespace quillo::clitest {

struct CliRun {
  int status = -1;
  std::string out;
  std::string err;
};

// The bytes in lowercase hex, as the "_hex" members of JSON output hold them.
inline std::string HexOf(const std::string& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char b : bytes) out += std::string{digits[b >> 4], digits[b & 15]};
  return out;
}

inline std::string ShellQuoted(const std::string& arg) {
  std::string q = "'";
  for (char c : arg) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// quillo with `args`; its output goes through files in `folder`. `prefix`
// goes before the command (such as one that runs it as another user).
inline CliRun RunQuillo(const std::vector<std::string>& args, const dbtest::TempFolder& folder,
                        const std::string& prefix = "") {
  std::string command = prefix + ShellQuoted(QUILLO_CLI);
  for (const std::string& a : args) command += " " + ShellQuoted(a);
  const std::string out = folder.File("stdout"), err = folder.File("stderr");
  command += " >" + ShellQuoted(out) + " 2>" + ShellQuoted(err);
  CliRun run;
  const int raw = std::system(command.c_str());
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  run.out = dbtest::ReadBytes(out);
  run.err = dbtest::ReadBytes(err);
  return run;
}

}  // namespace quillo::clitest
