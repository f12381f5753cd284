/*
 * Creates a raw pseudo-terminal pair and serves its master side as a serial device. openNew sets
 * up both ends and hands them to the private constructor. The constructor's read notifier on the
 * master calls onArrival first, then the guarded ready-read callback. The destructor removes the
 * notifier before closing both descriptors.
 */
#include "platform/qt/pty_camera_end.h"

#include <fcntl.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "platform/qt/qt_event_loop.h"

namespace z3u70 {

std::unique_ptr<PtyCameraEnd> PtyCameraEnd::openNew() {
  int master = -1, slave = -1;
  char name[256] = {};
  if (openpty(&master, &slave, name, nullptr, nullptr) != 0)
    throw std::runtime_error(std::string("openpty: ") + std::strerror(errno));
  termios t{};
  tcgetattr(slave, &t);
  // Raw mode is set on the slave, so the line discipline passes bytes between the two sides
  // unchanged.
  cfmakeraw(&t);
  tcsetattr(slave, TCSANOW, &t);
  // With a non-blocking master, write returns false instead of stalling the loop when the slave
  // side does not drain, and read gives 0 when nothing is queued.
  fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
  fcntl(master, F_SETFD, FD_CLOEXEC);
  fcntl(slave, F_SETFD, FD_CLOEXEC);
  return std::unique_ptr<PtyCameraEnd>(new PtyCameraEnd(master, slave, name));
}

PtyCameraEnd::PtyCameraEnd(int master, int slave, std::string path)
    : master_(master), slave_(slave), path_(std::move(path)) {
  notifier_ = std::make_unique<QSocketNotifier>(master_, QSocketNotifier::Read);
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] {
    if (onArrival) onArrival();
    if (onReadyRead_) QtEventLoop::guarded(onReadyRead_);
  });
}

PtyCameraEnd::~PtyCameraEnd() {
  // The notifier goes first, so it no longer watches master_ once that descriptor is closed.
  notifier_.reset();
  ::close(slave_);
  ::close(master_);
}

void PtyCameraEnd::purge() {
  tcflush(master_, TCIOFLUSH);
}

bool PtyCameraEnd::write(const std::uint8_t* data, std::size_t count) {
  while (count > 0) {
    const ssize_t n = ::write(master_, data, count);
    if (n <= 0) return false;  // nobody reads and the terminal is full: the bytes are lost
    data += n;
    count -= static_cast<std::size_t>(n);
  }
  return true;
}

std::size_t PtyCameraEnd::bytesAvailable() const {
  int n = 0;
  // A failed ioctl and an empty queue both give 0.
  return ioctl(master_, FIONREAD, &n) == 0 && n > 0 ? static_cast<std::size_t>(n) : 0;
}

std::size_t PtyCameraEnd::read(std::uint8_t* data, std::size_t count) {
  const ssize_t n = ::read(master_, data, count);
  return n > 0 ? static_cast<std::size_t>(n) : 0;
}

}  // namespace z3u70
