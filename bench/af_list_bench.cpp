// z3u70-bench-aflog: continuous auto-focus sampling on the "AF" page through
// the main window model and its window (offscreen) against the in-process
// simulated camera, unpaced: 1000 samples into an empty list, then the last
// 1000 samples into a list already holding the rest of its capacity. Prints
// what one sample costs the tool (decoder, list and its widget), what the
// plot's refresh costs (it runs at most every 100 ms, about every 4 samples
// at 9600 baud), and the memory held with a full list. At 9600 baud a sample
// arrives about every 40 ms; the figures say how much of that the tool uses.
// The plot's redrawing on screen is not included. Fails nothing.
#include <QApplication>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

#include "aflog/af_line.h"
#include "app/main_window.h"
#include "bench_options.h"
#include "platform/fake_dialogs.h"
#include "platform/manual_event_loop.h"
#include "sim/simulated_line.h"
#include "ui/qt/af_plot.h"
#include "ui/qt/main_view.h"
#include "ui/tables.h"

namespace {

using namespace z3u70;
using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

long residentKb() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

struct Figures {
  double sampleMs = 0, refreshMs = 0;
  int intervalMs = 0;  // how often the plot refreshes at the end
};

// Samples continuously until the list holds `upTo` lines; the plot is
// refreshed every fourth sample, as often as it would be on the line.
Figures sampleUntil(TFZ3K7& w, ManualEventLoop& loop, AfPlot& plot, int upTo) {
  Figures f;
  int samples = 0, refreshes = 0, listed = w.afLog.lines();
  w["af_smp_start"].userClick();
  while (listed < upTo && w.afLog.SamplingOn == 1) {
    const auto t = Clock::now();
    loop.runPending(1);  // one posted call: the camera's answer, or the next query
    f.sampleMs += msSince(t);
    if (w.afLog.lines() == listed) continue;
    listed = w.afLog.lines();
    ++samples;
    if (samples % 4 == 0) {
      const auto r = Clock::now();
      plot.refresh();
      f.refreshMs += msSince(r);
      ++refreshes;
    }
  }
  w["af_smp_stop"].userClick();
  loop.runPending();
  plot.refresh();
  f.sampleMs /= samples;
  f.refreshMs /= refreshes;
  f.intervalMs = plot.refreshIntervalMs();
  return f;
}

}  // namespace

int main(int argc, char* argv[]) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  StrictCommandLine options;
  if (auto end =
          bench::readOptions(options, argc, argv, "z3u70-bench-aflog", "usage: z3u70-bench-aflog\n", [] {}))
    return *end;
  ManualEventLoop loop;
  sim::SimulatedLine line(loop, sim::SimOptions{});
  RecordingDialogs dialogs;
  RecordingCursor cursor;
  TFZ3K7 w(Platform{loop, line, dialogs, cursor});
  MainView view(w.controls);
  view.show();
  auto* plot = view.findChild<AfPlot*>();
  w.showHiddenPage(tables::Af);
  w.FormCreate();
  loop.runPending();
  w["PageControl1"].userSelectPage(tables::Af);
  loop.runPending();

  const int cap = AfLog::kCapacity, last = 1000;
  const long emptyKb = residentKb();
  const Figures first = sampleUntil(w, loop, *plot, last);

  // The rest of the capacity pasted in, as samples the plot takes.
  std::string pasted;
  for (int i = 0; i < cap - 2 * last; ++i)
    pasted += afLine({static_cast<std::uint32_t>(i), 2u * i, 3u * i, static_cast<std::uint16_t>(i)}) + "\r\n";
  w["Memo2"].userSetText(w["Memo2"].text() + pasted);
  const auto t = Clock::now();
  plot->refresh();
  const double pasteMs = msSince(t);
  const Figures full = sampleUntil(w, loop, *plot, cap);

  std::printf(
      "AF list, continuous sampling (simulated camera, unpaced; a sample every ~40 ms at 9600 baud)\n");
  std::printf("  into an empty list:         %.3f ms a sample, %.3f ms a plot refresh (every %d ms)\n",
              first.sampleMs, first.refreshMs, first.intervalMs);
  std::printf("  up to %d lines:          %.3f ms a sample, %.3f ms a plot refresh (every %d ms)\n", cap,
              full.sampleMs, full.refreshMs, full.intervalMs);
  std::printf("  plot of %d pasted lines: %.1f ms\n", cap - 2 * last, pasteMs);
  std::printf("  lines listed %d, plotted %d; resident memory %ld KB, %ld KB more than with an empty list\n",
              w.afLog.lines(), plot->samples(), residentKb(), residentKb() - emptyKb);
  return 0;
}
