#pragma once
// A byte pipe to the camera: a real serial port, a TCP serial server or an
// in-memory link to the simulated camera. The serial component TComm sits on
// top of it and never knows which one it has.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace z3u70 {

struct LineSettings {
  std::int32_t baudRate = 9600;
  int dataBits = 8;
  int parity = 0;    // 0 none, 1 odd, 2 even, 3 mark, 4 space
  int stopBits = 0;  // 0 one, 1 one and a half, 2 two
  bool rtsCts = true;
  bool dtrDsr = false;
  bool xonXoff = false;
};

class SerialDevice {
 public:
  virtual ~SerialDevice() = default;
  // False when the device cannot be opened (missing, busy, refused).
  virtual bool open() = 0;
  // Why the last open failed, in the system's words, naming the device and,
  // where one is known, what fixes it ("/dev/ttyUSB0: permission denied. On
  // Linux ..."); empty when nobody knows. The code is the errno value that
  // names the cause (ENOENT, EACCES, EBUSY, ECONNREFUSED, ...), -1 if none.
  virtual std::string openError() const { return {}; }
  virtual int openErrorCode() const { return -1; }
  // True while a connection is still being made (a TCP serial server):
  // writes are held until it stands, and no answer can be overdue yet.
  virtual bool connecting() const { return false; }
  virtual void close() = 0;
  virtual bool isOpen() const = 0;
  virtual void applySettings(const LineSettings& settings) = 0;
  // Discards whatever waits in either direction.
  virtual void purge() = 0;
  // Discards what has come in and not been read; what was written still
  // goes out (a port closed right after its last command must not take
  // that command with it).
  virtual void purgeInput() { purge(); }
  // Queues the bytes for sending; false when the device refuses them.
  virtual bool write(const std::uint8_t* data, std::size_t count) = 0;
  // Waits up to timeoutMs until everything written has left for the line
  // (a program about to end must not take its last command with it); true
  // when nothing is left. Devices that write at once have nothing to wait for.
  virtual bool drain(int timeoutMs) { return true; }
  // The baud rate at which the line carries what is written (10 bits a
  // byte), when the device knows it: a serial port's own. 0 when it does
  // not (a pseudo-terminal, a TCP connection, an unpaced in-memory line).
  virtual int lineBaud() const { return 0; }
  virtual std::size_t bytesAvailable() const = 0;
  // Reads up to count bytes that have already arrived; returns how many.
  virtual std::size_t read(std::uint8_t* data, std::size_t count) = 0;
  // DSR line state; nullopt for a device that cannot report it (a
  // pseudo-terminal, a TCP connection).
  virtual std::optional<bool> dsr() const = 0;
  virtual void setDtr(bool on) = 0;
  virtual bool setBreak(bool on) = 0;
  // Called on the UI loop whenever new bytes have arrived. Never called after
  // close() or with the callback cleared.
  virtual void setReadyRead(std::function<void()> onReadyRead) = 0;
  // Called on the UI loop when the device fails while open (unplugged,
  // connection lost), with a text for the user.
  virtual void setOnError(std::function<void(const std::string&)> onError) = 0;
};

// Resolves the port numbers of the serial component ("COM1" is port 1) to
// devices. The product maps port 1 to the command line's --port; tests map
// ports to in-memory devices.
class SerialDeviceFactory {
 public:
  virtual ~SerialDeviceFactory() = default;
  // nullptr when the port number names no device at all.
  virtual std::unique_ptr<SerialDevice> create(int portNumber) = 0;
  // Why create() gave no device for that port (a malformed name, say).
  virtual std::string unavailableReason(int portNumber) const {
    return "COM" + std::to_string(portNumber) + ": no such port";
  }
  // The port's name as the adjuster knows it, for the status bar and messages.
  virtual std::string displayName(int portNumber) const { return "COM" + std::to_string(portNumber); }
};

}  // namespace z3u70
