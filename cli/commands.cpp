#include "commands.h"

namespace quillo::cli {

const std::vector<Command>& Commands() {
  static const std::vector<Command> table = {
  };
  return table;
}

}  // namespace quillo::cli
