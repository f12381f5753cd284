// z3u70-bench-transfer: the "Copy" page's transfers through the real tool
// link (the main window model, TComm, a Qt serial port) against z3u70-camsim
// on a pseudo-terminal paced like the real line, at 9600 and 115200 baud.
// Timed on the line, from the camera's wire log as a line analyser would:
// for each transfer the commands, the bytes both ways, their wire time at
// the paced rate, the elapsed time (first byte of the first command to the
// last byte of the last answer) and the ratio of the two; then the medians
// of the tool's turnaround (an answer's last byte to the next command's
// first) and of the camera's answer (a command's last byte to its answer's
// first, one byte time included). Prints figures; fails nothing.
#include <unistd.h>

#include <QCoreApplication>
#include <algorithm>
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
#include "transfer/adjust_file.h"
#include "transfer/file_io.h"
#include "ui/tables.h"

namespace {

using namespace z3u70;

// A transfer that has not ended after this long has stalled (the slowest,
// the single transfer at 9600 baud, takes a few minutes).
constexpr int kLongestTransferMs = 20 * durations::kBlockWaitMs;

struct Args {
  std::vector<int> bauds;
  std::string camsim = std::string(Z3U70_BIN_DIR) + "/z3u70-camsim";
};

// One transfer as the tool ran it: how many frames crossed the line for it
// (to find them in the camera's log) and how it ended.
struct Run {
  std::string name;
  int frames = 0;
  std::string failure;
};

// A file of the words of `base` with `changed` words altered (all when -1).
std::string variant(const adjust::Words& base, int changed) {
  std::array<std::uint16_t, adjust::kEepromWords> words{};
  for (std::size_t a = 0; a < words.size(); ++a) words[a] = base[a].value_or(0);
  const int n = changed < 0 ? adjust::kFileWords : changed;
  for (int i = 0; i < n; ++i) {
    // Spread over the EEPROM, as the words of a service change are.
    const auto a = static_cast<std::size_t>(changed < 0 ? i : i * 97 + 11);
    words[a] = static_cast<std::uint16_t>(words[a] + 1);
  }
  return adjust::writeAdjustFile(words);
}

// The median, and the mean (which is what adds up over a transfer).
std::pair<double, double> medianMean(std::vector<double> v) {
  if (v.empty()) return {0, 0};
  double sum = 0;
  for (double x : v) sum += x;
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
  return {v[v.size() / 2], sum / static_cast<double>(v.size())};
}

class Tool {
 public:
  explicit Tool(const std::string& pty) : ports_(pty), window_(Platform{loop_, ports_, dialogs_, cursor_}) {
    window_.link.addWireTap([this](const WireFrame&) { ++frames_; });
  }

  // Start-up, the service code, the "Copy" page read; false if the camera is silent.
  bool open() {
    QtEventLoop::guarded([this] { window_.FormCreate(); });
    if (!waitSettled()) return false;
    QtEventLoop::guarded([this] {
      window_["Title"].userDblClick();
      window_["pwl"].userSetText("qxtp");
      window_["PageControl1"].userSelectPage(tables::Copy);
    });
    const bool ok = waitSettled();
    setupFrames = frames_;
    return ok;
  }

  // Presses `button` with `file` for its dialog and waits for the end.
  Run run(const char* name, bool verify, const std::string& file, const char* button) {
    QtEventLoop::guarded([&] {
      window_["VerifyAfterWrite"].userSetChecked(verify);
      window_["Same"].userSetChecked(false);
    });
    dialogs_.openAnswers = {file};
    dialogs_.saveAnswers = {file};
    dialogs_.questionAnswers = {Answer::Yes};
    const int before = frames_;
    Control& b = window_[button];
    QtEventLoop::guarded([&b] { b.visible() ? b.userClick() : b.click(); });
    runner_.runUntil([this] { return !window_.copyPage.running() && window_.settled(); }, kLongestTransferMs);
    const auto& o = window_.copyPage.outcome();
    return {name, frames_ - before, o.kind == CopyOutcome::Kind::Complete ? "" : o.text};
  }

  int setupFrames = 0;

 private:
  bool waitSettled() {
    return runner_.runUntil([this] { return window_.settled(); }, durations::kSettleTimeoutMs);
  }

