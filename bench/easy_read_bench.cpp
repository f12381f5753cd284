// z3u70-bench-easy: the Easy page's read sequence, many times over, through
// the real tool link (the main window model, TComm, a Qt serial port) against
// z3u70-camsim on a pseudo-terminal paced like the real line. Prints, from
// the camera's wire log, the turnaround (last byte of a reply to first byte
// of the next command) and the line efficiency (wire time of every byte at
// the paced rate divided by the elapsed time). Prints figures; fails nothing.
#include <unistd.h>

#include <QCoreApplication>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "bench_options.h"
#include "camsim_process.h"
#include "link/wire_log.h"
#include "platform/durations.h"
#include "platform/fake_dialogs.h"
#include "platform/qt/qt_event_loop.h"
#include "platform/qt/qt_ports.h"

namespace {

using namespace z3u70;

// A stalled line ends the run: a read of the Easy page is this many steps,
// each allowed twice the link's first wait, and the whole never less than a
// minute.
constexpr int kStepsPerRead = 13;
constexpr int kWatchdogPerStepMs = 2 * durations::kFirstWaitMs;
constexpr int kWatchdogFloorMs = 60'000;

struct Args {
  int runs = 50;
  int baud = 9600;
  std::string camsim = std::string(Z3U70_BIN_DIR) + "/z3u70-camsim";
  std::string log;
};

double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const auto rank = static_cast<std::size_t>(std::ceil(p * static_cast<double>(v.size())));
  return v[std::min(v.size() - 1, rank == 0 ? 0 : rank - 1)];
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  Args a;
  StrictCommandLine line;
  line.addValue("runs", "N");
  line.addValue("baud", "B");
  line.addValue("camsim", "PATH");
  line.addValue("log", "FILE");
  if (auto end = bench::readOptions(
          line, argc, argv, "z3u70-bench-easy",
          "usage: z3u70-bench-easy [--runs N] [--baud B] [--camsim PATH] [--log FILE]\n", [&] {
            a.runs = static_cast<int>(line.number("runs", 1, 1'000'000, "a number of reads", a.runs));
            a.baud = static_cast<int>(
                line.number("baud", bench::kLowestBaud, bench::kHighestBaud, "a baud rate", a.baud));
            a.camsim = line.value("camsim", a.camsim);
            a.log = line.value("log", a.log);
          }))
    return *end;
  const bool keepLog = !a.log.empty();
  if (!keepLog)
    a.log = (std::filesystem::temp_directory_path() / ("z3u70-bench-" + std::to_string(::getpid()) + ".log"))
                .string();

  bench::CamsimProcess cam(a.camsim, {"--pty", "--baud", std::to_string(a.baud), "--log", a.log});
  const std::string announced = cam.announced();
  if (announced.rfind("pty ", 0) != 0) {
    std::printf("z3u70-camsim did not start (%s)\n", a.camsim.c_str());
    return 0;
  }
  const std::string pty = announced.substr(4);

  QtEventLoop loop;
  QtPortFactory ports(pty);
  RecordingDialogs dialogs;
  RecordingCursor cursor;
  TFZ3K7 window(Platform{loop, ports, dialogs, cursor});

  int done = 0;
  const qint64 startMs = loop.nowMs();
  // After each reply, once the chain has moved on: start the next run when
  // the sequence has ended.
  window.link.addWireTap([&](const WireFrame& f) {
    if (f.outgoing) return;
    loop.post([&] {
      if (window.reader.reading()) return;
      if (++done >= a.runs) {
        QCoreApplication::quit();
        return;
      }
      window.reader.ReLoadClick();
    });
  });
  QTimer watchdog;
  watchdog.setSingleShot(true);
  QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::quit(); });
  watchdog.start(std::max(kWatchdogFloorMs, a.runs * kStepsPerRead * kWatchdogPerStepMs));
  QtEventLoop::guarded([&] { window.FormCreate(); });
  app.exec();
  const qint64 toolMs = loop.nowMs() - startMs;
  window.FormDestroy();

  cam.stop();

  const std::vector<WireRecord> recs = bench::readWireLog(a.log);
  std::vector<double> turnaroundMs, cameraMs;
  std::size_t bytes = 0, commands = 0, replies = 0;
  for (std::size_t i = 0; i < recs.size(); ++i) {
    bytes += recs[i].bytes.size();
    if (recs[i].kind == WireKind::Command) ++commands;
    if (recs[i].kind == WireKind::Reply) ++replies;
    if (i > 0 && recs[i].kind == WireKind::Command && !recs[i].outgoing &&
        recs[i - 1].kind == WireKind::Reply)
      turnaroundMs.push_back(static_cast<double>(recs[i].firstUs - recs[i - 1].lastUs) / 1000.0);
    // The camera's own share: from the command's last byte to the reply's first.
    if (i > 0 && recs[i].kind == WireKind::Reply && recs[i - 1].kind == WireKind::Command)
      cameraMs.push_back(static_cast<double>(recs[i].firstUs - recs[i - 1].lastUs) / 1000.0);
  }
  const double elapsedS =
      recs.empty() ? 0 : static_cast<double>(recs.back().lastUs - recs.front().firstUs) / 1e6;
  const double wireS = static_cast<double>(bytes) * 10.0 / a.baud;

  std::printf("Easy page read sequence through the tool link, z3u70-camsim on %s at %d baud\n", pty.c_str(),
              a.baud);
  std::printf("  runs completed        %d of %d (%lld ms in the tool)\n", done, a.runs,
              static_cast<long long>(toolMs));
  std::printf("  frames in the log     %zu commands, %zu replies, %zu bytes\n", commands, replies, bytes);
  std::printf("  turnaround (reply last byte -> next command first byte), %zu samples\n",
              turnaroundMs.size());
  std::printf("    median              %.3f ms\n", percentile(turnaroundMs, 0.5));
  std::printf("    99th percentile     %.3f ms\n", percentile(turnaroundMs, 0.99));
  std::printf("  camera's answer (command last byte -> reply first byte, one byte time included)\n");
  std::printf("    median              %.3f ms\n", percentile(cameraMs, 0.5));
  std::printf("    99th percentile     %.3f ms\n", percentile(cameraMs, 0.99));
  std::printf("  line efficiency       %.1f %% (wire time %.3f s / elapsed %.3f s)\n",
              elapsedS > 0 ? 100.0 * wireS / elapsedS : 0.0, wireS, elapsedS);
  if (keepLog)
    std::printf("  wire log              %s\n", a.log.c_str());
  else
    std::remove(a.log.c_str());
  return 0;
}
