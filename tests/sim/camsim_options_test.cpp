// z3u70-camsim's command line: what it takes, and that a number with
// anything but digits in it, or out of its range, is refused by name.
#include "sim/camsim_options.h"

#include <gtest/gtest.h>

namespace z3u70::sim {
namespace {

using Args = std::vector<std::string>;

TEST(CamsimOptions, ValuesAreTakenAsWritten) {
  const CamsimOptions o = parseCamsimArgs(
      {"--tcp",   "127.0.0.1:0", "--baud", "115200",   "--seed",   "4294967295", "--delay",
       "0",       "--fault",     "drop:3", "--fault",  "delay@F1", "--fault",    "bad-crc@310C#500",
       "--fault", "split@block", "--pal",  "--lo-res", "--eeprom", "a.dat",      "--dump",
       "b.dat"});
  EXPECT_FALSE(o.pty);
  EXPECT_EQ(o.tcpHost, "127.0.0.1");
  EXPECT_EQ(o.tcpPort, 0);
  EXPECT_EQ(o.sim.baud, 115200);
  EXPECT_EQ(o.sim.seed, 4294967295u);
  EXPECT_EQ(o.sim.delayMs, 0);
  EXPECT_TRUE(o.sim.model.pal);
  EXPECT_FALSE(o.sim.model.hiResolution);
  EXPECT_EQ(o.eepromFile, "a.dat");
  EXPECT_EQ(o.dumpFile, "b.dat");
  ASSERT_EQ(o.faults.size(), 4u);
  EXPECT_EQ(o.faults[0].fault, Fault::Drop);
  EXPECT_EQ(o.faults[0].n, 3);
  EXPECT_FALSE(o.faults[0].to);
  EXPECT_EQ(o.faults[1].fault, Fault::Delay);
  EXPECT_EQ(o.faults[1].n, 1);
  ASSERT_TRUE(o.faults[1].to);
  EXPECT_EQ(o.faults[1].to->prefix, std::vector<std::uint8_t>{0xF1});
  EXPECT_EQ(o.faults[2].n, 500);
  EXPECT_EQ(o.faults[2].to->prefix, (std::vector<std::uint8_t>{0x31, 0x0C}));
  EXPECT_TRUE(o.faults[3].to->block);
  EXPECT_TRUE(parseCamsimArgs({"--pty"}).pty);
  EXPECT_TRUE(parseCamsimArgs({"--help"}).help);
}

TEST(CamsimOptions, AnythingButAWholeNumberInRangeIsRefusedByName) {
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
      {{"--pty", "--fault", "drop@"}, "--fault KIND@CMD: CMD is \"block\" or the first payload bytes"},
      {{"--pty", "--fault", "drop@3"}, "--fault KIND@CMD"},
      {{"--pty", "--fault", "drop@31XY"}, "--fault KIND@CMD"},
      {{"--pty", "--fault", "drop@" + std::string(30, '0')}, "--fault KIND@CMD"},
      {{"--pty", "--fault", "drop@310C#0"}, "--fault KIND@CMD#N takes which answer"},
      {{"--pty", "--fault", "drop@310C#"}, "--fault KIND@CMD#N"},
      {{"--pty", "--baud"}, "--baud wants a value"},
      {{"--pty", "--speed", "9600"}, "unknown option --speed"},
      {{}, "give one of --pty and --tcp"},
      {{"--pty", "--tcp", "127.0.0.1:0"}, "give one of --pty and --tcp"},
  };
  for (const auto& r : rows) {
    std::string all;
    for (const auto& a : r.args) all += a + " ";
    SCOPED_TRACE(all);
    try {
      parseCamsimArgs(r.args);
      ADD_FAILURE() << "taken";
    } catch (const CamsimUsageError& e) {
      EXPECT_NE(std::string(e.what()).find(r.says), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace z3u70::sim
