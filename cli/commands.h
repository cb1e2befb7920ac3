// The companion's commands: one function per command, each in its own file.
#pragma once

#include <string>
#include <vector>

namespace quillo::cli {

using Args = std::vector<std::string>;

struct Command {
  const char* name;
  const char* summary;  // one line for the usage text
  int (*run)(const Args& args);  // args after the command name; returns the exit status
};

int RunCheck(const Args& args);
int RunNormalize(const Args& args);
int RunMerge(const Args& args);
int RunEpSig(const Args& args);
int RunMatch(const Args& args);
int RunDisasm(const Args& args);
int RunLint(const Args& args);
int RunScan(const Args& args);
int RunYara(const Args& args);
int RunDiff(const Args& args);

// The table of commands (commands.cpp). Add a row for each new command.
const std::vector<Command>& Commands();

}  // namespace quillo::cli
