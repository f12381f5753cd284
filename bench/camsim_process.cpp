/*
 * Starts z3u70-camsim as a child process, with the program as the first word of its command, and
 * keeps its first output line as the announcement. Also reads a wire log back into frame records.
 */
#include "camsim_process.h"

#include <chrono>
#include <fstream>

namespace z3u70::bench {

std::vector<std::string> CamsimProcess::commandOf(const std::string& program,
                                                  const std::vector<std::string>& args) {
  std::vector<std::string> all = {program};
  all.insert(all.end(), args.begin(), args.end());
  return all;
}

CamsimProcess::CamsimProcess(const std::string& program, const std::vector<std::string>& args)
    : child_(commandOf(program, args)) {
  // Waits up to 30 s for that line; if the child did not start, announced_ stays empty, so the
  // benches' check for a "pty " prefix fails.
  if (child_.started()) announced_ = child_.firstLine(std::chrono::seconds(30));
}

std::vector<WireRecord> readWireLog(const std::string& path) {
  std::vector<WireRecord> recs;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);)
    if (auto r = parseWireLine(line)) recs.push_back(*r);
  return recs;
}

}  // namespace z3u70::bench
