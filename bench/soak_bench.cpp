// z3u70-bench-soak: the tool kept busy for an hour against z3u70-camsim on a
// pseudo-terminal that spoils about one reply in seventy (every fault kind
// in turn: lost, bad CRC, no ETX, noise, ACK/NAK, split, refused, 1.5 s
// late; and answers out of place: a stray before the answer, the answer
// twice, 1.1 s late, the one before again, another command's instead).
// Each cycle samples the AF evaluation values continuously, then
// reads page after page. Every minute it prints the tool's resident memory
// (and the camera's) and the errors survived so far, so that a leak shows
// as a slope. Prints figures; fails nothing.
#include <unistd.h>

#include <QCoreApplication>
#include <QTimer>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "bench_options.h"
#include "camsim_process.h"
#include "platform/qt/qt_event_loop.h"
#include "platform/qt/qt_ports.h"
#include "ui/tables.h"

namespace {

using namespace z3u70;

struct Args {
  int minutes = 60;
  int baud = 115200;
  std::string camsim = std::string(Z3U70_BIN_DIR) + "/z3u70-camsim";
};

// The tool's message boxes, counted by what they say; nothing is kept, so
// that the bench itself does not grow.
class CountingDialogs : public Dialogs {
 public:
  std::map<std::string, long> shown;  // a few kinds of message, by their first words
  long total = 0;
  Answer messageBox(const std::string& text, const std::string& caption, Buttons) override {
    ++total;
    ++shown[caption + ": " + text.substr(0, std::min<std::size_t>(text.find_first_of(".:("), 48))];
    return Answer::Ignore;
  }
  void showError(const std::string& message) override { messageBox(message, "exception", Buttons::Ok); }
  std::optional<std::string> openFile(const std::string&) override { return std::nullopt; }
  std::optional<std::string> saveFile(const std::string&) override { return std::nullopt; }
};

class NoCursor : public CursorService {
 public:
  void setShape(CursorShape) override {}
  void nudgePointer() override {}
};

// Resident memory of a process in KB (0 when it cannot be read).
long residentKb(pid_t pid) {
  std::ifstream in(pid > 0 ? "/proc/" + std::to_string(pid) + "/statm" : std::string("/proc/self/statm"));
  long size = 0, resident = 0;
  in >> size >> resident;
  return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

// About one reply in seventy spoiled or put out of place: every kind of
// fault, each with a period of its own (primes, so that the kinds seldom
// meet on one reply).
std::vector<std::string> faultArgs() {
  const std::pair<const char*, int> kinds[] = {
      {"drop", 401},       {"bad-crc", 503},     {"no-etx", 701}, {"noise", 907},  {"acknak", 1103},
      {"split", 1301},     {"bad-status", 1699}, {"delay", 1901}, {"stray", 1009}, {"twice", 1201},
      {"late=1100", 1409}, {"stale", 1511},      {"wrong", 1801}};
  std::vector<std::string> out = {"--delay", "1500"};  // later than the tool's wait: it sends again
  for (auto [kind, n] : kinds) {
    out.push_back("--fault");
    out.push_back(std::string(kind) + ":" + std::to_string(n));
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  Args a;
  StrictCommandLine line;
  line.addValue("minutes", "N");
  line.addValue("baud", "B");
  line.addValue("camsim", "PATH");
  if (auto end = bench::readOptions(
          line, argc, argv, "z3u70-bench-soak",
          "usage: z3u70-bench-soak [--minutes 60] [--baud 115200] [--camsim PATH]\n", [&] {
            a.minutes = static_cast<int>(line.number("minutes", 1, 1'000'000, "minutes", a.minutes));
            a.baud = static_cast<int>(
                line.number("baud", bench::kLowestBaud, bench::kHighestBaud, "a baud rate", a.baud));
            a.camsim = line.value("camsim", a.camsim);
          }))
    return *end;
  std::vector<std::string> camArgs = {"--pty", "--baud", std::to_string(a.baud)};
  for (auto& f : faultArgs()) camArgs.push_back(f);
  bench::CamsimProcess cam(a.camsim, camArgs);
  if (cam.announced().rfind("pty ", 0) != 0) {
    std::printf("z3u70-camsim did not start (%s)\n", a.camsim.c_str());
    return 0;
  }
  const std::string pty = cam.announced().substr(4);

  QtEventLoop loop;
  QtPortFactory ports(pty);
  CountingDialogs dialogs;
  NoCursor cursor;
  QtEventLoop::setUncaughtHandler([&dialogs](const std::exception& e) { dialogs.showError(e.what()); });
  TFZ3K7 w(Platform{loop, ports, dialogs, cursor});

  long replies = 0, commands = 0, samplingRestarts = 0, pageReads = 0;
  std::map<Ending, long> ended;  // requests that ended without an answer, by how
  std::int64_t lastReplyMs = 0;
  w.link.addWireTap([&](const WireFrame& f) {
    if (f.outgoing) {
      ++commands;
    } else {
      ++replies;
      lastReplyMs = loop.nowMs();
    }
  });
  w.link.addEndListener([&ended](const RequestEnd& e) {
    if (e.how != Ending::Answered && e.how != Ending::Refused) ++ended[e.how];
  });
  auto act = [&dialogs](const std::function<void()>& f) {
    QtEventLoop::guarded([&] {
      try {
        f();
      } catch (const std::exception& e) {
        dialogs.showError(e.what());
      }
    });
  };
  act([&] {
    w.FormCreate();
    w["Title"].userDblClick();
    w["pwl"].userSetText("qxtp");
    w.showHiddenPage(tables::Af);
  });

  // Each cycle: 10 s of continuous AF sampling, then 10 s of page reads, one
  // after the other as fast as the line carries them.
  constexpr std::int64_t kCycleMs = 20000, kSamplingMs = 10000;
  const int pages[] = {tables::Easy, tables::Easy2, tables::Line,     tables::Debug,
                       tables::Kizu, tables::Copy,  tables::CcdDefect};
  std::size_t nextPage = 0;
  const std::int64_t startMs = loop.nowMs();
  std::int64_t cycle = -1;
  bool sampling = false;
  QTimer tick;
  QObject::connect(&tick, &QTimer::timeout, [&] {
    act([&] {
      const std::int64_t t = loop.nowMs() - startMs;
      Control& pc = w["PageControl1"];
      if (t / kCycleMs != cycle) {
        cycle = t / kCycleMs;
        sampling = true;
        w["af_clear"].userClick();  // the list holds 20 000 lines; a cycle fills a few thousand
      }
      if (sampling && t % kCycleMs >= kSamplingMs) {
        sampling = false;
        w["af_smp_stop"].userClick();
      }
      if (sampling && pc.activePage() != tables::Af) {
        pc.userSelectPage(tables::Af);  // refused while a page read holds the tabs: again at the next tick
      } else if (sampling) {
        // Not started yet (a page read held the link), or stalled by a refused
        // answer, which leaves SamplingOn set with no query out: start it again.
        const bool stalled = w.afLog.SamplingOn && w.settled();
        if ((!w.afLog.SamplingOn && w.link.gateOpen()) || stalled) {
          if (stalled) ++samplingRestarts;
          w["af_smp_start"].userClick();
        }
      } else if (w.settled()) {
        ++pageReads;
        const int page = pages[nextPage++ % std::size(pages)];
        if (pc.activePage() == page)
          w.reader.ReLoadClick();
        else
          pc.userSelectPage(page);
      }
    });
  });
  tick.start(10);

  std::printf("soak: %d minutes against z3u70-camsim on %s at %d baud, ~1.4 %% of replies spoiled\n",
              a.minutes, pty.c_str(), a.baud);
  std::printf("%6s %10s %10s %10s %10s %8s %8s %8s %8s\n", "minute", "tool KB", "camsim KB", "commands",
              "replies", "errors", "freed", "framing", "restarts");
  std::fflush(stdout);
  int minute = 0;
  long firstKb = 0, maxKb = 0, lastKb = 0;
  QTimer everyMinute;
  QObject::connect(&everyMinute, &QTimer::timeout, [&] {
    ++minute;
    lastKb = residentKb(0);
    if (minute == 1) firstKb = lastKb;
    maxKb = std::max(maxKb, lastKb);
    long freedAll = 0;
    for (auto& [why, n] : ended) freedAll += n;
    std::printf("%6d %10ld %10ld %10ld %10ld %8ld %8ld %8d %8ld%s\n", minute, lastKb, residentKb(cam.pid()),
                commands, replies, dialogs.total, freedAll, w.link.framingErrors(), samplingRestarts,
                loop.nowMs() - lastReplyMs > 30000 ? "  (no reply for 30 s)" : "");
    std::fflush(stdout);
    if (minute >= a.minutes) QCoreApplication::quit();
  });
  everyMinute.start(60000);
  app.exec();
  tick.stop();
  everyMinute.stop();
  w.FormDestroy();
  cam.stop();

  std::printf(
      "\nresident memory of the tool: %ld KB after the first minute, %ld KB at the end, %ld KB at most\n",
      firstKb, lastKb, maxKb);
  std::printf("exchanges: %ld commands, %ld replies; %ld page reads started; sampling restarted %ld times\n",
              commands, replies, pageReads, samplingRestarts);
  std::printf(
      "commands ended without an answer: %ld given up, %ld lost, %ld port lost; framing errors: %d; "
      "stray answers: %d\n",
      ended[Ending::GivenUp], ended[Ending::Lost], ended[Ending::PortLost], w.link.framingErrors(),
      w.link.strays());
  std::printf("errors survived (messages the adjuster would have seen): %ld\n", dialogs.total);
  for (const auto& [what, n] : dialogs.shown) std::printf("  %6ld  %s\n", n, what.c_str());
  return 0;
}
