// z3u70-camsim's command line: what it takes, and that a number with
// anything but digits in it, or out of its range, is refused by name.
#include "sim/programs/camsim_options.h"

#include <gtest/gtest.h>

#include <optional>

namespace z3u70::sim {
namespace {

using Args = std::vector<std::string>;

// What the parser says as it refuses the arguments; "taken" if it takes them.
std::string refusal(const Args& args) {
  // Only CamsimUsageError is caught, so any other exception escapes and fails the test. An
  // accepted parse returns "taken", which no expected message equals, so a table row that should
  // be refused fails with a readable mismatch.
  try {
    parseCamsimArgs(args);
  } catch (const CamsimUsageError& e) {
    // Callers compare this text whole with EXPECT_EQ, so the message must match exactly, down to
    // its quotes and punctuation.
    return e.what();
  }
  return "taken";
}

// Every kind of option is given once, each with its value as a separate argument, and the fault
// forms cover every count, every command prefix and the block target.
TEST(CamsimOptions, ValuesAreTakenAsWritten) {
  // The four faults are: "drop:3", every third reply with no target; "delay@F1", the answers to
  // commands starting F1; "bad-crc@310C#500", the 500th answer to commands starting 31 0C; and
  // "split@block", aimed at block frames.
  const CamsimOptions o = parseCamsimArgs(
      {"--tcp",   "127.0.0.1:0", "--baud", "115200",   "--seed",   "4294967295", "--delay",
       "0",       "--fault",     "drop:3", "--fault",  "delay@F1", "--fault",    "bad-crc@310C#500",
       "--fault", "split@block", "--pal",  "--lo-res", "--eeprom", "a.dat",      "--dump",
       "b.dat"});
  // pty stays false because --tcp was given; the last refusal table shows that giving both is
  // refused.
  EXPECT_FALSE(o.pty);
  EXPECT_EQ(o.tcpHost, "127.0.0.1");
  // Port 0 is inside the accepted 0 to 65535 range and is kept as written.
  EXPECT_EQ(o.tcpPort, 0);
  EXPECT_EQ(o.sim.baud, 115200);
  // 4294967295 is the top of the seed range named in the refusal text (0 to 4294967295). The u
  // suffix makes it an unsigned comparison.
  EXPECT_EQ(o.sim.seed, 4294967295u);
  EXPECT_EQ(o.sim.delayMs, 0);
  EXPECT_TRUE(o.sim.model.pal);
  // --lo-res clears hiResolution; the next test shows it stays true when --lo-res is not given.
  EXPECT_FALSE(o.sim.model.hiResolution);
  EXPECT_EQ(o.eepromFile, "a.dat");
  EXPECT_EQ(o.dumpFile, "b.dat");
  ASSERT_EQ(o.faults.size(), 4u);
  EXPECT_EQ(o.faults[0].fault, Fault::Drop);
  EXPECT_EQ(o.faults[0].n, 3);
  // An empty `to` means the fault strikes every n-th reply rather than the answers to one command.
  EXPECT_FALSE(o.faults[0].to);
  EXPECT_EQ(o.faults[1].fault, Fault::Delay);
  // With no ":N" or "#N", n defaults to 1.
  EXPECT_EQ(o.faults[1].n, 1);
  ASSERT_TRUE(o.faults[1].to);
  // The text after '@' is read as hex digit pairs, one byte each, so "F1" gives the single byte
  // 0xF1.
  EXPECT_EQ(o.faults[1].to->prefix, std::vector<std::uint8_t>{0xF1});
  EXPECT_EQ(o.faults[2].n, 500);
  // "310C" splits into the two bytes 0x31 and 0x0C, and "#500" set n to 500.
  EXPECT_EQ(o.faults[2].to->prefix, (std::vector<std::uint8_t>{0x31, 0x0C}));
  // "@block" sets the block flag instead of giving a prefix.
  EXPECT_TRUE(o.faults[3].to->block);
  // Parsed alone, --help is accepted, while an empty argument list is refused with "give one of
  // --pty and --tcp", so --help is exempt from that rule.
  EXPECT_TRUE(parseCamsimArgs({"--pty"}).pty);
  EXPECT_TRUE(parseCamsimArgs({"--help"}).help);
}

TEST(CamsimOptions, FileNamesComeThroughByteForByteAndTheLastValueCounts) {
  // A name from a system of another encoding: not UTF-8, and kept whole.
  const std::string latin1 = "b\xe4r.dat";
  // Both "--opt value" and "--opt=value" are taken. --baud appears twice, 9600 then 19200, and
  // only the later one is kept.
  const CamsimOptions o = parseCamsimArgs(
      {"--pty", "--log", latin1, "--eeprom=" + latin1, "--baud", "9600", "--baud=19200", "--dump", "--pal"});
  // The non-UTF-8 name must survive unchanged in both the separate-argument and the "=" form.
  EXPECT_EQ(o.logFile, latin1);
  EXPECT_EQ(o.eepromFile, latin1);
  EXPECT_EQ(o.sim.baud, 19200);
  EXPECT_EQ(o.dumpFile, "--pal") << "a value is the next argument, whatever it looks like";
  // --pal was swallowed as --dump's file name and --lo-res was never given, so the model keeps its
  // default of high resolution.
  EXPECT_TRUE(o.sim.model.hiResolution);
}

TEST(CamsimOptions, WhatIsNoOptionOfItsOwnIsRefusedByName) {
  // Each row pairs an argument list with the exact refusal text expected for it.
  const struct {
    Args args;
    const char* says;
  } rows[] = {
      {{"--pty", "extra"}, "unknown option extra"},
      {{"--pty", "--"}, "unknown option --"},
      {{"--pty", "-speed"}, "unknown option -speed"},
      {{"--pty", "-x"}, "unknown option -x"},
      {{"--pty=yes"}, "--pty takes no value, not '--pty=yes'"},
      {{"--pty", "--delay"}, "--delay wants a value"},
  };
  // These rows are compared whole (EQ), unlike the later tables, which only look for a fragment of
  // the message.
  for (const auto& r : rows) {
    // Printing the argument vector tells which row failed.
    SCOPED_TRACE(::testing::PrintToString(r.args));
    EXPECT_EQ(refusal(r.args), r.says);
  }
}

// The fault grammar checked here is KIND[=MS][@CMD][#N | :N]. Here "#N" means only the N-th
// matching answer, ":N" means every N-th, and a bare "@CMD" means only the first.
TEST(CamsimOptions, AFaultStrikesEveryNthReplyOrTheAnswersToACommandWithItsOwnAmount) {
  using Prefix = std::vector<std::uint8_t>;
  // In each row, ms is the delay amount, to is the command prefix aimed at, once separates "#N"
  // from ":N", and n is the count.
  const struct {
    const char* text;
    Fault fault;
    int ms;
    std::optional<Prefix> to;  // none: every n-th reply
    // once is true for "#N" and for a bare "@CMD" (such as "stale@31", n 1), and false for ":N"
    // (such as "late=1500@210C:1").
    bool once;
    int n;
  } rows[] = {
      {"late=1100", Fault::Late, 1100, std::nullopt, false, 1},
      {"slow=3000:4", Fault::Slow, 3000, std::nullopt, false, 4},
      {"late=1500@210C", Fault::Late, 1500, Prefix{0x21, 0x0C}, true, 1},
      {"late=0@210C#3", Fault::Late, 0, Prefix{0x21, 0x0C}, true, 3},
      {"late=1500@210C:1", Fault::Late, 1500, Prefix{0x21, 0x0C}, false, 1},
      {"twice@3160:2", Fault::Twice, 0, Prefix{0x31, 0x60}, false, 2},
      {"twice", Fault::Twice, 0, std::nullopt, false, 1},
      {"twice=0", Fault::Twice, 0, std::nullopt, false, 1},
      {"twice=300", Fault::Twice, 300, std::nullopt, false, 1},
      {"twice=300:4", Fault::Twice, 300, std::nullopt, false, 4},
      {"twice=300@310C:1", Fault::Twice, 300, Prefix{0x31, 0x0C}, false, 1},
      {"twice=300@310C#1024", Fault::Twice, 300, Prefix{0x31, 0x0C}, true, 1024},
      {"stray:7", Fault::Stray, 0, std::nullopt, false, 7},
      {"stale@31", Fault::Stale, 0, Prefix{0x31}, true, 1},
      {"wrong@F1#2", Fault::Wrong, 0, Prefix{0xF1}, true, 2},
      {"drop@310C:5", Fault::Drop, 0, Prefix{0x31, 0x0C}, false, 5},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.text);
    // --pty is added only because one of --pty or --tcp is required.
    const CamsimOptions o = parseCamsimArgs({"--pty", "--fault", r.text});
    ASSERT_EQ(o.faults.size(), 1u);
    const FaultOption& f = o.faults[0];
    EXPECT_EQ(f.fault, r.fault);
    EXPECT_EQ(f.ms, r.ms);
    EXPECT_EQ(f.n, r.n);
    // ASSERT stops this row before `to` is dereferenced when the presence differs.
    ASSERT_EQ(f.to.has_value(), r.to.has_value());
    // once is checked only for targeted rows; for untargeted faults the row's value is not
    // compared.
    if (!r.to) continue;
    EXPECT_EQ(f.to->prefix, *r.to);
    EXPECT_EQ(f.once, r.once);
  }
  // Each fault keeps its own amount.
  const CamsimOptions o = parseCamsimArgs({"--pty", "--fault", "late=1100", "--fault", "late=1500@210C:1"});
  ASSERT_EQ(o.faults.size(), 2u);
  EXPECT_EQ(o.faults[0].ms, 1100);
  EXPECT_EQ(o.faults[1].ms, 1500);
}

// The address to listen on is numeric as written, or localhost; a port alone
// is on the loopback. Whatever else is refused, never looked up.
TEST(CamsimOptions, TheTcpHostIsANumericAddressOrLocalhost) {
  const struct {
    const char* text;
    const char* host;  // nullptr: refused
    int port;
  } rows[] = {
      {"127.0.0.1:5000", "127.0.0.1", 5000},
      {"0.0.0.0:0", "0.0.0.0", 0},
      {"255.255.255.255:1", "255.255.255.255", 1},
      {"localhost:4001", "127.0.0.1", 4001},
      {"LOCALHOST:4001", "127.0.0.1", 4001},
      {"4001", "127.0.0.1", 4001},
      {"[::1]:4001", "::1", 4001},
      {"[::]:0", "::", 0},
      {"[1:2:3:4:5:6:7:8]:1", "1:2:3:4:5:6:7:8", 1},
      {"[1:2:3:4:5:6:7::]:1", "1:2:3:4:5:6:7::", 1},
      {"[2001:DB8::8:800:200c:417A]:1", "2001:DB8::8:800:200c:417A", 1},
      {"[::ffff:192.0.2.1]:1", "::ffff:192.0.2.1", 1},
      {"[64:ff9b::192.0.2.33]:1", "64:ff9b::192.0.2.33", 1},
      {"256.0.0.1:0", nullptr, 0},
      {"1.2.3:0", nullptr, 0},
      {"1.2.3.4.5:0", nullptr, 0},
      {"010.0.0.1:0", nullptr, 0},
      {"1.2.3.:0", nullptr, 0},
      {"1234.0.0.1:0", nullptr, 0},
      {"example.invalid:0", nullptr, 0},
      {"local host:0", nullptr, 0},
      {"::1:0", nullptr, 0},
      {"[1:2:3:4:5:6:7:8:9]:1", nullptr, 0},
      {"[1:2:3:4:5:6:7::8]:1", nullptr, 0},
      {"[1::2::3]:1", nullptr, 0},
      {"[:::]:1", nullptr, 0},
      {"[12345::]:1", nullptr, 0},
      {"[g::]:1", nullptr, 0},
      {"[:1]:1", nullptr, 0},
      {"[1:]:1", nullptr, 0},
      {"[::1.2.3]:1", nullptr, 0},
      {"[1.2.3.4::]:1", nullptr, 0},
      {"[fe80::1%eth0]:1", nullptr, 0},
      {"[]:1", nullptr, 0},
      {"[127.0.0.1]:1", nullptr, 0},
      {"[localhost]:1", nullptr, 0},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.text);
    // Refused rows are only checked for the exception type here; the wording is checked in
    // AnAddressItCannotListenOnAsGivenSaysWhatItTakes.
    if (!r.host) {
      EXPECT_THROW(parseCamsimArgs({"--tcp", r.text}), CamsimUsageError);
      continue;
    }
    const CamsimOptions o = parseCamsimArgs({"--tcp", r.text});
    EXPECT_EQ(o.tcpHost, r.host);
    EXPECT_EQ(o.tcpPort, r.port);
  }
}

