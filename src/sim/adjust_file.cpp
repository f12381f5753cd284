// The simulated camera's EEPROM to and from an adjustment data file, through
// the tool's own reader and writer of the format.
#include "transfer/adjust_file.h"

#include "sim/camera_state.h"

namespace z3u70::sim {

std::string CameraState::loadAdjustFile(const std::string& text) {
  const adjust::CheckedFile file = adjust::checkAdjustFile(text);
  if (!file.ok()) return "line " + std::to_string(file.problem->line) + ": " + file.problem->reason;
  for (auto a : file.order) eeprom[a] = *file.words[a];
  return {};
}

std::string CameraState::adjustFileText() const {
  return adjust::writeAdjustFile(eeprom);
}

}  // namespace z3u70::sim
