// Small helpers for the commands' argument lists.
#pragma once

#include <string>

#include "commands.h"

namespace quillo::cli {

// When args[i] is the option `name`, given as "NAME VALUE" or "NAME=VALUE":
// true with `value` set, and `i` moved past a separate value. False when
// args[i] is another argument or the option lacks its value.
bool OptionValue(const Args& args, size_t& i, const std::string& name, std::string& value);

// The value of a --threads option: a number from 1 to 256. False with
// `error` set otherwise, `threads` untouched.
bool ThreadCountValue(const std::string& value, unsigned& threads, std::string& error);

// "--help" or "-h".
bool IsHelp(const std::string& arg);
// Starts with "-" and is more than "-".
bool LooksLikeOption(const std::string& arg);

}  // namespace quillo::cli
