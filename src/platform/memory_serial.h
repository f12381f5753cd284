#pragma once
// Two connected in-memory serial devices: what one end writes, the other end
// reads. Arrival is announced on the event loop, as a real port announces it.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/event_loop.h"
#include "platform/serial_device.h"

namespace z3u70 {

class MemorySerialPair {
 public:
  explicit MemorySerialPair(EventLoop& loop);
  ~MemorySerialPair();

  // The two ends as owning devices (the serial component closes and
  // destroys what it opened, and takes a new one to open again); the pair
  // keeps the shared state alive for whichever end outlives the other.
  std::unique_ptr<SerialDevice> takeA();
  std::unique_ptr<SerialDevice> takeB();

  // Line state that end A sees as DSR (the camera's DTR). nullopt = a device
  // that cannot report DSR.
  void setDsrSeenByA(std::optional<bool> dsr);
  // The pace end A tells for its line (SerialDevice::lineBaud): that of the
  // camera at the far end when it paces what it takes and sends; 0, the
  // default, an unpaced line.
  void setLineBaudOfA(int baud);
  // Makes end A fail as an unplugged adapter would: its error callback runs
  // and later writes are refused.
  void breakLink(const std::string& why);
  // The adapter is back: end A can be opened again (as a new device).
  void mend();
  // Refuse opening end A (a port that does not exist or is busy).
  void setOpenRefused(bool refused);

  // Everything ever written by end A, for tests that count frames, and the
  // size of each write call (a block frame goes out in stages).
  const std::vector<std::uint8_t>& writtenByA() const;
  const std::vector<std::size_t>& writeSizesByA() const;
  void clearWrittenByA();
  // End A refuses writes (a driver that rejects them) without failing as a whole.
  void setWritesRefused(bool refused);
  // End A refuses to set the break state.
  void setBreakRefused(bool refused);

  // Line state as end A last set it.
  bool dtrOfA() const;
  bool breakOfA() const;
  const LineSettings& settingsOfA() const;

  struct Shared;

 private:
  std::shared_ptr<Shared> shared_;
};

}  // namespace z3u70
