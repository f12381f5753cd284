/*
 * Turns z3u70-camsim's command line into CamsimOptions and the camera's fault switches. One table
 * of fault kinds drives the usage text, the parsing of --fault and the list shown when a kind is
 * misspelt. parseCamsimArgs registers the options with StrictCommandLine, then hands each value to
 * its own parser (--tcp addresses, --ids lists, --fault forms), which throws CamsimUsageError on
 * bad input. armFaults then gives the parsed faults to a SimCamera.
 */
#include "sim/programs/camsim_options.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <iterator>
#include <string>
#include <vector>

#include "link/hex.h"
#include "platform/durations.h"
#include "platform/qt/strict_command_line.h"

namespace z3u70::sim {

namespace {

// Whether a fault kind takes milliseconds: KIND=MS.
enum class Ms { None, Needed, Optional };

// The fault kinds --fault takes, one line each as the usage text shows them.
struct FaultKind {
  const char* name;
  Fault fault;
  // None refuses =MS, Needed requires it and Optional allows it; kindAndAmount enforces this and
  // faultForm shows it.
  Ms ms;
  const char* help;
};

// clang-format off: one fault a line, as the usage text lists them
constexpr FaultKind kFaultKinds[] = {
    {"drop", Fault::Drop, Ms::None, "no answer"},
    {"bad-crc", Fault::BadCrc, Ms::None, "the answer's CRC spoiled"},
    {"no-etx", Fault::NoEtx, Ms::None, "the answer without its ETX"},
    {"noise", Fault::Noise, Ms::None, "line noise (bytes without STX) before the answer"},
    {"acknak", Fault::AckNak, Ms::None, "a lone ACK and a lone NAK before the answer"},
    {"split", Fault::Split, Ms::None, "the answer in two parts, 3 ms apart"},
    {"bad-status", Fault::BadStatus, Ms::None, "the answer with R0 = A1, a refusal"},
    {"delay", Fault::Delay, Ms::None, "the answer --delay MS late"},
    {"hangup", Fault::Hangup, Ms::None, "the program ends instead, as if the line were cut"},
    {"late", Fault::Late, Ms::Needed, "the answer MS late; the answers after it wait for it"},
    {"slow", Fault::Slow, Ms::Needed, "the answer MS after its own command came in"},
    {"twice", Fault::Twice, Ms::Optional, "the answer twice, the copy MS after it (0: right after)"},
    {"stray", Fault::Stray, Ms::None, "first an answer to 31 60 00 (31 0A 01 by a status one)"},
    {"stale", Fault::Stale, Ms::None, "first the previous answer again"},
    {"wrong", Fault::Wrong, Ms::None, "the answer stray sends, instead of the real one"},
};
// clang-format on
static_assert(std::size(kFaultKinds) == kFaultCount, "every fault has its line");

// As --fault writes it: late=MS, twice[=MS].
std::string faultForm(const FaultKind& k) {
  // Yields forms such as "drop", "late=MS" and "twice[=MS]", which the usage text and the
  // unknown-kind error both list.
  return std::string(k.name) + (k.ms == Ms::Needed ? "=MS" : k.ms == Ms::Optional ? "[=MS]" : "");
}

}  // namespace

const std::string& camsimUsage() {
  // Built on the first call and kept in a function-local static, so the loop over kFaultKinds runs
  // only once.
  static const std::string usage = [] {
    std::string u =
        "usage: z3u70-camsim (--pty | --tcp [HOST:]PORT) [options]\n"
        "  --pty               serve a new pseudo-terminal; prints \"pty PATH\"\n"
        "  --tcp [HOST:]PORT   listen on HOST: a numeric IPv4 address, an IPv6 address\n"
        "                      in brackets ([::1], [::] for all), or localhost\n"
        "                      (127.0.0.1, also without HOST); port 0 picks a free\n"
        "                      port; prints \"tcp ADDRESS:PORT\" as it listens. One\n"
        "                      client at a time: another is closed at once\n"
        "  --log FILE          wire log: one line per frame in and out\n"
        "  --baud N            pace the line at N baud (10 bits a byte; 0: no pacing)\n"
        "  --seed N            seed of the camera's state (default 1)\n"
        "  --pal, --lo-res     a PAL or a low-resolution camera\n"
        "  --ids ID,ID,...     several cameras on the line (1..255 each, no ID twice),\n"
        "                      each answering only frames with its own ID (1:N mode),\n"
        "                      titled \"Z3U70 SIM <ID>\" and seeded seed + ID - 1;\n"
        "                      without it one camera answers every ID (1:1 mode)\n"
        "  --eeprom FILE       load the EEPROM from an adjustment data file\n"
        "  --dump FILE         write the EEPROM to an adjustment data file at exit\n"
        "  --fault KIND[:N]    every N-th reply (default 1: every reply) gets the fault\n"
        "  --fault KIND@CMD[#N]  only the N-th answer (default 1) to a command whose\n"
        "                      payload begins with the hex bytes CMD (\"310C\": EEPROM\n"
        "                      reads, \"F1\": the reset), or to a block frame (\"block\")\n"
        "  --fault KIND@CMD:N  every N-th answer to CMD (\":1\": every answer to it)\n"
        "                      e.g. late=1500@210C:1 answers every EEPROM write\n"
        "                      1.5 s late, twice=300@310C#3 the third EEPROM read\n"
        "                      twice, the copy 300 ms after it\n"
        "  KIND, the fault the answer gets:\n";
    for (const auto& k : kFaultKinds) {
      const std::string form = "    " + faultForm(k);
      // Pads each form to column 22 so the help texts line up with the option descriptions above;
      // "    late=MS" is 11 characters, so 11 blanks follow.
      u += form + std::string(22 - form.size(), ' ') + k.help + "\n";
    }
    u += "  --delay MS          how late the delay fault makes a reply (default 500)\n"
         "  --restart MS        after a reset the camera hears nothing for MS while\n"
         "                      it restarts (default 0)\n";
    return u;
  }();
  return usage;
}

namespace {

// Upper bounds for --baud and for every millisecond value (--restart, --delay and KIND=MS).
constexpr long long kMaxBaud = 4'000'000;
constexpr long long kMaxDelayMs = durations::kSimMaxDelayMs;

long long number(const std::string& option, const std::string& text, long long min, long long max,
                 const char* what) {
  return wholeNumber(option, text, min, max, what);
}

// "1,5,9": each a communication ID, none twice.
std::vector<std::uint8_t> cameraIds(const std::string& text) {
  // Splits on commas; an empty piece ("1,,5", or a leading or trailing comma) is refused rather
  // than skipped, and each piece must lie in 1..255.
  std::vector<std::uint8_t> ids;
  std::size_t from = 0;
  while (true) {
    const std::size_t comma = text.find(',', from);
    const std::string one = text.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
    if (one.empty()) throw CamsimUsageError("--ids: an empty ID in '" + text + "' (IDs 1..255, as 1,5,9)");
    const auto id = static_cast<std::uint8_t>(number("--ids", one, 1, 255, "a camera ID"));
    if (std::find(ids.begin(), ids.end(), id) != ids.end())
      throw CamsimUsageError("--ids: ID " + one + " is given twice: two cameras cannot share an ID");
    ids.push_back(id);
    if (comma == std::string::npos) return ids;
    from = comma + 1;
  }
}

// Matches the name exactly against the table; an unknown name throws with every form listed, such
// as "drop, bad-crc, ..., late=MS, ...".
const FaultKind& faultKind(const std::string& name) {
  for (const auto& k : kFaultKinds)
    if (name == k.name) return k;
  std::string all;
  for (const auto& k : kFaultKinds) all += (all.empty() ? "" : ", ") + faultForm(k);
  throw CamsimUsageError("--fault: no fault kind '" + name + "' (" + all + ")");
}

// KIND, or KIND=MS for the kinds that take milliseconds: late and slow need
// them, twice may have them, the others take none.
void kindAndAmount(const std::string& text, FaultOption& f) {
  // Without '=' the whole text is the name, since substr up to npos takes everything.
  const auto eq = text.find('=');
  const std::string name = text.substr(0, eq);
  const FaultKind& kind = faultKind(name);
  f.fault = kind.fault;
  if (eq == std::string::npos) {
    if (kind.ms == Ms::Needed)
      throw CamsimUsageError("--fault " + name + " wants =MS, how many milliseconds (such as " + name +
                             "=1100)");
    return;
  }
  // For the current table this builds "late, slow and twice": ", " between names and " and "
  // before the last.
  if (kind.ms == Ms::None) {
    std::vector<std::string> takers;
    for (const auto& k : kFaultKinds)
      if (k.ms != Ms::None) takers.emplace_back(k.name);
    std::string list;
    for (std::size_t i = 0; i < takers.size(); ++i)
      list += std::string(i == 0 ? "" : i + 1 == takers.size() ? " and " : ", ") + takers[i];
    throw CamsimUsageError("--fault " + name + "=MS: only " + list + " take milliseconds" +
                           (f.fault == Fault::Delay ? " (--delay MS sets the delay fault's)" : ""));
  }
  // Reached only for Needed and Optional kinds; the amount must lie in 0..kMaxDelayMs.
  f.ms = static_cast<int>(
      number("--fault " + name + "=MS", text.substr(eq + 1), 0, kMaxDelayMs, "milliseconds"));
}

AnswerTo answerTo(const std::string& text) {
  // "block" matches block frames only, with an empty prefix; it is checked before the hex parse,
  // which would refuse it.
  if (text == "block") return {.prefix = {}, .block = true};
  AnswerTo to;
  // Odd-length text skips the loop and leaves the prefix empty, so the check below throws. So does
  // a pair that hex_pair rejects, which stops the loop early, or text longer than kPayloadSize
  // bytes. "310C" gives {0x31, 0x0C}, and 2 * 2 == 4 passes.
  const bool even = text.size() % 2 == 0;
  for (std::size_t i = 0; even && i < text.size() && to.prefix.size() < kPayloadSize; i += 2) {
    const int b = hex_pair(text[i], text[i + 1]);
    if (b < 0) break;
    to.prefix.push_back(static_cast<std::uint8_t>(b));
  }
  if (text.empty() || to.prefix.size() * 2 != text.size())
    throw CamsimUsageError(
        "--fault KIND@CMD: CMD is \"block\" or the first payload bytes in hex (1 to 14 "
        "bytes, such as 310C), not '" +
        text + "'");
  return to;
}

// Takes two shapes: KIND[=MS]@CMD[#N or :N] for answers to one command, and KIND[=MS][:N] for
// every N-th reply. "late=1500@210C:1" gives fault Late, ms 1500, prefix {0x21, 0x0C}, once false
// and n 1.
FaultOption faultOption(const std::string& text) {
  FaultOption f;
  const auto at = text.find('@');
  if (at != std::string::npos) {
    kindAndAmount(text.substr(0, at), f);
    const std::string what = text.substr(at + 1);
    // "#N": that answer, once (the first without it); ":N": every N-th.
    const auto mark = what.find_first_of("#:");
    f.to = answerTo(what.substr(0, mark));
    // With neither mark the switch is once and f.n keeps its default, the first answer by the
    // usage text.
    f.once = mark == std::string::npos || what[mark] == '#';
    if (mark == std::string::npos) return f;
    const std::string n = what.substr(mark + 1);
    f.n = static_cast<int>(f.once ? number("--fault KIND@CMD#N", n, 1, INT_MAX, "which answer")
                                  : number("--fault KIND@CMD:N", n, 1, INT_MAX, "every how many answers"));
    return f;
  }
  // Without '@' a colon is the only suffix: "drop:3" strikes every third reply, and no colon keeps
  // f.n's default.
  const auto colon = text.find(':');
  kindAndAmount(text.substr(0, colon), f);
  if (colon != std::string::npos)
    f.n = static_cast<int>(
        number("--fault KIND:N", text.substr(colon + 1), 1, INT_MAX, "every how many replies"));
  return f;
}

// Dotted decimal, four parts of 0..255 without leading zeros: "127.1" and
// "010.0.0.1" mean other addresses to other programs, so neither is taken.
bool ipv4Literal(const std::string& text) {
  int parts = 0;
  std::size_t i = 0;
  while (true) {
    const std::size_t start = i;
    int v = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9' && i - start < 3)
      v = v * 10 + (text[i++] - '0');
    const std::size_t digits = i - start;
    if (digits == 0 || v > 255 || (digits > 1 && text[start] == '0')) return false;
    // The fourth part must end the text, so a trailing dot or anything after it is refused.
    if (++parts == 4) return i == text.size();
    if (i >= text.size() || text[i] != '.') return false;
    ++i;
  }
}

// Groups of one to four hex digits between colons; the last may be an IPv4
// address, which counts as two. How many groups, or -1.
int ipv6Groups(const std::string& text, bool mayEndInIpv4) {
  // An empty side of "::" counts as zero groups, while a trailing or doubled colon gives an empty
  // field and -1.
  if (text.empty()) return 0;
  int groups = 0;
  std::size_t start = 0;
  while (true) {
    const std::size_t colon = text.find(':', start);
    const std::string field =
        text.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
    // Only the last field may be dotted, and only when the caller allows it; it adds two groups,
    // so six hex groups and one IPv4 address make eight.
    if (colon == std::string::npos && mayEndInIpv4 && field.find('.') != std::string::npos)
      return ipv4Literal(field) ? groups + 2 : -1;
    if (field.empty() || field.size() > 4) return -1;
    for (char ch : field)
      if (!std::isxdigit(static_cast<unsigned char>(ch))) return -1;
    ++groups;
    if (colon == std::string::npos) return groups;
    start = colon + 1;
  }
}

// The forms of RFC 4291: eight groups, or fewer around one "::". No zone
// ("%eth0"): an address to listen on is the machine's own.
bool ipv6Literal(const std::string& text) {
  // "::1" gives before = 0 and after = 1, a total of 1 <= 7. The total stays at most 7 because
  // "::" stands for at least one zero group. A second "::" is refused, and the left side may not
  // end in IPv4.
  const auto gap = text.find("::");
  if (gap == std::string::npos) return ipv6Groups(text, true) == 8;
  if (text.find("::", gap + 1) != std::string::npos) return false;
  const int before = ipv6Groups(text.substr(0, gap), false);
  const int after = ipv6Groups(text.substr(gap + 2), true);
  return before >= 0 && after >= 0 && before + after <= 7;
}

// HOST:PORT, [IPV6]:PORT or a PORT alone. The host is a numeric address,
// taken as written, or localhost; any other name is refused rather than
// looked up, so that the camera listens where the command line says.
void tcpAddress(const std::string& text, CamsimOptions& o) {
  const std::string forms =
      "give a numeric IPv4 address such as 127.0.0.1, an IPv6 address in brackets such as [::1], "
      "or localhost";
  std::string host, port;
  // In the bracketed form ']' must be followed by ':' and the port, and the host is kept without
  // its brackets.
  if (!text.empty() && text[0] == '[') {
    const auto close = text.find(']');
    if (close == std::string::npos || close + 1 >= text.size() || text[close + 1] != ':')
      throw CamsimUsageError("--tcp wants [IPV6]:PORT, not '" + text + "'");
    host = text.substr(1, close - 1);
    port = text.substr(close + 2);
    if (!ipv6Literal(host)) throw CamsimUsageError("--tcp: '[" + host + "]' holds no IPv6 address: " + forms);
  } else if (const auto colon = text.rfind(':'); colon == std::string::npos) {
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos)
      throw CamsimUsageError("--tcp wants HOST:PORT, not '" + text + "' (a port alone listens on 127.0.0.1)");
    host = "127.0.0.1";
    port = text;
  } else {
    // rfind splits at the last colon, so an unbracketed IPv6 address such as "::1:5000" leaves
    // colons in the host and is refused below with a hint to use brackets.
    host = text.substr(0, colon);
    port = text.substr(colon + 1);
    std::string lower;
    for (char ch : host) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    if (host.empty()) throw CamsimUsageError("--tcp wants HOST:PORT, not '" + text + "'");
    if (host.find(':') != std::string::npos)
      throw CamsimUsageError("--tcp: an IPv6 address is written in brackets, such as [::1]:5000, not '" +
                             text + "'");
    // Only localhost, in any case, is taken by name, as 127.0.0.1. Any other host with letters is
    // refused without a lookup, and digits and dots must form a strict IPv4 literal.
    const bool digitsAndDots = host.find_first_not_of("0123456789.") == std::string::npos;
    if (lower == "localhost")
      host = "127.0.0.1";
    else if (!digitsAndDots)
      throw CamsimUsageError("--tcp: the host name '" + host + "' is not looked up: " + forms);
    else if (!ipv4Literal(host))
      throw CamsimUsageError("--tcp: '" + host + "' is no IPv4 address: " + forms);
  }
  o.tcpHost = host;
  o.tcpPort = static_cast<int>(number("--tcp HOST:PORT", port, 0, 65535, "a port"));
}

}  // namespace