  QtEventLoop loop_;
  QtLoopRunner runner_;
  QtPortFactory ports_;
  RecordingDialogs dialogs_;
  RecordingCursor cursor_;
  TFZ3K7 window_;
  int frames_ = 0;
};

// The frames of each run, in the order the camera logged them.
void report(const std::vector<WireRecord>& log, std::size_t at, const std::vector<Run>& runs, int baud) {
  std::printf("  %-27s %8s %7s %8s %10s %8s %9s  %-15s  %-15s\n", "transfer", "commands", "bytes", "wire s",
              "elapsed s", "el./wire", "overhead", "turnaround ms", "camera ms");
  std::printf("  %-27s %8s %7s %8s %10s %8s %9s  %-15s  %-15s\n", "", "", "", "", "", "", "", "median   mean",
              "median   mean");
  for (const Run& r : runs) {
    const std::size_t end = std::min(log.size(), at + static_cast<std::size_t>(r.frames));
    std::size_t bytes = 0;
    int commands = 0, blocks = 0;
    std::vector<double> turnaroundMs, cameraMs;
    for (std::size_t i = at; i < end; ++i) {
      bytes += log[i].bytes.size();
      commands += log[i].kind == WireKind::Command;
      blocks += log[i].kind == WireKind::Block;
      const double gapMs = i > at ? static_cast<double>(log[i].firstUs - log[i - 1].lastUs) / 1000.0 : 0;
      if (i > at && !log[i].outgoing) turnaroundMs.push_back(gapMs);
      if (i > at && log[i].outgoing) cameraMs.push_back(gapMs);
    }
    const double wireS = static_cast<double>(bytes) * 10.0 / baud;
    const double elapsedS = end > at ? static_cast<double>(log[end - 1].lastUs - log[at].firstUs) / 1e6 : 0;
    const auto [tMedian, tMean] = medianMean(turnaroundMs);
    const auto [cMedian, cMean] = medianMean(cameraMs);
    std::printf("  %-27s %6d%s %7zu %8.3f %10.3f %8.4f %+8.2f %%  %6.3f %6.3f   %6.3f %6.3f%s%s\n",
                r.name.c_str(), commands, blocks ? "+B" : "  ", bytes, wireS, elapsedS, elapsedS / wireS,
                100.0 * (elapsedS / wireS - 1.0), tMedian, tMean, cMedian, cMean,
                r.failure.empty() ? "" : "  FAILED: ", r.failure.c_str());
    at = end;
  }
}

void benchAt(const Args& a, int baud) {
  const auto dir = std::filesystem::temp_directory_path() /
                   ("z3u70-bench-transfer-" + std::to_string(::getpid()) + "-" + std::to_string(baud));
  std::filesystem::create_directories(dir);
  auto path = [&dir](const char* name) { return (dir / name).string(); };
  const std::string logPath = path("camera.log");
  bench::CamsimProcess cam(a.camsim, {"--pty", "--baud", std::to_string(baud), "--log", logPath});
  if (cam.announced().rfind("pty ", 0) != 0) {
    std::printf("z3u70-camsim did not start (%s)\n", a.camsim.c_str());
    return;
  }
  const std::string pty = cam.announced().substr(4);
  std::printf("Transfers through the tool link, z3u70-camsim on %s at %d baud\n", pty.c_str(), baud);
  std::vector<Run> runs;
  int setup = 0;
  {
    Tool tool(pty);
    if (!tool.open()) {
      std::printf("  the camera did not answer\n");
      return;
    }
    setup = tool.setupFrames;
    const std::string own = path("own.dat"), other = path("other.dat"), ten = path("ten.dat");
    runs.push_back(tool.run("backup (Camera->PC)", false, own, "CtopOK2"));
    const auto base = adjust::checkAdjustFile(adjust::readFileBytes(own, 1 << 20).bytes).words;
    adjust::writeFileReplacing(other, variant(base, -1));
    adjust::writeFileReplacing(ten, variant(base, 10));
    runs.push_back(tool.run("single restore", false, other, "ptocOk"));
    runs.push_back(tool.run("single restore + verify", true, own, "ptocOk"));
    runs.push_back(tool.run("changed-only (10) + verify", true, ten, "ptocChanged"));
    runs.push_back(tool.run("block restore", false, own, "ptocOk2"));
    runs.push_back(tool.run("block restore + verify", true, other, "ptocOk2"));
    runs.push_back(tool.run("verify", true, other, "VerifyFile"));
  }
  cam.stop();
  report(bench::readWireLog(logPath), static_cast<std::size_t>(setup), runs, baud);
  std::filesystem::remove_all(dir);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  Args a;
  StrictCommandLine line;
  line.addValue("baud", "B");
  line.addValue("camsim", "PATH");
  if (auto end =
          bench::readOptions(line, argc, argv, "z3u70-bench-transfer",
                             "usage: z3u70-bench-transfer [--baud B]... [--camsim PATH]\n", [&] {
                               for (const auto& b : line.values("baud"))
                                 a.bauds.push_back(static_cast<int>(wholeNumber(
                                     "--baud", b, bench::kLowestBaud, bench::kHighestBaud, "a baud rate")));
                               a.camsim = line.value("camsim", a.camsim);
                             }))
    return *end;
  if (a.bauds.empty()) a.bauds = {9600, 115200};
  for (int baud : a.bauds) benchAt(a, baud);
  return 0;
}