// Several cameras on one line, each with its own ID; the one camera's
// EEPROM files are not for several.
TEST(CamsimOptions, SeveralCamerasEachHaveAnIdOfTheirOwn) {
  // The comma list becomes bytes in the order given.
  EXPECT_EQ(parseCamsimArgs({"--pty", "--ids", "1,5,9"}).sim.ids, (std::vector<std::uint8_t>{1, 5, 9}));
  // A single ID, even the top value 255, still allows --dump; two IDs do not, as the last row
  // below shows.
  EXPECT_EQ(parseCamsimArgs({"--pty", "--ids", "255", "--dump", "x.dat"}).sim.ids,
            std::vector<std::uint8_t>{255});
  // These rows cover a zero ID, an ID above 255, one that is not a number, an empty item between
  // commas, a duplicate, and --dump combined with several IDs.
  const struct {
    Args args;
    const char* says;
  } rows[] = {
      {{"--pty", "--ids", "0"}, "--ids takes a camera ID, 1 to 255, not '0'"},
      {{"--pty", "--ids", "256"}, "--ids takes a camera ID, 1 to 255, not '256'"},
      {{"--pty", "--ids", "a"}, "--ids takes a camera ID, 1 to 255, not 'a'"},
      {{"--pty", "--ids", "1,,2"}, "--ids: an empty ID in '1,,2' (IDs 1..255, as 1,5,9)"},
      {{"--pty", "--ids", "5,5"}, "--ids: ID 5 is given twice: two cameras cannot share an ID"},
      {{"--pty", "--ids", "1,2", "--dump", "x.dat"},
       "--dump is for one camera: give --ids one ID, or leave it out"},
  };
  // Each message is compared whole.
  for (const auto& r : rows) {
    SCOPED_TRACE(::testing::PrintToString(r.args));
    EXPECT_EQ(refusal(r.args), r.says);
  }
}

