#pragma once
// The benchmarks' command lines, read as z3u70-camsim's is: --help and the
// options a benchmark declares, strictly (a number is all digits within its
// range, an unknown option is an error).
#include <cstdio>
#include <functional>
#include <optional>

#include "platform/qt/strict_command_line.h"

namespace z3u70::bench {

// Adds --help, parses argv and runs `take`, which reads the values. When
// the program is to end now, the exit code: 0 after the usage for --help, 2
// after the error and the usage on stderr.
inline std::optional<int> readOptions(StrictCommandLine& line, int argc, char** argv, const char* program,
                                      const char* usage, const std::function<void()>& take) {
  line.addSwitch({"help", "h"});
  try {
    line.parse(argumentsAfterProgram(argc, argv));
    take();
  } catch (const CommandLineError& e) {
    std::fprintf(stderr, "%s: %s\n%s", program, e.what(), usage);
    return 2;
  }
  if (line.isSet("help")) {
    std::printf("%s", usage);
    return 0;
  }
  return std::nullopt;
}

// The line speeds a benchmark may ask for.
inline constexpr long long kLowestBaud = 300, kHighestBaud = 4'000'000;

}  // namespace z3u70::bench
