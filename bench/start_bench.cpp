// z3u70-bench-start: how fast the window and the command line start. Each
// run opens a pseudo-terminal pair, starts the program on its slave side
// (--port) and answers as the camera on the master side through the
// simulated camera library, noting when the program's first byte arrives.
// Prints, per program, launch -> first frame on the line (median and max)
// and the program's resident memory (VmRSS) once its first page read is
// done: when the line has been quiet for a while after it, or at the last
// command a program that ends by itself sent. The window runs on whatever
// QT_QPA_PLATFORM says; its figures mean something for the xcb platform
// (Xvfb or a real display). Prints figures; fails nothing. A run that
// stalls is ended by a watchdog with a message.
#include <unistd.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bench_options.h"
#include "platform/qt/pty_camera_end.h"
#include "platform/qt/qt_event_loop.h"
#include "sim/sim_camera.h"
#include "support/child_process.h"

namespace {

using namespace z3u70;
using Clock = std::chrono::steady_clock;

struct Args {
  int runs = 7;
  int quietMs = 500;  // the line this long without a command: the read is done
  int watchdogMs = 20000;
  std::string bin = Z3U70_BIN_DIR;
  std::string get = "AGCBar";  // what the command line reads
};

constexpr const char* kUsage =
    "usage: z3u70-bench-start [--runs N] [--quiet-ms MS] [--bin DIR] [--get CONTROL]\n"
    "Starts z3u70-adjust and z3u70 ... get CONTROL N times each on a pseudo-terminal\n"
    "answered by the simulated camera; prints launch -> first frame and resident\n"
    "memory once the first read is done. The window uses QT_QPA_PLATFORM (figures\n"
    "are meant for xcb under Xvfb or a real display).\n";

// Resident memory of a process in kB (0 when it has ended).
long vmRssKb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string key;
  while (status >> key) {
    if (key == "VmRSS:") {
      long kb = 0;
      status >> kb;
      return kb;
    }
    status.ignore(1 << 16, '\n');
  }
  return 0;
}

// Whether the process has ended (a zombie not yet waited for counts),
// without waiting for it: the child is reaped once, when it is stopped.
bool ended(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return true;
  const auto close = line.rfind(')');
  return close == std::string::npos || close + 2 >= line.size() || line[close + 2] == 'Z';
}

struct Run {
  double firstFrameMs = 0;
  long rssKb = 0;
};

// One start of the program: nullopt, with a message, when it stalled or failed.
std::optional<Run> runOnce(const Args& a, const std::vector<std::string>& programAndArgs, const char* what,
                           int number) {
  std::unique_ptr<PtyCameraEnd> device;
  try {
    device = PtyCameraEnd::openNew();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "z3u70-bench-start: %s\n", e.what());
    return std::nullopt;
  }
  const std::string name = device->path();
  PtyCameraEnd& line = *device;
  QtEventLoop loop;
  sim::SimOptions options;
  options.keepReceived = false;
  sim::SimCamera camera(loop, std::move(device), options);

  std::vector<std::string> args = programAndArgs;
  args.insert(args.begin() + 1, {"--port", name});
  QEventLoop wait;
  std::optional<Run> result;
  std::string failure;
  Run run;
  bool sawFrame = false;
  const auto launched = Clock::now();
  testing::Child child(args, {}, "/dev/null");
  if (!child.started()) {
    std::fprintf(stderr, "z3u70-bench-start: cannot start %s\n", args[0].c_str());
    return std::nullopt;
  }

  QTimer quiet;
  quiet.setSingleShot(true);
  quiet.setInterval(a.quietMs);
  QObject::connect(&quiet, &QTimer::timeout, [&] {
    if (const long kb = vmRssKb(child.pid()); kb > 0) run.rssKb = kb;
    result = run;
    wait.quit();
  });
  line.onArrival = [&] {
    if (!sawFrame) {
      sawFrame = true;
      run.firstFrameMs = std::chrono::duration<double, std::milli>(Clock::now() - launched).count();
    }
    // A program that ends once it has its answer is measured at its last command.
    if (const long kb = vmRssKb(child.pid()); kb > 0) run.rssKb = kb;
    quiet.start();
  };
  // A program that ends before sending anything, or a line that stays
  // silent: the run ends with a message instead of waiting for ever.
  QTimer exited;
  QObject::connect(&exited, &QTimer::timeout, [&] {
    if (sawFrame || !ended(child.pid())) return;
    failure = "ended before sending anything";
    wait.quit();
  });
  exited.start(50);
  QTimer watchdog;
  watchdog.setSingleShot(true);
  QObject::connect(&watchdog, &QTimer::timeout, [&] {
    failure = sawFrame ? "its read did not finish" : "no frame came";
    failure += " within " + std::to_string(a.watchdogMs / 1000) + " s";
    wait.quit();
  });
  watchdog.start(a.watchdogMs);
  wait.exec();
  child.stop();
  camera.attach(nullptr);
  if (!result)
    std::fprintf(stderr, "z3u70-bench-start: %s run %d: %s; run left out\n", what, number,
                 failure.empty() ? "stopped" : failure.c_str());
  return result;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  Args a;
  StrictCommandLine line;
  line.addValue("runs", "N");
  line.addValue("quiet-ms", "MS");
  line.addValue("bin", "DIR");
  line.addValue("get", "CONTROL");
  if (auto end = bench::readOptions(line, argc, argv, "z3u70-bench-start", kUsage, [&] {
        a.runs = static_cast<int>(line.number("runs", 1, 1'000'000, "a number of runs", a.runs));
        a.quietMs = static_cast<int>(line.number("quiet-ms", 50, 60'000, "milliseconds", a.quietMs));
        a.bin = line.value("bin", a.bin);
        a.get = line.value("get", a.get);
      }))
    return *end;
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  std::printf("platform: %s, %d runs each, read done after %d ms quiet\n",
              platform && *platform ? platform : "(default)", a.runs, a.quietMs);
  struct Program {
    const char* label;
    std::vector<std::string> args;
    std::vector<double> firstMs, rssMb;
  };
  std::vector<Program> programs = {
      {"window", {a.bin + "/z3u70-adjust"}, {}, {}},
      {"command line", {a.bin + "/z3u70", "get", a.get}, {}, {}},
  };
  for (Program& p : programs)
    for (int i = 1; i <= a.runs; ++i)
      if (const auto r = runOnce(a, p.args, p.label, i)) {
        p.firstMs.push_back(r->firstFrameMs);
        if (r->rssKb > 0) p.rssMb.push_back(static_cast<double>(r->rssKb) / 1024.0);
      }

  std::printf("%-14s %6s %22s %22s\n", "", "runs", "first frame ms (med/max)", "VmRSS MB (med/max)");
  for (const Program& p : programs) {
    if (p.firstMs.empty()) {
      std::printf("%-14s %6d %22s %22s\n", p.label, 0, "-", "-");
      continue;
    }
    char first[64], rss[64] = "-";
    std::snprintf(first, sizeof first, "%.1f / %.1f", median(p.firstMs),
                  *std::max_element(p.firstMs.begin(), p.firstMs.end()));
    if (!p.rssMb.empty())
      std::snprintf(rss, sizeof rss, "%.1f / %.1f", median(p.rssMb),
                    *std::max_element(p.rssMb.begin(), p.rssMb.end()));
    std::printf("%-14s %6zu %22s %22s\n", p.label, p.firstMs.size(), first, rss);
  }
  return 0;
}