// An address camsim cannot listen on as it is written is refused, saying
// what it takes instead; a host name is never looked up.
TEST(CamsimOptions, AnAddressItCannotListenOnAsGivenSaysWhatItTakes) {
  // Each says text is a fragment looked for inside the message, so one row can check the head of a
  // message and another its tail.
  const struct {
    const char* tcp;
    const char* says;
  } rows[] = {
      {"example.invalid:0",
       "--tcp: the host name 'example.invalid' is not looked up: give a numeric IPv4 address such as "
       "127.0.0.1, an IPv6 address in brackets such as [::1], or localhost"},
      {"camera-7:4001", "the host name 'camera-7' is not looked up"},
      {"256.0.0.1:0", "--tcp: '256.0.0.1' is no IPv4 address: give a numeric IPv4 address"},
      {"127.1:0", "'127.1' is no IPv4 address"},
      {"010.0.0.1:0", "'010.0.0.1' is no IPv4 address"},
      {"::1:0", "--tcp: an IPv6 address is written in brackets, such as [::1]:5000, not '::1:0'"},
      {"[::1]", "--tcp wants [IPV6]:PORT, not '[::1]'"},
      {"[::1]0", "--tcp wants [IPV6]:PORT, not '[::1]0'"},
      {"[127.0.0.1]:0", "--tcp: '[127.0.0.1]' holds no IPv6 address"},
      {"[fe80::1%lo]:0", "--tcp: '[fe80::1%lo]' holds no IPv6 address"},
      {"localhost", "--tcp wants HOST:PORT, not 'localhost' (a port alone listens on 127.0.0.1)"},
      {"localhost:65536", "--tcp HOST:PORT takes a port, 0 to 65535, not '65536'"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.tcp);
    // An accepted address yields "taken", which contains none of the fragments, so the row fails.
    const std::string said = refusal({"--tcp", r.tcp});
    EXPECT_NE(said.find(r.says), std::string::npos) << said;
    // Each refusal must fit on one line, with no newline anywhere in it.
    EXPECT_EQ(said.find('\n'), std::string::npos) << "one line: " << said;
  }
}