CamsimOptions parseCamsimArgs(const std::vector<std::string>& args) {
  // Switches take no value, and the ten value options take one each; --fault may repeat, since its
  // values are read below as a list.
  StrictCommandLine line;
  line.addSwitch({"pty"});
  line.addSwitch({"pal"});
  line.addSwitch({"lo-res"});
  line.addSwitch({"help", "h"});
  for (const char* name :
       {"tcp", "log", "baud", "seed", "eeprom", "dump", "restart", "delay", "fault", "ids"})
    line.addValue(name, "VALUE");
  line.parse(args);

  CamsimOptions o;
  o.pty = line.isSet("pty");
  const bool tcp = line.isSet("tcp");
  // --tcp is parsed only when present; the check that exactly one of --pty and --tcp is given
  // comes last.
  if (tcp) tcpAddress(line.value("tcp"), o);
  o.logFile = line.value("log");
  o.sim.baud = static_cast<int>(line.number("baud", 0, kMaxBaud, "a baud rate", o.sim.baud));
  o.sim.seed = static_cast<std::uint32_t>(line.number("seed", 0, UINT32_MAX, "a seed", o.sim.seed));
  if (line.isSet("pal")) o.sim.model.pal = true;
  if (line.isSet("lo-res")) o.sim.model.hiResolution = false;
  if (line.isSet("ids")) o.sim.ids = cameraIds(line.value("ids"));
  o.eepromFile = line.value("eeprom");
  o.dumpFile = line.value("dump");
  // With several cameras there is no single EEPROM to load or dump, so either file option is
  // refused; the message names --eeprom when both are given.
  if (o.sim.ids.size() > 1 && (!o.eepromFile.empty() || !o.dumpFile.empty()))
    throw CamsimUsageError(std::string(o.eepromFile.empty() ? "--dump" : "--eeprom") +
                           " is for one camera: give --ids one ID, or leave it out");
  o.sim.restartMs = static_cast<int>(line.number("restart", 0, kMaxDelayMs, "milliseconds", o.sim.restartMs));
  o.sim.delayMs = static_cast<int>(line.number("delay", 0, kMaxDelayMs, "milliseconds", o.sim.delayMs));
  for (const auto& f : line.values("fault")) o.faults.push_back(faultOption(f));
  o.help = line.isSet("help");
  // o.pty == tcp catches both and neither. --help skips this check, though the options parsed
  // before it are still checked.
  if (!o.help && o.pty == tcp) throw CamsimUsageError("give one of --pty and --tcp");
  return o;
}

// Maps each option onto one of SimCamera's three switch forms: every N-th reply, the N-th answer
// to CMD once, or every N-th answer to CMD.
void armFaults(SimCamera& camera, const std::vector<FaultOption>& faults) {
  for (const auto& f : faults) {
    if (!f.to)
      camera.every(f.fault, f.n, f.ms);
    else if (f.once)
      camera.once(f.fault, *f.to, f.n, f.ms);
    else
      camera.every(f.fault, *f.to, f.n, f.ms);
  }
}

}  // namespace z3u70::sim
