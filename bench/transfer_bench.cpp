// z3u70-bench-transfer: the "Copy" page's transfers through the real tool
// link (the main window model, TComm, a Qt serial port) against z3u70-camsim
// on a pseudo-terminal paced like the real line, at 9600 and 115200 baud.
// For each it prints the exchanges, the bytes on the line, their wire time
// at the paced rate, the elapsed time (first byte of the first command to
// the last byte of the last answer, as the tool saw them) and the ratio of
// the two. Prints figures; fails nothing.
#include <unistd.h>

#include <QCoreApplication>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "camsim_process.h"
#include "platform/fake_dialogs.h"
#include "platform/qt/qt_event_loop.h"
#include "platform/qt/qt_ports.h"
#include "transfer/adjust_file.h"
#include "transfer/file_io.h"
#include "ui/tables.h"

namespace {

using namespace z3u70;

struct Args {
  std::vector<int> bauds;
  std::string camsim = std::string(Z3U70_BIN_DIR) + "/z3u70-camsim";
};

// What crossed the line during one transfer.
struct Figures {
  int commands = 0;
  int blocks = 0;
  std::size_t bytes = 0;
  std::int64_t firstUs = -1, lastUs = 0;
  // The tool's share (an answer's last byte to the next command) and the
  // rest of an exchange (a command written to its answer's first byte).
  std::vector<double> toolUs, awayUs;
  bool lastOut = false;
  std::int64_t lastFrameUs = 0;
};

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
  return v[v.size() / 2];
}

// A file of the words of `base` with `changed` words altered (all when -1).
std::string variant(const adjust::Words& base, int changed) {
  std::array<std::uint16_t, adjust::kEepromWords> words{};
  for (std::size_t a = 0; a < words.size(); ++a) words[a] = base[a].value_or(0);
  const int n = changed < 0 ? adjust::kFileWords : changed;
  for (int i = 0; i < n; ++i) {
    // Spread over the EEPROM: the 10 of a typical service change are anywhere.
    const std::size_t a = changed < 0 ? static_cast<std::size_t>(i) : static_cast<std::size_t>(i * 97 + 11);
    words[a] = static_cast<std::uint16_t>(words[a] + 1);
  }
  return adjust::writeAdjustFile(words);
}

class Bench {
 public:
  Bench(const std::string& pty, int baud, const std::filesystem::path& dir)
      : baud_(baud), dir_(dir), ports_(pty), window_(Platform{loop_, ports_, dialogs_, cursor_}) {
    window_.link.addWireTap([this](const WireFrame& f) {
      if (!recording_) return;
      if (fig_.firstUs >= 0 && f.outgoing && !fig_.lastOut)
        fig_.toolUs.push_back(static_cast<double>(f.firstUs - fig_.lastFrameUs));
      if (fig_.firstUs >= 0 && !f.outgoing && fig_.lastOut)
        fig_.awayUs.push_back(static_cast<double>(f.firstUs - fig_.lastFrameUs));
      if (fig_.firstUs < 0) fig_.firstUs = f.firstUs;
      fig_.lastUs = f.lastUs;
      fig_.lastOut = f.outgoing;
      fig_.lastFrameUs = f.outgoing ? f.firstUs : f.lastUs;
      fig_.bytes += f.count;
      if (f.outgoing) (f.bytes[0] == SOH ? fig_.blocks : fig_.commands) += 1;
    });
  }

  bool open() {
    QtEventLoop::guarded([this] { window_.FormCreate(); });
    if (!waitSettled()) return false;
    QtEventLoop::guarded([this] {
      window_["Title"].userDblClick();
      window_["pwl"].userSetText("qxtp");
      window_["PageControl1"].userSelectPage(tables::Copy);
    });
    return waitSettled();
  }

