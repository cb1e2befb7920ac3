// quillo: the command-line companion of the signature editor, for batch work
// on signature databases.
#include <cstdio>
#include <cstring>

#include "commands.h"
#include "db_files.h"
#include "support/version.h"
#include "text_escape.h"

using namespace quillo;

namespace {

void PrintUsage(FILE* to) {
  std::fprintf(to, "%s - command-line companion of the signature editor\n\n", DisplayName().c_str());
  std::fprintf(to, "usage: quillo COMMAND [ARGS...]\n       quillo --help | --version\n\ncommands:\n");
  for (const auto& c : cli::Commands()) std::fprintf(to, "  %-10s %s\n", c.name, c.summary);
  std::fprintf(to, "\n'quillo COMMAND --help' explains a command's options.\n\n%s", cli::EscapingHelp);
}

}  // namespace

int main(int argc, char** argv) {
  // With no command, usage goes to standard error with exit code 2; an explicit --help or -h
  // prints it to standard output with exit code 0.
  if (argc < 2 || !std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h")) {
    PrintUsage(argc < 2 ? stderr : stdout);
    return argc < 2 ? 2 : 0;
  }
  if (!std::strcmp(argv[1], "--version")) {
      std::printf("%s\n", DisplayName().c_str());
    return 0;
  }
  // Commands are matched by exact name. The first match runs with the arguments after its name,
  // and RunningCommand is set before it runs.
  for (const auto& c : cli::Commands()) {
    if (std::strcmp(argv[1], c.name) != 0) continue;
    cli::RunningCommand = c.name;
    return c.run(cli::Args(argv + 2, argv + argc));
  }
  // The unknown name is escaped before printing because it comes straight from the command line;
  // the exit code is 2, as for a missing command.
  std::fprintf(stderr, "quillo: unknown command '%s' (try 'quillo --help')\n", cli::Escaped(argv[1]).c_str());
  return 2;
}