// Each number must be plain decimal digits within its range. Signs, spaces, units, "0x", decimal
// points and overlong digit strings are all refused, as is a value such as
// "99999999999999999999999" that would not fit the type.
TEST(CamsimOptions, AnythingButAWholeNumberInRangeIsRefusedByName) {
  // Each says text is a fragment. "melt" appears twice, to check both the unknown-kind text and
  // the list of kinds in the same message. "drop@3" has an odd number of hex digits, thirty zeros
  // give a prefix longer than is taken, and "#2:1" combines both count forms and is refused.
  const struct {
    Args args;
    const char* says;
  } rows[] = {
      {{"--pty", "--baud", "9600abc"}, "--baud takes a baud rate, 0 to 4000000, not '9600abc'"},
      {{"--pty", "--baud", "-9600"}, "--baud"},
      {{"--pty", "--baud", "+9600"}, "--baud"},
      {{"--pty", "--baud", " 9600"}, "--baud"},
      {{"--pty", "--baud", "4000001"}, "--baud"},
      {{"--pty", "--baud", "99999999999999999999999"}, "--baud"},
      {{"--pty", "--seed", "-1"}, "--seed takes a seed, 0 to 4294967295, not '-1'"},
      {{"--pty", "--seed", "4294967296"}, "--seed"},
      {{"--pty", "--seed", "0x10"}, "--seed"},
      {{"--pty", "--delay", "-5"}, "--delay takes milliseconds, 0 to 600000, not '-5'"},
      {{"--pty", "--delay", "5ms"}, "--delay"},
      {{"--tcp", "127.0.0.1:0junk"}, "--tcp HOST:PORT takes a port, 0 to 65535, not '0junk'"},
      {{"--tcp", "127.0.0.1:65536"}, "--tcp HOST:PORT takes a port"},
      {{"--tcp", "127.0.0.1:"}, "--tcp HOST:PORT takes a port"},
      {{"--tcp", "127.0.0.1"}, "--tcp wants HOST:PORT, not '127.0.0.1'"},
      {{"--tcp", ":5000"}, "--tcp wants HOST:PORT"},
      {{"--pty", "--fault", "drop:0"}, "--fault KIND:N takes every how many replies, 1 to"},
      {{"--pty", "--fault", "drop:2x"}, "--fault KIND:N"},
      {{"--pty", "--fault", "drop:"}, "--fault KIND:N"},
      {{"--pty", "--fault", "melt"}, "--fault: no fault kind 'melt'"},
      {{"--pty", "--fault", "melt"}, "late=MS, slow=MS, twice[=MS], stray"},
      {{"--pty", "--fault", "drop@"}, "--fault KIND@CMD: CMD is \"block\" or the first payload bytes"},
      {{"--pty", "--fault", "drop@3"}, "--fault KIND@CMD"},
      {{"--pty", "--fault", "drop@31XY"}, "--fault KIND@CMD"},
      {{"--pty", "--fault", "drop@" + std::string(30, '0')}, "--fault KIND@CMD"},
      {{"--pty", "--fault", "drop@310C#0"}, "--fault KIND@CMD#N takes which answer"},
      {{"--pty", "--fault", "drop@310C#"}, "--fault KIND@CMD#N"},
      {{"--pty", "--fault", "drop@310C:0"}, "--fault KIND@CMD:N takes every how many answers, 1 to"},
      {{"--pty", "--fault", "drop@310C:"}, "--fault KIND@CMD:N"},
      {{"--pty", "--fault", "drop@310C#2:1"}, "--fault KIND@CMD#N takes which answer"},
      {{"--pty", "--fault", "drop@:1"}, "--fault KIND@CMD: CMD is"},
      {{"--pty", "--fault", "late"}, "--fault late wants =MS, how many milliseconds (such as late=1100)"},
      {{"--pty", "--fault", "slow:2"}, "--fault slow wants =MS"},
      {{"--pty", "--fault", "late@210C"}, "--fault late wants =MS"},
      {{"--pty", "--fault", "late="}, "--fault late=MS takes milliseconds, 0 to 600000, not ''"},
      {{"--pty", "--fault", "late=1.5"}, "--fault late=MS takes milliseconds"},
      {{"--pty", "--fault", "late=-100"}, "--fault late=MS takes milliseconds"},
      {{"--pty", "--fault", "late=600001"}, "--fault late=MS takes milliseconds"},
      {{"--pty", "--fault", "late=1100x@210C"},
       "--fault late=MS takes milliseconds, 0 to 600000, not '1100x'"},
      {{"--pty", "--fault", "twice="}, "--fault twice=MS takes milliseconds, 0 to 600000, not ''"},
      {{"--pty", "--fault", "twice=0.3s"}, "--fault twice=MS takes milliseconds, 0 to 600000, not '0.3s'"},
      {{"--pty", "--fault", "twice=-300"}, "--fault twice=MS takes milliseconds"},
      {{"--pty", "--fault", "twice=600001"}, "--fault twice=MS takes milliseconds"},
      {{"--pty", "--fault", "twice=300x@310C:1"},
       "--fault twice=MS takes milliseconds, 0 to 600000, not '300x'"},
      {{"--pty", "--fault", "twice=300@310C:0"}, "--fault KIND@CMD:N takes every how many answers"},
      {{"--pty", "--fault", "drop=5"}, "--fault drop=MS: only late, slow and twice take milliseconds"},
      {{"--pty", "--fault", "delay=800"},
       "only late, slow and twice take milliseconds (--delay MS sets the delay fault's)"},
      {{"--pty", "--fault", "tardy=100"}, "--fault: no fault kind 'tardy'"},
      {{"--pty", "--baud"}, "--baud wants a value"},
      {{"--pty", "--speed", "9600"}, "unknown option --speed"},
      {{}, "give one of --pty and --tcp"},
      {{"--pty", "--tcp", "127.0.0.1:0"}, "give one of --pty and --tcp"},
  };
  for (const auto& r : rows) {
    // The arguments are joined with spaces so the trace names the failing row.
    std::string all;
    for (const auto& a : r.args) all += a + " ";
    SCOPED_TRACE(all);
    // If the parse returns, ADD_FAILURE records it and the loop goes on to the next row instead of
    // stopping.
    try {
      parseCamsimArgs(r.args);
      ADD_FAILURE() << "taken";
    } catch (const CamsimUsageError& e) {
      // Only the fragment has to appear in the message.
      EXPECT_NE(std::string(e.what()).find(r.says), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace z3u70::sim
