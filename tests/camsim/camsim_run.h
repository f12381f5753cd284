#pragma once
// z3u70 against z3u70-camsim across processes: one run with the camera's
// faults, what the tool printed and how it ended, the camera's EEPROM at the
// end, its wire log, and the files the run left.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "camsim/child_process.h"
#include "support/fault_table.h"
#include "support/temp_dir.h"

namespace z3u70::testing {

// The longest fault is a lost answer to the adjustment block: the link waits
// 30 s for it before sending it again.
inline constexpr auto kRunTimeout = std::chrono::seconds(100);

// The camera's own adjustment (seed 1) as z3u70-camsim dumps it, and a file
// that differs from it in every seventh word, to restore.
inline const Images& images() {
  static const Images im = [] {
    TempDir dir;
    Child camsim({bin("z3u70-camsim"), "--pty", "--dump", dir.file("camera.dat")});
    if (camsim.firstLine(kStartTimeout).empty()) return Images{};
    camsim.stop();
    return imagesFrom(readAll(dir.file("camera.dat")));
  }();
  return im;
}

// One run: camsim with its fault, the tool's command, what came of it.
struct Outcome : FaultRun {
  std::string wireLog;  // the camera's: every frame in and out
  // The commands the camera received, as its wire log decodes them
  // ("read g=60 i=00", "write g=1B i=04", "reset g=00 i=00").
  std::vector<std::string> received() const {
    std::vector<std::string> out;
    std::istringstream in(wireLog);
    for (std::string line; std::getline(in, line);) {
      const auto at = line.find(" in cmd ");
      if (at == std::string::npos) continue;
      const auto what = line.substr(at + 8);
      out.push_back(what.substr(0, what.find(" id=")));
    }
    return out;
  }
};

enum class Line { Pty, Tcp };

inline Outcome runAgainstFault(const std::vector<std::string>& fault, const std::vector<std::string>& command,
                               Line line = Line::Pty) {
  TempDir dir;
  Outcome r;
  writeAll(dir.file("other.dat"), images().otherText);
  std::filesystem::create_directory(dir.file("out"));
  // An older file where the backup goes: kept whole unless the new one is.
  writeAll(dir.file("out/cam.dat"), images().otherText);

  std::vector<std::string> camsimArgs = {bin("z3u70-camsim"), "--dump", dir.file("end.dat"), "--log",
                                         dir.file("wire.log")};
  if (line == Line::Pty) {
    camsimArgs.push_back("--pty");
  } else {
    camsimArgs.push_back("--tcp");
    camsimArgs.push_back("127.0.0.1:0");
  }
  camsimArgs.insert(camsimArgs.end(), fault.begin(), fault.end());
  Child camsim(camsimArgs);
  const std::string announced = camsim.firstLine(kStartTimeout);
  if (announced.empty()) return r;

  const std::string where = announced.substr(announced.find(' ') + 1);
  std::vector<std::string> args = {bin("z3u70"), "--port", line == Line::Pty ? where : "tcp://" + where};
  for (std::string a : command) {
    if (a == "{other}") a = dir.file("other.dat");
    if (a == "{cam}") a = dir.file("out/cam.dat");
    args.push_back(a);
  }
  Child tool(args, {}, dir.file("stderr.txt"));
  r.out = tool.output(kRunTimeout);
  r.exitCode = tool.exitCode(std::chrono::seconds(5));
  tool.stop();
  camsim.stop();
  r.err = readAll(dir.file("stderr.txt"));
  r.eeprom = wordsOf(readAll(dir.file("end.dat")));
  r.wireLog = readAll(dir.file("wire.log"));
  r.savedFile = readAll(dir.file("out/cam.dat"));
  for (const auto& e : std::filesystem::directory_iterator(dir.file("out")))
    r.outFolder.push_back(e.path().filename().string());
  return r;
}

// A program run to its end: what it printed and how it ended.
struct Ran {
  int code = -1;
  std::string said;  // standard output, then standard error
};

// Runs argv (offscreen, with `env` added) and waits up to `bounded` for it to
// end; its standard error goes through a file in `dir`.
inline Ran runToEnd(const std::vector<std::string>& argv, const TempDir& dir,
                    const std::vector<std::string>& env = {},
                    std::chrono::seconds bounded = std::chrono::seconds(60)) {
  std::vector<std::string> environment = {"QT_QPA_PLATFORM=offscreen"};
  environment.insert(environment.end(), env.begin(), env.end());
  Child p(argv, environment, dir.file("stderr.txt"));
  Ran r;
  r.said = p.output(bounded);
  r.code = p.exitCode(std::chrono::seconds(5));
  r.said += readAll(dir.file("stderr.txt"));
  return r;
}

}  // namespace z3u70::testing
