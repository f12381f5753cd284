// z3u70-adjust: the camera adjust tool.
//
//   z3u70-adjust [--port NAME] [--simulate] [--log FILE] [--screenshot FILE [--page CAPTION]]
//
// The camera is on COM1 unless --port names another port (COMn, a device
// path, tcp://HOST:PORT); --simulate talks to the built-in simulated camera.
#include <QApplication>
#include <QCommandLineParser>
#include <QFont>
#include <QFontInfo>
#include <QPixmap>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <memory>
#include <optional>

#include "app/main_window.h"
#include "link/wire_recorder.h"
#include "platform/qt/qt_event_loop.h"
#include "platform/qt/qt_ports.h"
#include "platform/qt_widgets/qt_dialogs.h"
#include "sim/simulated_line.h"
#include "ui/qt/main_view.h"

namespace {

using namespace z3u70;

// For unattended runs (screenshots): nothing may wait for a user, so every
// message goes to the error output and is answered as a user closing it would.
class ConsoleDialogs : public Dialogs {
 public:
  Answer messageBox(const std::string& text, const std::string& caption, Buttons buttons) override {
    std::fprintf(stderr, "[%s] %s\n", caption.c_str(), text.c_str());
    return buttons == Buttons::Ok                 ? Answer::Ok
           : buttons == Buttons::AbortRetryIgnore ? Answer::Ignore
                                                  : Answer::Cancel;
  }
  void showError(const std::string& message) override { std::fprintf(stderr, "%s\n", message.c_str()); }
  std::optional<std::string> openFile(const std::string&) override { return std::nullopt; }
  std::optional<std::string> saveFile(const std::string&) override { return std::nullopt; }
};

// Waits until no page read sequence runs (or the time is up), then calls done.
void whenIdle(TFZ3K7& w, int budgetMs, std::function<void()> done) {
  auto* poll = new QTimer;
  auto started = std::make_shared<qint64>(QtEventLoop().nowMs());
  QObject::connect(poll, &QTimer::timeout, [poll, &w, budgetMs, started, done] {
    const bool idle = w.link.SequenceStep == 0 && w.link.BusyFlag == 0;
    if (!idle && QtEventLoop().nowMs() - *started < budgetMs) return;
    poll->stop();
    poll->deleteLater();
    done();
  });
  poll->start(50);
}

}  // namespace

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("z3u70-adjust");
  {
    // The pages were laid out for a small 11-pixel font; a larger default
    // would push the widest page past a 1280 x 800 screen.
    QFont font = QApplication::font();
    if (QFontInfo(font).pixelSize() > 11) {
      font.setPixelSize(11);
      QApplication::setFont(font);
    }
  }

  QCommandLineParser cli;
  cli.setApplicationDescription("Z3U70 Camera Adjust Tool");
  cli.addHelpOption();
  QCommandLineOption portOpt("port",
                             "Camera port: COMn, a device path such as /dev/ttyUSB0, or tcp://HOST:PORT "
                             "for a serial device server. Default: the first serial port.",
                             "NAME");
  QCommandLineOption simOpt("simulate", "Talk to the built-in simulated camera instead of a port.");
  QCommandLineOption shotOpt(
      "screenshot", "Save a picture of the window to FILE once the page is read, then quit.", "FILE");
  QCommandLineOption logOpt("log", "Write every frame sent and received to FILE (the wire log).", "FILE");
  QCommandLineOption pageOpt("page", "With --screenshot: the page to show (its tab caption, e.g. Easy2).",
                             "CAPTION");
  cli.addOptions({portOpt, simOpt, logOpt, shotOpt, pageOpt});
  cli.process(app);
  if (cli.isSet(portOpt) && cli.isSet(simOpt)) {
    std::fprintf(stderr, "z3u70-adjust: --port and --simulate exclude each other\n");
    return 2;
  }
  const bool unattended = cli.isSet(shotOpt);

  QtEventLoop loop;
  QtDialogs qtDialogs;
  ConsoleDialogs consoleDialogs;
  Dialogs& dialogs = unattended ? static_cast<Dialogs&>(consoleDialogs) : qtDialogs;
  QtEventLoop::setUncaughtHandler([&dialogs](const std::exception& e) { dialogs.showError(e.what()); });
  QtCursor cursor;

  std::unique_ptr<SerialDeviceFactory> ports;
  if (cli.isSet(simOpt)) {
    sim::SimOptions options;
    options.baud = 9600;  // answers come as fast as the real line carries them
    ports = std::make_unique<sim::SimulatedLine>(loop, options);
  } else {
    std::optional<std::string> port1;
    if (cli.isSet(portOpt)) port1 = cli.value(portOpt).toStdString();
    ports = std::make_unique<QtPortFactory>(port1);
  }

  TFZ3K7 window(Platform{loop, *ports, dialogs, cursor});

  std::unique_ptr<WireRecorder> wireLog;
  if (cli.isSet(logOpt)) {
    wireLog = WireRecorder::open(cli.value(logOpt).toStdString());
    if (!wireLog) {
      std::fprintf(stderr, "z3u70-adjust: cannot write the wire log %s\n", qPrintable(cli.value(logOpt)));
      return 2;
    }
    wireLog->start(window.link, "z3u70-adjust");
  }
  MainView view(window.controls);
  qtDialogs.setWindow(&view);
  cursor.setWindow(&view);
  window.onCloseWindow = [&view] { view.close(); };
  window.onFocusControl = [&view](const std::string& name) { view.focusControl(name); };
  // The push-switch window: its keys come with the push-switch panel; until
  // then the menu opens the (empty) window, not modal, as it will later.
  QWidget switchWindow(&view, Qt::Tool);
  switchWindow.setWindowTitle("SW");
  switchWindow.setFixedSize(240, 160);
  window.onShowSwitchWindow = [&switchWindow] {
    switchWindow.show();
    switchWindow.raise();
  };
  view.onCloseRequested = [&window] { window.FormDestroy(); };

  view.show();
  QtEventLoop::guarded([&window] { window.FormCreate(); });

  if (unattended) {
    const QString file = cli.value(shotOpt);
    const std::string page = cli.value(pageOpt).toStdString();
    whenIdle(window, 20000, [&, file, page] {
      auto grabNow = [&view, file] {
        const bool ok = view.grab().save(file);
        if (!ok) std::fprintf(stderr, "z3u70-adjust: cannot write %s\n", qPrintable(file));
        QApplication::exit(ok ? 0 : 1);
      };
      // Layouts and scroll bars settle on the loop after the last change.
      auto grab = [grabNow] { QTimer::singleShot(300, grabNow); };
      if (page.empty()) return grab();
      auto& pages = window.controls["PageControl1"];
      const auto sheets = pages.pages();
      for (int i = 0; i < static_cast<int>(sheets.size()); ++i)
        if (sheets[i]->caption() == page) {
          sheets[i]->setTabVisible(true);
          QtEventLoop::guarded([&pages, i] { pages.userSelectPage(i); });
          return whenIdle(window, 20000, grab);
        }
      std::fprintf(stderr, "z3u70-adjust: no page %s\n", page.c_str());
      QApplication::exit(2);
    });
  }
  return app.exec();
}
