// The link's port: opening it, losing it, waiting for it and opening it
// again, and the state that follows from it.
#include "link/link.h"
#include "link/trace_text.h"
#include "platform/trace.h"

namespace z3u70 {

namespace {
using trace::Area;
using trace_text::counted;
}  // namespace

// ---- the connection ------------------------------------------------------------------

bool Link::DR_check() const {
  return comm_.DsrState();
}

void Link::CnctDataLink(int port, int baud) {
  comm_.Close();
  comm_.SetBaudRate(baud);
  comm_.SetPort(static_cast<std::uint8_t>(port));
  try {
    comm_.Open();
  } catch (const ECommError& e) {
    trace::warning(Area::Port, [&] { return "cannot open " + portName() + ": " + e.what(); });
    throw;
  }
}

std::string Link::portName() const {
  return comm_.PortName();
}

void Link::setState(LinkState s) {
  port_.state = s;
  if (events.stateChanged) events.stateChanged(s);
}

void Link::portOpened() {
  parser_.reset();
  heardSinceOpen_ = false;
  up_ = true;
  previous_ = {};
  lineFreeUs_ = 0;
  // Another port may carry another camera: how quickly it answers is learnt anew.
  waits_.forgetTurnaround();
  port_.opened();
  trace::info(Area::Port, [&] { return portName() + " open"; });
  setState(LinkState::Connected);
  // A drive the port was lost under may still be running.
  letGo();
}

void Link::commLost(const std::string& why) {
  port_.lostReason = why;
  if (port_.state == LinkState::Lost) {
    // A reconnection attempt that failed (a server still down): the
    // adjuster knows already; keep trying.
    trace::debug(Area::Port, [&] { return portName() + " not back yet: " + why; });
    reconnectTimer_->setEnabled(true);
    return;
  }
  trace::warning(Area::Port, [&] {
    return portName() + " lost: " + why + "; " + counted(pending().size(), "command", "commands") +
           " awaiting an answer end; trying again every " + std::to_string(kReconnectMs) + " ms";
  });
  port_.downSinceMs = loop_.nowMs();
  endAll(Ending::PortLost);
  flight_.clear();
  parser_.reset();
  setState(LinkState::Lost);
  reconnectTimer_->setEnabled(true);
  if (events.portLost) events.portLost(why);
  schedule();
  if (events.idle) events.idle();
}

void Link::awaitPort(const std::string& why) {
  port_.lostReason = why;
  if (!port_.awaitingPort) {
    trace::info(Area::Port, [&] {
      return portName() + " cannot be opened: " + why + "; trying again every " +
             std::to_string(kReconnectMs) + " ms";
    });
    port_.downSinceMs = loop_.nowMs();
  }
  port_.awaitingPort = true;
  reconnectTimer_->setEnabled(true);
  setState(LinkState::NotOpen);
}

void Link::tryReconnect() {
  if (!comm_.IsOpen()) {
    try {
      comm_.Open();
    } catch (const ECommError&) {
      return;  // not back yet
    }
  }
  // A connection still being made is looked at again at the next tick.
  if (comm_.Connecting()) return;
  reconnectTimer_->setEnabled(false);
  trace::info(Area::Port, [&] {
    return portName() + " back after " + std::to_string(loop_.nowMs() - port_.downSinceMs) + " ms";
  });
  portOpened();
  if (events.reopened) events.reopened();
}

void Link::Reconnect() {
  trace::info(Area::Port, [&] { return "reconnecting " + portName() + " (Camera -> Reconnect)"; });
  reconnectTimer_->setEnabled(false);
  port_.awaitingPort = false;
  comm_.Close();
  endAll(Ending::PortLost);
  flight_.clear();
  schedule();
  CnctDataLink(1, 9600);  // throws when it cannot be opened; the caller says why
  portOpened();
}

}  // namespace z3u70
