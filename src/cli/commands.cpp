/*
 * Gathers the rows of the seven areas once, on first use, into one static table in --help order.
 * Lookups scan it by word, and a row's needsCamera test, when set, overrides its offline flag.
 */
#include "cli/commands.h"

namespace z3u70::cli {

const std::vector<Command>& commands() {
  static const std::vector<Command> all = [] {
    std::vector<Command> rows;
    for (auto part : {controlCommands, serviceCommands, transferCommands, aflogCommands, defectCommands,
                      describeCommands, scanCommands})
      for (auto& c : part()) rows.push_back(std::move(c));
    return rows;
  }();
  return all;
}

const Command* findCommand(const std::string& word) {
  for (const auto& c : commands())
    if (word == c.word) return &c;
  return nullptr;
}

bool stepNeedsCamera(const Step& s) {
  return s.command->needsCamera ? s.command->needsCamera(s) : !s.command->offline;
}

}  // namespace z3u70::cli
