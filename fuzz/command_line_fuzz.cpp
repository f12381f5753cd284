// Any words as z3u70's command line (NUL between words): they are taken or
// refused with a usage error before anything touches a port, and every value
// a step would give a control is read or refused the same way.
#include <cstddef>
#include <cstdint>
#include <string>

#include "cli/command_line.h"
#include "cli/commands.h"
#include "cli/control_text.h"
#include "fuzz_input.h"
#include "fuzz_window.h"

using namespace z3u70;
using z3u70::fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  const auto words = in.texts();
  cli::Invocation inv;
  try {
    inv = cli::parseCommandLine(words);
  } catch (const cli::UsageError& e) {
    check(*e.what() != 0, "a refusal says why");
    return 0;
  }
  check(inv.options.timeoutMs > 0, "a wait has a length");
  if (inv.options.help) return 0;
  if (inv.options.report)
    check(inv.steps.size() == 1 && inv.steps[0].command->reported &&
              inv.steps[0].command->reported(inv.steps[0]),
          "a station record is kept of one command it knows");

  // The checks each step makes against the controls before the port opens,
  // on a window that was never started.
  fuzz::FuzzWindow f(fuzz::FuzzWindow::Camera::InHand);
  for (const auto& s : inv.steps) {
    check(s.command != nullptr, "every step has its command");
    try {
      if (s.command->check) s.command->check(f.w(), s);
    } catch (const cli::UsageError& e) {
      check(*e.what() != 0, "a refusal says why");
      continue;
    }
    if (std::string(s.command->word) != "set") continue;
    for (const auto& a : s.args) {
      const auto eq = a.find('=');
      const Control* c = f.w().controls.find(a.substr(0, eq));
      if (!c || eq == std::string::npos) continue;
      const cli::SetPlan plan = cli::planSet(*c, a.substr(eq + 1));
      check(plan.action.has_value() != !plan.error.empty(),
            "a value is either taken or refused with a reason");
    }
  }
  return 0;
}
