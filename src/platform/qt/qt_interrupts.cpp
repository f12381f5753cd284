#include "platform/qt/qt_interrupts.h"

#include <QSocketNotifier>
#include <memory>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#endif

namespace z3u70 {

#ifndef _WIN32
namespace {

int wakePipe[2] = {-1, -1};

extern "C" void onSignal(int signal) {
  // Only what is safe in a signal handler: one write, errno kept.
  const int saved = errno;
  const unsigned char n = static_cast<unsigned char>(signal);
  [[maybe_unused]] const auto written = ::write(wakePipe[1], &n, 1);
  errno = saved;
}

}  // namespace

void routeInterruptsToLoop(std::function<void(int signal)> receiver) {
  // Lives as long as the program: signals may come until it ends.
  static std::unique_ptr<QSocketNotifier> notifier;
  if (!receiver) {
    // Nobody to tell any more: the signals act as they always do.
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) std::signal(signal, SIG_DFL);
    notifier.reset();
    return;
  }
  if (wakePipe[0] < 0) {
    if (::pipe(wakePipe) != 0) return;
    for (int fd : wakePipe) {
      ::fcntl(fd, F_SETFD, FD_CLOEXEC);
      ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    }
  }
  notifier = std::make_unique<QSocketNotifier>(wakePipe[0], QSocketNotifier::Read);
  QObject::connect(notifier.get(), &QSocketNotifier::activated, [receiver = std::move(receiver)] {
    unsigned char n = 0;
    while (::read(wakePipe[0], &n, 1) == 1) {
      struct sigaction dflt {};
      dflt.sa_handler = SIG_DFL;
      sigemptyset(&dflt.sa_mask);
      ::sigaction(n, &dflt, nullptr);
      receiver(n);
    }
  });
  struct sigaction sa {};
  sa.sa_handler = onSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) ::sigaction(signal, &sa, nullptr);
}
#else
void routeInterruptsToLoop(std::function<void(int)>) {}
#endif

}  // namespace z3u70