  // One transfer: `press` clicks its button; prints its figures.
  void run(const char* name, bool verify, const std::string& file, const char* button) {
    QtEventLoop::guarded([&] {
      window_["VerifyAfterWrite"].userSetChecked(verify);
      window_["Same"].userSetChecked(false);
    });
    dialogs_.openAnswers = {file};
    dialogs_.saveAnswers = {file};
    dialogs_.questionAnswers = {Answer::Yes};
    fig_ = Figures{};
    recording_ = true;
    Control& b = window_[button];
    QtEventLoop::guarded([&b] { b.visible() ? b.userClick() : b.click(); });
    runner_.runUntil([this] { return !window_.copyPage.running() && window_.settled(); }, 600'000);
    recording_ = false;
    const double wireS = static_cast<double>(fig_.bytes) * 10.0 / baud_;
    const double elapsedS = static_cast<double>(fig_.lastUs - fig_.firstUs) / 1e6;
    const auto& o = window_.copyPage.outcome();
    const bool ok = o.kind == CopyOutcome::Kind::Complete;
    std::printf("  %-26s %6d%s %8zu %9.3f %10.3f %9.4f  %+7.2f %% %8.0f %8.0f%s\n", name, fig_.commands,
                fig_.blocks ? "+B" : "  ", fig_.bytes, wireS, elapsedS, elapsedS / wireS,
                100.0 * (elapsedS / wireS - 1.0), median(fig_.toolUs), median(fig_.awayUs),
                ok ? "" : ("  FAILED: " + o.text).c_str());
  }

  std::string path(const char* name) const { return (dir_ / name).string(); }

 private:
  bool waitSettled() {
    return runner_.runUntil([this] { return window_.settled(); }, 30'000);
  }

  int baud_;
  std::filesystem::path dir_;
  QtEventLoop loop_;
  QtLoopRunner runner_;
  QtPortFactory ports_;
  RecordingDialogs dialogs_;
  RecordingCursor cursor_;
  TFZ3K7 window_;
  Figures fig_;
  bool recording_ = false;
};

void benchAt(const Args& a, int baud) {
  const auto dir = std::filesystem::temp_directory_path() /
                   ("z3u70-bench-transfer-" + std::to_string(::getpid()) + "-" + std::to_string(baud));
  std::filesystem::create_directories(dir);
  bench::CamsimProcess cam(a.camsim, {"--pty", "--baud", std::to_string(baud)});
  if (cam.announced().rfind("pty ", 0) != 0) {
    std::printf("z3u70-camsim did not start (%s)\n", a.camsim.c_str());
    return;
  }
  const std::string pty = cam.announced().substr(4);
  Bench b(pty, baud, dir);
  std::printf("Transfers through the tool link, z3u70-camsim on %s at %d baud\n", pty.c_str(), baud);
  if (!b.open()) {
    std::printf("  the camera did not answer\n");
    return;
  }
  std::printf("  %-26s %8s %8s %9s %10s %9s  %9s %8s %8s\n", "transfer", "commands", "bytes", "wire s",
              "elapsed s", "el./wire", "overhead", "tool us", "away us");
  const std::string own = b.path("own.dat");
  b.run("backup (Camera->PC)", false, own, "CtopOK2");
  const auto base = adjust::checkAdjustFile(adjust::readFileBytes(own, 1 << 20).bytes).words;
  const std::string other = b.path("other.dat"), ten = b.path("ten.dat");
  adjust::writeFileReplacing(other, variant(base, -1));
  adjust::writeFileReplacing(ten, variant(base, 10));
  b.run("single restore", false, other, "ptocOk");
  b.run("single restore + verify", true, own, "ptocOk");
  b.run("changed-only (10) + verify", true, ten, "ptocChanged");
  b.run("block restore", false, own, "ptocOk2");
  b.run("block restore + verify", true, other, "ptocOk2");
  b.run("verify", true, other, "VerifyFile");
  std::filesystem::remove_all(dir);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  Args a;
  for (int i = 1; i < argc; ++i) {
    const std::string s = argv[i];
    auto next = [&] { return i + 1 < argc ? std::string(argv[++i]) : std::string(); };
    if (s == "--baud")
      a.bauds.push_back(std::max(300, std::atoi(next().c_str())));
    else if (s == "--camsim")
      a.camsim = next();
    else {
      std::printf("usage: z3u70-bench-transfer [--baud B]... [--camsim PATH]\n");
      return s == "--help" ? 0 : 2;
    }
  }
  if (a.bauds.empty()) a.bauds = {9600, 115200};
  for (int baud : a.bauds) benchAt(a, baud);
  return 0;
}
