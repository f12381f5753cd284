// The commands of the service pages, behind --service.
#include "app/main_window.h"
#include "cli/commands.h"
#include "link/codec.h"
#include "link/hex.h"

namespace z3u70::cli {

namespace {

std::string joined(const std::vector<std::string>& words) {
  std::string text;
  for (const auto& w : words) text += (text.empty() ? "" : " ") + w;
  return text;
}

// The raw command text may hold hex digits and blanks only, and at most
// the 15 bytes the frame has room for (P0..P13 and the ID).
void checkRawCommand(const TFZ3K7&, const Step& s) {
  const std::string text = joined(s.args);
  std::size_t n = 2;  // the nibble counter of the raw command rule
  for (char ch : text) {
    if (hex_digit(ch) >= 0)
      ++n;
    else if (ch == ' ' || ch == '\t')
      n += n % 2;  // a lone digit closes its byte
    else
      throw UsageError("send: '" + text + "' is not a command in hexadecimal digits");
  }
  const std::size_t bytes = (n - 1) / 2;
  if (bytes == 0) throw UsageError("send: no command given");
  if (bytes > 15)
    throw UsageError("send: a command has at most 15 bytes (P0..P13 and the ID), not " +
                     std::to_string(bytes));
}

// Types the command into the "Debug" page's SendBuffer, presses "Send" and
// prints the reply's bytes.
int sendRaw(Context& x, const Step& s) {
  Control& buffer = x.window()["SendBuffer"];
  if (int e = x.showPageOf(buffer)) return e;
  if (int e = x.usable(buffer)) return e;
  const std::string hex = joined(s.args);
  x.act([&] { buffer.userSetText(hex); });
  const int before = x.replies();
  if (int e = x.press(x.window()["RamSend"])) return e;
  if (x.replies() == before) return x.fail(kExitNoAnswer, "no reply to the raw command");
  std::string reply;
  for (std::size_t i = 0; i < kReplyBodySize; ++i)
    reply += (i ? " " : "") + hex_byte(x.window().link.R(static_cast<int>(i)));
  x.print(reply);
  x.json("reply", "\"" + reply + "\"");
  return kExitOk;
}

}  // namespace

std::vector<Command> serviceCommands() {
  return {
      {.word = "send",
       .synopsis = "send HEX",
       .summary = "send a raw command from the \"Debug\" page (hex digits,\n"
                  "blanks optional) and print the reply's bytes R0..R14",
       .minArgs = 1,
       .service = true,
       .check = checkRawCommand,
       .run = sendRaw},
  };
}

}  // namespace z3u70::cli
