// What the adjuster is told about a port that will not open, and the
// stable name of a USB adapter.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include "platform/port_problems.h"
#include "platform/stable_port_path.h"

namespace z3u70 {
namespace {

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
  for (const auto& r : rows) {
    SCOPED_TRACE(r.says);
    const auto d = describePortProblem(r.problem, r.name, "Unknown error");
    EXPECT_EQ(d.code, r.code);
    EXPECT_NE(d.text.find(r.says), std::string::npos) << d.text;
  }
}

TEST(StablePortPath, FindsTheByIdLinkOfADevice) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::path(::testing::TempDir()) / "by-id-test";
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
