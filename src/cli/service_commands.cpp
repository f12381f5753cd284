// The commands of the service pages, behind --service. Each works the
// "Debug" page's own controls as the adjuster would (selects a register,
// types an address, presses "Write"), waits for the camera, and prints what
// the page shows, in the page's hex forms.
#include <algorithm>

#include "app/main_window.h"
#include "cli/commands.h"
#include "link/codec.h"
#include "link/hex.h"

namespace z3u70::cli {

namespace {

// The DSP registers run from 00 to F6, inclusive.
constexpr long kLastRegister = 0xF6;
// EEPROM addresses run from 000 to 3FF, so a read of COUNT words from ADDR may go up to 400 - ADDR
// words.
constexpr long kEepromWords = 0x400;
// RAM is reachable from EE00 up to, but not including, 10000.
constexpr long kRamFirst = 0xEE00;
constexpr long kRamEnd = 0x10000;
constexpr long kLongestDump = 0xFF;  // RamCount holds two hex digits

// Joins words with single blanks; an empty list gives "".
std::string joined(const std::vector<std::string>& words) {
  std::string text;
  for (const auto& w : words) text += (text.empty() ? "" : " ") + w;
  return text;
}

// ---- arguments -------------------------------------------------------------------

// A hexadecimal number as a script writes it: 151 or 0x151.
long hexArg(const std::string& text, long max, const std::string& what, const Step& s, long min = 0) {
  // Only a 0x prefix with digits after it is stripped, so "0x151" and "151" parse alike. An empty
  // string or one with more than 8 digits becomes -1, which is below any min, so it is rejected
  // with a message that names the allowed range.
  std::string digits = text;
  if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X'))
    digits = digits.substr(2);
  const long v = digits.empty() || digits.size() > 8 ? -1 : hex_value(digits);
  if (v < min || v > max)
    throw UsageError(std::string(s.command->word) + ": " + what + " is a hexadecimal number " +
                     (min > 0 ? "from " + hex_word(static_cast<unsigned>(min)) + " " : std::string()) +
                     "up to " + hex_word(static_cast<unsigned>(max)) + ", not '" + text + "'");
  return v;
}

// Splits at the first '='. A missing '=' or an empty side is a usage error, and "1A=FF" gives
// {"1A", "FF"}.
std::pair<std::string, std::string> assignment(const std::string& arg, const Step& s) {
  const auto eq = arg.find('=');
  if (eq == std::string::npos || eq == 0 || eq + 1 == arg.size())
    throw UsageError(std::string(s.command->word) + " write takes ADDRESS=VALUE, not '" + arg + "'");
  return {arg.substr(0, eq), arg.substr(eq + 1)};
}

// The sub-word (read, write, dump) and the number of arguments it takes.
const std::string& subWord(const Step& s,
                           const std::vector<std::pair<std::string, std::pair<int, int>>>& words,
                           const std::string& onlyWith, const char* flag) {
  // n counts the arguments after the sub-word, so "eeprom read 10 5" has n=2, which is within
  // read's {1, 2}. A flag given with any sub-word other than onlyWith is refused, and a null flag
  // skips that check. An unknown sub-word gets the synopsis.
  const std::string& w = s.args[0];
  for (const auto& [word, counts] : words) {
    if (w != word) continue;
    const int n = static_cast<int>(s.args.size()) - 1;
    if (n < counts.first || n > counts.second) throw UsageError(std::string("usage: ") + s.command->synopsis);
    if (flag && s.has(flag) && w != onlyWith)
      throw UsageError(std::string(flag) + " goes with " + s.command->word + " " + onlyWith);
    return w;
  }
  throw UsageError(std::string("usage: ") + s.command->synopsis);
}

// ---- acting on the page ------------------------------------------------------------

// Types into an edit as the adjuster does over what it holds: the old text
// goes, the new one comes in, and the edit acts on it when it is whole.
int typeInto(Context& x, Control& edit, const std::string& text) {
  // Clearing first makes the edit see a change even when it already holds the same text; settle
  // then waits for whatever the new text sent.
  if (int e = x.usable(edit)) return e;
  x.act([&] {
    edit.userSetText("");
    edit.userSetText(text);
  });
  return x.settle();
}

int setChecked(Context& x, Control& box, bool on) {
  if (int e = x.usable(box)) return e;
  // Checking a box sends nothing by itself, so there is no settle here.
  x.act([&] { box.userSetChecked(on); });
  return kExitOk;
}

// The command just settled was answered; `what` names it for the failure.
int answered(Context& x, int repliesBefore, const std::string& what) {
  // Any reply counted after repliesBefore is enough; none means the page's command never got
  // through.
  if (x.replies() > repliesBefore) return kExitOk;
  return x.fail(kExitUsage, "the \"Debug\" page sent no " + what + " (is the link free?)");
}

// A run that ended without its result: the page has said where it stopped.
int runFailed(Context& x, int code) {
  const std::string& said = x.window()["StatusBar1"].panelText(StatusNote::kPanel);
  // The status note becomes the message only when it tells where the run stopped; otherwise the
  // code goes back with no message of its own.
  return said.find("stopped") == std::string::npos ? code : x.fail(code, said);
}

// Removes trailing blanks only.
std::string trimmed(std::string line) {
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

// ---- dsp ---------------------------------------------------------------------------

void checkDsp(const TFZ3K7&, const Step& s) {
  // Runs before the camera is reached: both sub-words take exactly one argument, and --no-eeprom
  // is allowed only with write.
  const std::string& w = subWord(s, {{"read", {1, 1}}, {"write", {1, 1}}}, "write", "--no-eeprom");
  if (w == "read") {
    hexArg(s.args[1], kLastRegister, "REG", s);
  } else {
    const auto [reg, value] = assignment(s.args[1], s);
    hexArg(reg, kLastRegister, "REG", s);
    hexArg(value, 0xFFFF, "VALUE", s);
  }
}

// Selects the register in DspAdr, which reads it into DspData.
int selectRegister(Context& x, int reg) {
  Control& adr = x.window()["DspAdr"];
  if (int e = x.showPageOf(adr)) return e;
  if (int e = x.usable(adr)) return e;
  // Selecting the register already shown would send no read, so a neighbour is selected first:
  // register 0 goes by way of 1, and register 1A goes by way of 19.
  if (adr.itemIndex() == reg) {
    // Choosing the register shown changes nothing: another one first.
    x.act([&] { adr.userSelect(reg == 0 ? 1 : reg - 1); });
    if (int e = x.settle()) return e;
  }
  // The count is taken after the detour, so only the read of reg itself satisfies answered.
  const int before = x.replies();
  x.act([&] { adr.userSelect(reg); });
  if (int e = x.settle()) return e;
  return answered(x, before, "register read");
}

int dsp(Context& x, const Step& s) {
  TFZ3K7& w = x.window();
  const bool write = s.args[0] == "write";
  const auto [regText, valueText] =
      write ? assignment(s.args[1], s) : std::make_pair(s.args[1], std::string());
  const int reg = static_cast<int>(hexArg(regText, kLastRegister, "REG", s));
  if (int e = selectRegister(x, reg)) return e;
  if (write) {
    // The box is set on every write, so a write without --no-eeprom clears any check a previous
    // step left.
    if (int e = setChecked(x, w["NoWrite"], s.has("--no-eeprom"))) return e;
    const int before = x.replies();
    if (int e =
            typeInto(x, w["DspData"], hex_word(static_cast<unsigned>(hexArg(valueText, 0xFFFF, "VALUE", s)))))
      return e;
    if (int e = answered(x, before, "register write")) return e;
  }
  // The printed value is what DspData holds after the read or write, keyed by the register in two
  // hex digits.
  x.result(hex_byte(static_cast<unsigned>(reg)), w["DspData"].text(), w["DspData"].text());
  return kExitOk;
}

// ---- eeprom ------------------------------------------------------------------------

void checkEeprom(const TFZ3K7&, const Step& s) {
  const std::string& w = subWord(s, {{"read", {1, 2}}, {"write", {1, 1}}}, "write", "--ram");
  if (w == "read") {
    const long a = hexArg(s.args[1], kEepromWords - 1, "ADDR", s);
    // COUNT may run to the last word: with ADDR 3FE, COUNT may be 1 or 2.
    if (s.args.size() > 2) hexArg(s.args[2], kEepromWords - a, "COUNT (to the last word, 03FF)", s, 1);
  } else {
    const auto [a, v] = assignment(s.args[1], s);
    hexArg(a, kEepromWords - 1, "ADDR", s);
    hexArg(v, 0xFFFF, "VALUE", s);
  }
}

void printEepromWord(Context& x, long a) {
  const std::string& data = x.window()["Eepdata"].text();
  x.result(hex_word(static_cast<unsigned>(a)), data, data);
}

int eeprom(Context& x, const Step& s) {
  TFZ3K7& w = x.window();
  Control& address = w["eepadr"];
  if (int e = x.showPageOf(address)) return e;
  if (s.args[0] == "write") {
    const auto [aText, vText] = assignment(s.args[1], s);
    const long a = hexArg(aText, kEepromWords - 1, "ADDR", s);
    // The address goes in first, then the EEP_RAM choice, and last the value, whose typing is what
    // sends the write counted by answered.
    if (int e = typeInto(x, address, hex_word(static_cast<unsigned>(a)))) return e;
    if (int e = setChecked(x, w["EEP_RAM"], s.has("--ram"))) return e;
    const int before = x.replies();
    if (int e = typeInto(x, w["Eepdata"], hex_word(static_cast<unsigned>(hexArg(vText, 0xFFFF, "VALUE", s)))))
      return e;
    if (int e = answered(x, before, "EEPROM write")) return e;
    x.result(hex_word(static_cast<unsigned>(a)), w["Eepdata"].text(), w["Eepdata"].text());
    return kExitOk;
  }
  const long first = hexArg(s.args[1], kEepromWords - 1, "ADDR", s);
  // COUNT defaults to one word.
  const long count = s.args.size() > 2 ? hexArg(s.args[2], kEepromWords - first, "COUNT", s, 1) : 1;
  // The first address typed, the following ones stepped with the arrow.
  int before = x.replies();
  if (int e = typeInto(x, address, hex_word(static_cast<unsigned>(first)))) return e;
  // From ADDR 3FE with COUNT 2, 3FE is read by typing and 3FF by one press of the spin arrow. Each
  // word needs its own reply, and the address printed is the loop's counter, not read back from
  // the edit.
  for (long a = first; a < first + count; ++a) {
    if (a > first) {
      Control& up = w["CSpinButton6"];
      if (int e = x.usable(up)) return e;
      before = x.replies();
      x.act([&] { up.userStep(1); });
      if (int e = x.settle()) return e;
    }
    if (int e = answered(x, before, "EEPROM read")) return e;
    printEepromWord(x, a);
  }
  return kExitOk;
}

// ---- ram ---------------------------------------------------------------------------

void checkRam(const TFZ3K7&, const Step& s) {
  // A dump takes ADDR and COUNT; a write takes ADDR=BYTE; neither takes a flag.
  const std::string& w = subWord(s, {{"dump", {2, 2}}, {"write", {1, 1}}}, "", nullptr);
  if (w == "dump") {
    // The dump starts on a 16-byte line, so EE37 becomes EE30; an address below EE00 is refused
    // after that rounding.
    const long a = hexArg(s.args[1], kRamEnd - 1, "ADDR", s) & 0xFFF0;
    if (a < kRamFirst) throw UsageError("ram: the dump starts at EE00..FFF0, not '" + s.args[1] + "'");
    // The dump may not pass FFFF: from FFF0, COUNT may be 1 to 10 (16 bytes), and elsewhere up to
    // FF.
    hexArg(s.args[2], std::min(kLongestDump, kRamEnd - a), "COUNT", s, 1);
  } else {
    const auto [a, v] = assignment(s.args[1], s);
    if (hexArg(a, kRamEnd - 1, "ADDR", s) < kRamFirst)
      throw UsageError("ram: a RAM write goes to EE00..FFFF, not '" + a + "'");
    hexArg(v, 0xFF, "BYTE", s);
  }
}

// A run that RamRepeat would start again never ends: it is not started.
int noRepeat(Context& x) {
  return setChecked(x, x.window()["RamRepeat"], false);
}

int ramDump(Context& x, const Step& s) {
  TFZ3K7& w = x.window();
  Control& adr = w["ramAdr"];
  const long a = hexArg(s.args[1], kRamEnd - 1, "ADDR", s);
  const long count = hexArg(s.args[2], kLongestDump, "COUNT", s, 1);
  if (int e = x.showPageOf(adr)) return e;
  if (int e = noRepeat(x)) return e;
  if (int e = x.usable(adr)) return e;
  // The count first, while the address is incomplete, so that only the
  // address starts a dump.
  x.act([&] { adr.userSetText(""); });
  if (int e = typeInto(x, w["RamCount"], hex_byte(static_cast<unsigned>(count)))) return e;
  const int before = x.replies();
  // A dump that fails while the address is typed reports where the page says it stopped.
  if (int e = typeInto(x, adr, hex_word(static_cast<unsigned>(a)))) return runFailed(x, e);
  if (int e = answered(x, before, "RAM read")) return e;
  // A reply arrived but the page still runs the dump, so the camera left it unfinished.
  if (w.service.running() != ServicePage::Run::None) return runFailed(x, kExitNoAnswer);
  const auto addresses = w["RdAdr"].lines();
  const auto bytes = w["Memo1"].lines();
  Json json = Json::object();
  // Address lines and byte lines are paired only up to the shorter list; each line is printed as
  // "ADDR  BYTES" and also becomes a JSON entry keyed by its address.
  for (std::size_t i = 0; i < bytes.size() && i < addresses.size(); ++i) {
    x.print(addresses[i] + "  " + trimmed(bytes[i]));
    json[addresses[i]] = trimmed(bytes[i]);
  }
  x.json("ram", json);
  return kExitOk;
}

int ramWrite(Context& x, const Step& s) {
  TFZ3K7& w = x.window();
  const auto [aText, vText] = assignment(s.args[1], s);
  const auto a = static_cast<unsigned>(hexArg(aText, kRamEnd - 1, "ADDR", s));
  const auto v = static_cast<unsigned>(hexArg(vText, 0xFF, "BYTE", s));
  Control& adr = w["ramAdrwr"];
  if (int e = x.showPageOf(adr)) return e;
  // Both values are typed before the button is pressed, and only the press is expected to send the
  // write.
  if (int e = typeInto(x, adr, hex_word(a))) return e;
  if (int e = typeInto(x, w["ram_send_buff"], hex_byte(v))) return e;
  const int before = x.replies();
  if (int e = x.press(w["btn_ram_w"])) return e;
  if (int e = answered(x, before, "RAM write")) return e;
  // The result echoes the arguments as typed back in the page's form; nothing is read back from
  // the camera.
  x.result(hex_word(a), hex_byte(v), hex_byte(v));
  return kExitOk;
}

int ram(Context& x, const Step& s) {
  // Any sub-word other than "dump" is taken as write; checkRam has limited the sub-word to these
  // two.
  return s.args[0] == "dump" ? ramDump(x, s) : ramWrite(x, s);
}

// ---- area-sample, save ---------------------------------------------------------------

int areaSample(Context& x, const Step&) {
  TFZ3K7& w = x.window();
  Control& samp = w["samp"];
  if (int e = x.showPageOf(samp)) return e;
  // Repeat is cleared before pressing so that the read ends after one pass.
  if (int e = noRepeat(x)) return e;
  const int before = x.replies();
  if (int e = x.press(samp)) return runFailed(x, e);
  if (int e = answered(x, before, "area read")) return e;
  if (w.service.running() != ServicePage::Run::None) return runFailed(x, kExitNoAnswer);
  Json json = Json::array();
  for (const auto& line : w["Memo1"].lines()) {
    x.print(trimmed(line));
    // Each value is 4 characters followed by a separator, so the fields start every 5 characters:
    // "0123 0456 " gives "0123" and "0456", and a trailing piece shorter than 4 characters is
    // dropped.
    for (std::size_t i = 0; i + 4 <= line.size(); i += 5) json.push_back(line.substr(i, 4));
  }
  x.json("areas", json);
  return kExitOk;
}

int save(Context& x, const Step&) {
  Control& button = x.window()["sw_save"];
  if (int e = x.showPageOf(button)) return e;
  const int before = x.replies();
  if (int e = x.press(button)) return e;
  // A save prints nothing; it succeeds once any reply has come back.
  return answered(x, before, "save command");
}

// ---- send ----------------------------------------------------------------------------

// The raw command text may hold hex digits and blanks only, and at most
// the 15 bytes the frame has room for (P0..P13 and the ID).
void checkRawCommand(const TFZ3K7&, const Step& s) {
  // Blanks between words come from joined, so "01 2" and "012" are checked alike.
  const std::string text = joined(s.args);
  // Starting at 2 makes (n - 1) / 2 round up: "012" gives n=5, so 2 bytes.
  std::size_t n = 2;  // the nibble counter of the raw command rule
  for (char ch : text) {
    // Tracing "1 2": the '1' makes n 3, the blank makes it 4 and closes the lone digit as a byte,
    // and the '2' makes it 5, so the command has 2 bytes. A second blank adds nothing, because n
    // is then even.
    if (hex_digit(ch) >= 0)
      ++n;
    else if (ch == ' ' || ch == '\t')
      n += n % 2;  // a lone digit closes its byte
    else
      throw UsageError("send: '" + text + "' is not a command in hexadecimal digits");
  }
  const std::size_t bytes = (n - 1) / 2;
  // Blanks alone leave n at 2, so the command has 0 bytes and is refused.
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
  // The whole text is set at once with no settle; only the press below sends it.
  x.act([&] { buffer.userSetText(hex); });
  const int before = x.replies();
  Link& link = x.window().link;
  if (int e = x.press(x.window()["RamSend"])) return e;
  // A command whose answer is optional (the reset) is waited for as long
  // as the link takes its answer.
  if (int e = x.waitFor([&link] { return link.quiet(); })) return e;
  // With no reply, the payload is copied from the frame sent, skipping its first byte, and its
  // kind decides whether silence is allowed: an optional answer ends well with a null reply, and
  // any other command fails with no answer.
  if (x.replies() == before) {
    proto::PayloadBytes sent{};
    std::copy_n(link.CommandFrame().begin() + 1, sent.size(), sent.begin());
    if (!waitRule(commandKind(sent)).optionalAnswer)
      return x.fail(kExitNoAnswer, "no reply to the raw command");
    x.print("no reply (the camera need not answer it)");
    x.json("reply", nullptr);
    return kExitOk;
  }
  std::string reply;
  // Every reply byte is printed, space-separated, in two hex digits, from the link's copy of the
  // last reply.
  for (std::size_t i = 0; i < kReplyBodySize; ++i)
    reply += (i ? " " : "") + hex_byte(x.window().link.R(static_cast<int>(i)));
  x.print(reply);
  x.json("reply", reply);
  return kExitOk;
}

}  // namespace

// minArgs and maxArgs count the sub-word too, so "eeprom read ADDR COUNT" is 3 arguments. Each
// check runs on every step before the camera is reached, and area-sample and save have none, as
// they take no arguments.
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
      {.word = "dsp",
       .synopsis = "dsp read REG | dsp write REG=VALUE [--no-eeprom]",
       .summary = "read or write DSP register REG (00..F6) through the\n"
                  "\"Debug\" page; a write also stores the value in EEPROM\n"
                  "unless --no-eeprom; prints REG=VALUE",
       .minArgs = 2,
       .maxArgs = 2,
       .flags = {"--no-eeprom"},
       .service = true,
       .check = checkDsp,
       .run = dsp},
      {.word = "eeprom",
       .synopsis = "eeprom read ADDR [COUNT] | eeprom write ADDR=VALUE [--ram]",
       .summary = "read COUNT (default 1) EEPROM words from ADDR (000..3FF),\n"
                  "or write one (--ram: its RAM copy too); prints ADDR=VALUE",
       .minArgs = 2,
       .maxArgs = 3,
       .flags = {"--ram"},
       .service = true,
       .check = checkEeprom,
       .run = eeprom},
      {.word = "ram",
       .synopsis = "ram dump ADDR COUNT | ram write ADDR=BYTE",
       .summary = "dump COUNT (1..FF) RAM bytes from ADDR (EE00..FFFF; the\n"
                  "dump starts where ADDR's line does, at xxx0), 16 a line\n"
                  "after the line's address; or write one byte",
       .minArgs = 2,
       .maxArgs = 3,
       .service = true,
       .check = checkRam,
       .run = ram},
      {.word = "area-sample",
       .synopsis = "area-sample",
       .summary = "read the 48 area samples; prints 6 lines of 8 values\n"
                  "(areas 0..7 on the first line)",
       .maxArgs = 0,
       .service = true,
       .run = areaSample},
      {.word = "save",
       .synopsis = "save",
       .summary = "the camera's running adjustment becomes its stored one\n"
                  "(\"Save\" of the \"Debug\" page)",
       .maxArgs = 0,
       .service = true,
       .run = save},
  };
}

}  // namespace z3u70::cli
