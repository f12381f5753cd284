// What the adjuster is told about a port that will not open or a name that
// is none, and the stable name of a USB adapter.
#include "platform/port_names.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include "platform/port_problems.h"
#include "platform/stable_port_path.h"

namespace z3u70 {
namespace {

// Each cause maps to an errno code and a message that starts with the port name. For Other, the
// third argument is the system's text and appears after the name.
TEST(PortProblems, EachCauseSaysWhatFixesIt) {
  const struct {
    PortProblem problem;
    const char* name;
    int code;
    const char* says;
  } rows[] = {
      {PortProblem::NotFound, "/dev/ttyUSB3", ENOENT, "/dev/ttyUSB3: no such device"},
      {PortProblem::Permission, "/dev/ttyUSB0", EACCES, "usermod -aG dialout"},
      {PortProblem::Busy, "/dev/ttyUSB0", EBUSY,
       "held by another program. Close that program (fuser -v /dev/ttyUSB0"},
      {PortProblem::Refused, "tcp://10.0.0.9:4001", ECONNREFUSED, "tcp://10.0.0.9:4001: connection refused"},
      {PortProblem::HostUnknown, "tcp://cam-7:4001", EHOSTUNREACH, "host unknown"},
      {PortProblem::TimedOut, "tcp://10.0.0.9:4001", ETIMEDOUT, "no connection"},
      {PortProblem::Other, "COM4", -1, "COM4: Unknown error"},
  };
  // The expected text labels the row in a failure message.
  for (const auto& r : rows) {
    SCOPED_TRACE(r.says);
    const auto d = describePortProblem(r.problem, r.name, "Unknown error");
    EXPECT_EQ(d.code, r.code);
    EXPECT_NE(d.text.find(r.says), std::string::npos) << d.text;
  }
}

// A name no device or server can have is refused as such, before any open
// could call it busy or missing; the message shows it harmlessly and short.
TEST(PortNames, WhatCannotNameAPortIsSaidPlainly) {
  // The explicit length of 14 keeps the NUL and the 'x' after it; a constructor from a plain char
  // pointer would stop at the NUL.
  const std::string nul("/dev/ttyUSB0\0x", 14);
  // The limit is 255 characters: "/dev/" with 251 letters is 256 and refused, with 250 it is 255
  // and taken, and the tcp name is 6+300+5 = 311. Characters are counted, not bytes, so 250
  // two-byte characters after "/dev/" still pass. Positions are 1-based, so the NUL after the 12
  // characters of "/dev/ttyUSB0" is character 13. Control characters appear as \xNN escapes, and
  // names too long are cut to 40 characters followed by "...".
  const struct {
    std::string name;
    const char* says;  // nullptr: taken as a port name
  } cases[] = {
      {std::string(5000, 'A'),
       "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA...: the port name is too long: 5000 "
       "characters, at most 255"},
      {"/dev/" + std::string(251, 'a'), "the port name is too long: 256 characters, at most 255"},
      {"tcp://" + std::string(300, 'h') + ":4001", "too long: 311 characters"},
      {nul, "/dev/ttyUSB0\\x00x: not a port name: character 13 is the control character 0x00 (NUL)"},
      {"/dev/tty\nUSB0", "/dev/tty\\x0AUSB0: not a port name: character 9 is the control character 0x0A"},
      {"tcp://10.0.0.5:4001\r", "character 20 is the control character 0x0D"},
      {"\x1b[31m/dev/ttyS0",
       "\\x1B[31m/dev/ttyS0: not a port name: character 1 is the control character 0x1B"},
      {"/dev/ttyS0\x7f", "the control character 0x7F"},
      {"/dev/tty\xc3\xa9\xc2\x9b",
       "/dev/tty\xc3\xa9\\x9B: not a port name: character 10 is the control character 0x9B"},
      {"/dev/" + std::string(250, 'a'), nullptr},
      {"/dev/ttyS\xc3\xa9", nullptr},
      {"/dev/" +
           [] {
             // Builds 250 two-byte characters, 500 bytes in all.
             std::string e;
             for (int i = 0; i < 250; ++i) e += "\xc3\xa9";  // 250 characters, 500 bytes
             return e;
           }(),
       nullptr},
  };
  // A case with no expected text must be taken as a serial port, with the device name unchanged.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name.substr(0, 60));
    const PortAddress a = parsePortName(c.name, false);
    if (!c.says) {
      EXPECT_EQ(a.type, PortAddress::Type::Serial) << a.problem;
      EXPECT_EQ(a.device, c.name);
      continue;
    }
    // A refused name gives type None and a message under 200 bytes with no raw NUL, newline or
    // escape byte, so it can be shown as it is.
    EXPECT_EQ(a.type, PortAddress::Type::None);
    EXPECT_NE(a.problem.find(c.says), std::string::npos) << a.problem;
    EXPECT_LT(a.problem.size(), 200u) << "the message repeats the whole name";
    EXPECT_EQ(a.problem.find('\0'), std::string::npos);
    EXPECT_EQ(a.problem.find('\n'), std::string::npos);
    EXPECT_EQ(a.problem.find('\x1b'), std::string::npos);
    // Port 1 named so is no port either, and says the same.
    EXPECT_EQ(resolvePort(1, c.name, false).problem, a.problem);
  }
}

// A temporary folder stands in for the device folder and its by-id folder. The device with a by-id
// link gets that link's path. A device with no link, or a by-id folder that does not exist, gets
// an empty string.
TEST(StablePortPath, FindsTheByIdLinkOfADevice) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::path(::testing::TempDir()) / "by-id-test";
  // Clearing first keeps anything left in the folder from making create_symlink fail.
  fs::remove_all(dir);
  fs::create_directories(dir / "by-id");
  std::ofstream(dir / "ttyUSB0").put('x');
  std::ofstream(dir / "ttyUSB1").put('x');
  fs::create_symlink(dir / "ttyUSB1", dir / "by-id" / "usb-FTDI_FT232R_A1B2C3-if00-port0");
  EXPECT_EQ(stablePortPath((dir / "ttyUSB1").string(), (dir / "by-id").string()),
            (dir / "by-id" / "usb-FTDI_FT232R_A1B2C3-if00-port0").string());
  EXPECT_EQ(stablePortPath((dir / "ttyUSB0").string(), (dir / "by-id").string()), "");
  EXPECT_EQ(stablePortPath((dir / "ttyUSB0").string(), (dir / "missing").string()), "");
  fs::remove_all(dir);
}

}  // namespace
}  // namespace z3u70
