/*
 * Small parsers shared by the commands' argument loops: an option with its value in either form, a
 * checked thread count, and telling help and options apart.
 */
#include "option_args.h"

#include "support/text.h"

namespace quillo::cli {

bool OptionValue(const Args& args, size_t& i, const std::string& name, std::string& value) {
  const std::string& arg = args[i];
  if (arg == name) {
    if (i + 1 >= args.size()) return false;
    value = args[++i];
    return true;
  }
  // The match includes '=', so '--threads' never matches '--threadsx'. An empty value after '=' is
  // returned as it is.
  if (arg.rfind(name + "=", 0) == 0) {
    value = arg.substr(name.size() + 1);
    return true;
  }
  return false;
}

bool ThreadCountValue(const std::string& value, unsigned& threads, std::string& error) {
  // A value that does not parse falls back to -1 and fails the range check.
  const int64_t n = StrToInt64Or(value, -1);
  if (n < 1 || n > 256) {
    error = "--threads needs a number from 1 to 256, not '" + value + "'";
    return false;
  }
  threads = static_cast<unsigned>(n);
  return true;
}

bool IsHelp(const std::string& arg) { return arg == "--help" || arg == "-h"; }

// A lone "-" is not an option, so it passes as a plain argument.
bool LooksLikeOption(const std::string& arg) { return arg.size() > 1 && arg[0] == '-'; }

}  // namespace quillo::cli
