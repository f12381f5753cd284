// z3u70-adjust: the camera adjust tool (see --help).
//
// The camera is on COM1 unless --port names another port (COMn, a device
// path, tcp://HOST:PORT) or the adjuster chose one with Option -> Port...
// (remembered for the next start); --simulate talks to the built-in
// simulated camera.
#include <QApplication>
#include <QBuffer>
#include <QFileInfo>
#include <QFont>
#include <QFontInfo>
#include <QPixmap>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>

#include "app/main_window.h"
#include "app/programs/adjust_options.h"
#include "link/wire_recorder.h"
#include "platform/qt/qt_event_loop.h"
#include "platform/qt/qt_interrupts.h"
#include "platform/qt/qt_ports.h"
#include "platform/qt/qt_trace.h"
#include "platform/qt/qt_translations.h"
#include "platform/qt/window_settings.h"
#include "platform/qt_widgets/qt_dialogs.h"
#include "platform/replace_file.h"
#include "platform/trace_file.h"
#include "sim/simulated_line.h"
#include "ui/qt/camera_finder_dialog.h"
#include "ui/qt/main_view.h"
#include "ui/qt/monitor_window.h"
#include "ui/qt/port_dialog.h"
#include "ui/tables.h"

namespace {

using namespace z3u70;

// For unattended runs (screenshots): nothing may wait for a user, so every
// message goes to the error output and is answered as a user closing it
// would; what went wrong is remembered for the exit code.
class ConsoleDialogs : public Dialogs {
 public:
  Answer messageBox(const std::string& text, const std::string& caption, Buttons buttons) override {
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    if (caption == "Comm.ERR" || caption == "ERR" || text.find("(DR OFF)") != std::string::npos)
      failure = caption + ": " + text;
    return buttons == Buttons::Ok                 ? Answer::Ok
           : buttons == Buttons::AbortRetryIgnore ? Answer::Ignore
                                                  : Answer::Cancel;
  }
  void showError(const std::string& message) override {
    std::fprintf(stderr, "%s\n", message.c_str());
    failure = message;
  }
  // A file dialog takes --file, or is cancelled without one.
  std::optional<std::string> openFile(const std::string&) override { return file; }
  std::optional<std::string> saveFile(const std::string&) override { return file; }
  std::string failure;
  std::optional<std::string> file;
};

// With --simulate, Option -> Port... may turn to a real port and back: port
// 1 is the simulated line or the port chosen, whichever was chosen last.
class SimulatedOrReal : public SerialDeviceFactory {
 public:
  SimulatedOrReal(std::unique_ptr<sim::SimulatedLine> simulated, std::unique_ptr<QtPortFactory> real)
      : simulated_(std::move(simulated)), real_(std::move(real)) {}
  std::unique_ptr<SerialDevice> create(int n) override { return current().create(n); }
  std::string unavailableReason(int n) const override { return current().unavailableReason(n); }
  std::string displayName(int n) const override { return current().displayName(n); }
  void useSimulated(bool on) { useSimulated_ = on; }
  sim::SimulatedLine& simulated() { return *simulated_; }
  QtPortFactory& real() { return *real_; }

 private:
  SerialDeviceFactory& current() const {
    return useSimulated_ ? static_cast<SerialDeviceFactory&>(*simulated_) : *real_;
  }
  std::unique_ptr<sim::SimulatedLine> simulated_;
  std::unique_ptr<QtPortFactory> real_;
  bool useSimulated_ = true;
};

// Waits until the link has settled (or the time is up), then calls done.
void whenSettled(TFZ3K7& w, int budgetMs, std::function<void()> done) {
  auto* poll = new QTimer;
  auto started = std::make_shared<qint64>(QtEventLoop().nowMs());
  QObject::connect(poll, &QTimer::timeout, [poll, &w, budgetMs, started, done] {
    if (!w.settled() && QtEventLoop().nowMs() - *started < budgetMs) return;
    poll->stop();
    poll->deleteLater();
    done();
  });
  poll->start(50);
}

// A user's action for a screenshot: NAME clicks the control; NAME=VALUE
// types VALUE into an edit or chooses item VALUE (its index) of a list.
// False when there is no such control.
bool actOn(TFZ3K7& w, const std::string& action) {
  const auto eq = action.find('=');
  Control* c = w.controls.find(action.substr(0, eq));
  if (!c) return false;
  QtEventLoop::guarded([c, &action, eq] {
    if (eq == std::string::npos)
      c->userClick();
    else if (c->kind() == Kind::ComboBox || c->kind() == Kind::RadioGroup)
      c->userSelect(std::atoi(action.c_str() + eq + 1));
    else
      c->userSetText(action.substr(eq + 1));
  });
  return true;
}

}  // namespace

int main(int argc, char* argv[]) {
  // The command line is read before the toolkit starts, so that --help and
  // a mistyped option need no display.
  QStringList args;
  for (int i = 0; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
  AdjustCommandLine line;
  if (const std::optional<int> ended = line.read(args)) {
    std::fputs(line.said.c_str(), *ended == kAdjustOk ? stdout : stderr);
    return *ended;
  }
  const QCommandLineParser& cli = line.cli;
  const QString shotWindow = cli.value(line.windowOpt);

  QApplication app(argc, argv);
  QApplication::setApplicationName("z3u70-adjust");
  QApplication::setOrganizationName("z3u70");
  {
    // The pages were laid out for a small 11-pixel font; a larger default
    // would push the widest page past a 1280 x 800 screen.
    QFont font = QApplication::font();
    if (QFontInfo(font).pixelSize() > 11) {
      font.setPixelSize(11);
      QApplication::setFont(font);
    }
  }
  // Before anything is built or shown: every caption and message in the
  // language chosen.
  const Translations translations(line.language.value_or(systemLanguage()));
  const bool unattended = cli.isSet(line.shotOpt);
  const int afterMs = line.afterMs;

  if (unattended) {
    // Refused now rather than once the page has been read.
    const std::string shot = cli.value(line.shotOpt).toStdString();
    if (const std::string why = whyNotReplaceable(shot); !why.empty()) {
      std::fprintf(stderr, "z3u70-adjust: cannot write %s: %s\n", shot.c_str(), why.c_str());
      return 1;
    }
  }

  // The logic's trace through the logging categories, which QT_LOGGING_RULES
  // switches; --trace FILE sends them to the file.
  std::unique_ptr<TraceFile> traceFile;  // outlives the categories' route into it
  QtTrace qtTrace;
  if (cli.isSet(line.traceOpt)) {
    std::string why;
    traceFile = TraceFile::open(cli.value(line.traceOpt).toStdString(), why);
    if (!traceFile) {
      std::fprintf(stderr, "z3u70-adjust: cannot write the trace %s: %s\n",
                   qPrintable(cli.value(line.traceOpt)), why.c_str());
      return 2;
    }
    traceFile->start("z3u70-adjust");
    qtTrace.writeTo(traceFile.get());
  }

  QtEventLoop loop;
  QtDialogs qtDialogs;
  ConsoleDialogs consoleDialogs;
  if (cli.isSet(line.fileOpt)) consoleDialogs.file = cli.value(line.fileOpt).toStdString();
  Dialogs& dialogs = unattended ? static_cast<Dialogs&>(consoleDialogs) : qtDialogs;
  QtEventLoop::setUncaughtHandler([&dialogs](const std::exception& e) { dialogs.showError(e.what()); });
  QtCursor cursor;

  WindowSettings settings(WindowSettings::defaultFile(), [](const std::string& note) {
    std::fprintf(stderr, "z3u70-adjust: %s\n", note.c_str());
  });
  std::unique_ptr<SerialDeviceFactory> ports;
  QtPortFactory* realPorts = nullptr;
  sim::SimulatedLine* simulated = nullptr;
  SimulatedOrReal* either = nullptr;
  if (cli.isSet(line.simOpt)) {
    sim::SimOptions options;
    options.baud = 9600;  // answers come as fast as the real line carries them
    auto both = std::make_unique<SimulatedOrReal>(std::make_unique<sim::SimulatedLine>(loop, options),
                                                  std::make_unique<QtPortFactory>(std::nullopt));
    either = both.get();
    simulated = &both->simulated();
    realPorts = &both->real();
    ports = std::move(both);
  } else {
    std::optional<std::string> port1;
    if (cli.isSet(line.portOpt))
      port1 = cli.value(line.portOpt).toStdString();
    else if (!unattended)
      port1 = settings.rememberedPort();
    auto qtPorts = std::make_unique<QtPortFactory>(port1);
    realPorts = qtPorts.get();
    ports = std::move(qtPorts);
  }

  TFZ3K7 window(Platform{loop, *ports, dialogs, cursor});
  // A picture taken unattended cannot wait for a port to be plugged in.
  window.waitForPort = !unattended;

  std::unique_ptr<WireRecorder> wireLog;
  if (cli.isSet(line.logOpt)) {
    std::string why;
    wireLog = WireRecorder::open(cli.value(line.logOpt).toStdString(), why);
    if (!wireLog) {
      std::fprintf(stderr, "z3u70-adjust: cannot write the wire log %s: %s\n",
                   qPrintable(cli.value(line.logOpt)), why.c_str());
      return 2;
    }
    wireLog->start(window.link, "z3u70-adjust");
  }
  MainView view(window.controls);
  qtDialogs.setWindow(&view);
  cursor.setWindow(&view);
  window.onCloseWindow = [&view] { view.close(); };
  window.onFocusControl = [&view](const std::string& name) { view.focusControl(name); };
  // The push-switch and Adjust Parameter windows, not modal, beside the main one.
  window.onShowSwitchWindow = [&view] { view.showForm("FSZ3K7"); };
  window.KizuInfo.onShow = [&view] { view.showForm("KizuInfo"); };
  // The monitor records only while it is open: it is made when first asked for.
  std::unique_ptr<MonitorWindow> monitorWindow;
  auto monitor = [&]() -> MonitorWindow& {
    if (!monitorWindow) monitorWindow = std::make_unique<MonitorWindow>(window.link, &view);
    return *monitorWindow;
  };
  window.onShowMonitor = [&monitor] {
    monitor().show();
    monitor().raise();
  };
  window.onShowPortDialog = [&] {
    const auto chosen = PortDialog::ask(window.link.portName(), &view, either != nullptr);
    if (!chosen) return;
    if (either && PortDialog::isSimulated(*chosen)) {
      either->useSimulated(true);
    } else {
      if (either) either->useSimulated(false);
      realPorts->setPort1(*chosen);
      settings.rememberPort(*chosen);
    }
    QtEventLoop::guarded([&window] { window.Reconnect1Click(); });
  };
  // Camera -> Find cameras...: its window, shown by the finder.
  CameraFinderDialog finderDialog(window.finder, &view);
  view.onCloseRequested = [&window] { window.FormDestroy(); };
  // Ctrl-C in the terminal it was started from, SIGTERM, a closed
  // terminal: the window exits as Exit does, letting go what still runs.
  routeInterruptsToLoop([&window](int) { QtEventLoop::guarded([&window] { window.ExitClick(); }); });

  if (cli.isSet(line.afOpt)) window.showHiddenPage(tables::Af);
  // The first read goes out before the window is shown; of the pages only
  // the one shown has been built by then.
  QtEventLoop::guarded([&window] { window.FormCreate(); });
  view.show();
  // The screenshot's chain of actions calls itself through this; it is
  // cleared when the loop ends, which frees the chain.
  std::shared_ptr<std::function<void()>> shotSteps;

  if (unattended) {
    const QString file = cli.value(line.shotOpt);
    const std::string page = cli.value(line.pageOpt).toStdString();
    auto actions = std::make_shared<std::vector<std::string>>();
    for (const QString& a : cli.values(line.actOpt)) actions->push_back(a.toStdString());
    const std::string press = cli.value(line.pressOpt).toStdString();
    whenSettled(window, 20000, [&, file, page, actions, press] {
      auto grabNow = [&, file, press] {
        // A picture of a page that could not be read would show nothing
        // true: say why and fail instead. A pressed button may still be at work.
        if (!window.Comm1.IsOpen() || (!window.settled() && press.empty()) ||
            !consoleDialogs.failure.empty()) {
          std::fprintf(
              stderr, "z3u70-adjust: the page was not read: %s\n",
              consoleDialogs.failure.empty() ? window.pendingWork().c_str() : consoleDialogs.failure.c_str());
          QApplication::exit(1);
          return;
        }
        QWidget* target = &view;
        std::unique_ptr<PortDialog> portDialog;
        if (shotWindow == "monitor") {
          target = &monitor();
        } else if (shotWindow == "port") {
          portDialog = std::make_unique<PortDialog>("/dev/ttyUSB0", listSerialPorts(), &view);
          portDialog->show();
          target = portDialog.get();
        }
        // The picture is made in memory and saved as every file the tool
        // writes: whole or not at all, and only over a regular file.
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        const QByteArray suffix = QFileInfo(file).suffix().toLower().toLatin1();
        const QByteArray format = suffix.isEmpty() ? QByteArray("png") : suffix;
        std::string why = "no picture can be made as " + format.toUpper().toStdString();
        bool ok = target->grab().save(&buffer, format.constData());
        if (ok) {
          const auto saved =
              replaceFile(file.toStdString(),
                          std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
          ok = saved.written();
          why = saved.why;
        }
        if (!ok) std::fprintf(stderr, "z3u70-adjust: cannot write %s: %s\n", qPrintable(file), why.c_str());
        QApplication::exit(ok ? 0 : 1);
      };
      // A button pressed last is pictured while it is at work, --after later.
      auto pressThenGrab = [grabNow, press, &window, afterMs] {
        if (press.empty()) return QTimer::singleShot(300, grabNow);
        Control* button = window.controls.find(press);
        if (!button) {
          std::fprintf(stderr, "z3u70-adjust: no control %s\n", press.c_str());
          return QApplication::exit(2);
        }
        QtEventLoop::guarded([button] { button->userClick(); });
        QTimer::singleShot(afterMs, grabNow);
      };
      // The actions one after the other, each once the camera has answered;
      // layouts and scroll bars settle on the loop after the last change.
      shotSteps = std::make_shared<std::function<void()>>();
      auto next = shotSteps;
      *next = [&window, actions, next, pressThenGrab] {
        if (actions->empty()) return pressThenGrab();
        const std::string a = actions->front();
        actions->erase(actions->begin());
        if (!actOn(window, a)) {
          std::fprintf(stderr, "z3u70-adjust: no control %s\n", a.c_str());
          return QApplication::exit(2);
        }
        whenSettled(window, 20000, *next);
      };
      auto grab = [next] { (*next)(); };
      if (shotWindow == "monitor") {
        monitor().show();
        // Some traffic to show: the page is read again with the monitor open.
        QtEventLoop::guarded([&window] { window.reader.ReLoadClick(); });
        return whenSettled(window, 20000, grab);
      }
      if (page.empty()) return grab();
      if (page == "AF") {
        // A page at work: samples for a few seconds, while the simulated
        // lens's focus is turned step by step through the sharpest point,
        // as an adjuster turning the focus would.
        if (simulated) {
          auto* turn = new QTimer(&view);
          QObject::connect(turn, &QTimer::timeout, [turn, simulated, &loop, step = -16]() mutable {
            auto& cam = simulated->camera().state();
            const auto at = static_cast<std::uint16_t>(cam.bestFocus(loop.nowMs()) + 8 * step);
            cam.focus = {.from = at, .target = at, .sinceMs = loop.nowMs(), .unitsPerMs = 1};
            if (++step > 16) turn->stop();
          });
          turn->start(90);
        }
        window.showHiddenPage(tables::Af);
        QtEventLoop::guarded([&window] { window["PageControl1"].userSelectPage(tables::Af); });
        return whenSettled(window, 20000, [&window, grab] {
          QtEventLoop::guarded([&window] { window["af_smp_start"].userClick(); });
          QTimer::singleShot(3000, [&window, grab] {
            QtEventLoop::guarded([&window] { window["af_smp_stop"].userClick(); });
            whenSettled(window, 20000, grab);
          });
        });
      }
      auto& pages = window.controls["PageControl1"];
      const auto sheets = pages.pages();
      for (int i = 0; i < static_cast<int>(sheets.size()); ++i)
        if (sheets[i]->caption() == page) {
          sheets[i]->setTabVisible(true);
          QtEventLoop::guarded([&pages, i] { pages.userSelectPage(i); });
          return whenSettled(window, 20000, grab);
        }
      std::fprintf(stderr, "z3u70-adjust: no page %s\n", page.c_str());
      QApplication::exit(2);
    });
  }
  const int code = app.exec();
  if (shotSteps) *shotSteps = nullptr;
  trace::info(trace::Area::Ui, [code] { return "window closed: exit code " + std::to_string(code); });
  return code;
}
