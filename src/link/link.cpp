#include "link/link.h"

#include <algorithm>
#include <charconv>
#include <new>
#include <stdexcept>
#include <utility>

#include "link/hex.h"
#include "link/resend_rules.h"

namespace z3u70 {

namespace {
constexpr const char* kPagePanels[] = {"Panel3", "Panel2", "Panel6", "Panel7", "Panel4", "Panel5"};
constexpr int kCommandSends = 2;  // the first send and one resend
constexpr int kBlockSends = 2;
constexpr std::uint8_t kReset = 0xF1;             // camera reset: may not answer at once
constexpr std::uint8_t kPresetGroup = 0x20;       // presets; item 0 is taken without a busy cursor
constexpr std::uint8_t kWaitForAdjustEnd = 0x46;  // lens adjustment wait: answers when it is done
constexpr std::size_t kBlockStage = 512;          // data part of a block frame goes out in four writes
constexpr const char* kDrOff = "Camera Connection changed (DR OFF)";

// The text of MASK_POS as a decimal integer, failing as the platform's number
// parser does for anything else.
int parseDecimal(const std::string& text) {
  int v = 0;
  const char* b = text.data();
  const char* e = b + text.size();
  auto [ptr, ec] = std::from_chars(b, e, v);
  if (text.empty() || ec != std::errc() || ptr != e)
    throw std::invalid_argument("'" + text + "' is not a valid integer value");
  return v;
}
}  // namespace

Link::Link(ControlModel& controls, TComm& comm, EventLoop& loop, Dialogs& dialogs, CursorService& cursor,
           SharedValues& shared)
    : chains(controls, loop),
      c_(controls),
      comm_(comm),
      loop_(loop),
      dialogs_(dialogs),
      cursor_(cursor),
      shared_(shared) {
  cursorTimer_ = loop_.createTimer(kCursorTimerMs, [this] {
    cursorTimer_->setEnabled(false);
    cursor_.setShape(CursorShape::Normal);
  });
  sendTimer_ = loop_.createTimer(kSendTimerMs, [this] { SendTimerTimer(); });
  reconnectTimer_ = loop_.createTimer(kReconnectMs, [this] { tryReconnect(); });
}

Link::~Link() = default;

// ---- frame codec ---------------------------------------------------------

std::string Link::lastCommandText() const {
  // The block went out after CommandFrame's command: it is the one to name.
  if (awaitingBlock_) return "the adjustment block";
  int n = static_cast<int>(kPayloadSize);
  while (n > 3 && P(n - 1) == 0) --n;
  std::string text;
  for (int i = 0; i < n; ++i) text += (i ? " " : "") + hex_byte(P(i));
  return text;
}

int Link::addWireTap(WireTap t) {
  taps_.emplace_back(nextTapId_, std::move(t));
  return nextTapId_++;
}

void Link::removeWireTap(int id) {
  for (auto it = taps_.begin(); it != taps_.end(); ++it)
    if (it->first == id) {
      taps_.erase(it);
      return;
    }
}

void Link::tap(bool outgoing, const std::uint8_t* bytes, std::size_t count, std::int64_t firstUs) {
  if (taps_.empty()) return;
  const WireFrame f{outgoing, bytes, count, firstUs, loop_.nowUs()};
  for (auto& [id, t] : std::vector(taps_)) t(f);  // a tap may remove itself
}

void Link::writeFrame(const std::uint8_t* bytes, std::size_t count) {
  comm_.Write(bytes, count);
  tap(true, bytes, count, loop_.nowUs());
}

int Link::StxCommand(int count) {
  if (BusyFlag) return 0;
  if (!comm_.IsOpen()) {
    notSent();
    return 0;
  }
  if (P(0) == kReset || (P(1) == kPresetGroup && P(2) == 0x00))
    Cursor_set(0);
  else
    Cursor_set(1);
  const auto id = static_cast<std::uint8_t>(c_["IDUpDown"].position() & 0xFF);
  sealCommandFrame(CommandFrame, count, id);
  writeFrame(CommandFrame.data(), CommandFrame.size());
  awaitingBlock_ = false;
  ReplyTimeout = P(1) == kWaitForAdjustEnd ? kAdjustWaitTicks : kReplyTicks;
  RetryBudget = kCommandSends;
  waitedTicks_ = 0;
  c_["StatusBar1"].setPanelText(1, hex_bytes(CommandFrame.data() + 1, kPayloadSize));
  return 0;
}

void Link::keepAwaitingAnswer() {
  if (!decoding_ || BusyFlag) return;
  ReplyTimeout = kReplyTicks;
  waitedTicks_ = 0;
  Cursor_set(1);
}

int Link::send(std::initializer_list<std::uint8_t> payload) {
  // While a block awaits its reply StxCommand sends nothing; the payload is
  // not written either, so that CommandFrame keeps telling the decoders what
  // the awaited reply answers.
  if (BusyFlag) return 0;
  int i = 0;
  for (auto b : payload) setP(i++, b);
  return StxCommand(i);
}

bool Link::sendIfFree(std::initializer_list<std::uint8_t> payload) {
  if (!Trans_chk()) return false;
  send(payload);
  return true;
}

void Link::writeBlock(const std::vector<std::uint8_t>& frame) {
  // SOH and type, the data in four parts, then ETX and CRC: the camera
  // takes the block in these stages.
  comm_.Write(frame.data(), 2);
  for (std::size_t part = 0; part < kBlockDataSize / kBlockStage; ++part)
    comm_.Write(frame.data() + 2 + part * kBlockStage, kBlockStage);
  comm_.Write(frame.data() + 2 + kBlockDataSize, 3);
  tap(true, frame.data(), frame.size(), loop_.nowUs());
}

void Link::SohCommand() {
  if (BusyFlag) {
    c_["StatusBar1"].setPanelText(1, "Busy");
    return;
  }
  if (!comm_.IsOpen()) {
    notSent();
    return;
  }
  BusyFlag = 1;
  c_["PageControl1"].setEnabled(false);
  Cursor_set(1);
  lastBlock_ = makeBlockFrame(shared_.AdjustImage.data());
  writeBlock(lastBlock_);
  awaitingBlock_ = true;
  ReplyTimeout = kBlockReplyTicks;
  RetryBudget = kBlockSends;
  waitedTicks_ = 0;
  if (auto* bar = optional("ProgressBar3")) bar->setPosition(bar->max());
}

int Link::r_data(std::uint8_t byte) {
  const int crcErrors = parser_.crcErrors();
  switch (parser_.feed(byte)) {
    case ReplyParser::Result::Frame: return parser_.replyEnd();
    case ReplyParser::Result::MissingEtx: framingError(true); return -1;
    case ReplyParser::Result::None:
      if (parser_.crcErrors() != crcErrors) framingError(false);
      return -1;
  }
  return -1;
}

void Link::framingError(bool missingEtx) {
  ++framingErrors_;
  setState(state_);  // the count shows beside the state
  // A bad CRC drops the frame without a word, as it always has; it counts.
  if (!missingEtx) return;
  // Noise or a wrong baud rate spoils frame after frame: one notice for the
  // whole episode, never a stack of boxes.
  const std::int64_t now = loop_.nowMs();
  if (noticeOpen_ || !noticeArmed_ || now - lastNoticeMs_ < kNoticeQuietMs) return;
  noticeArmed_ = false;
  lastNoticeMs_ = now;
  noticeOpen_ = true;
  dialogs_.messageBox("sr_err1", "recv_chr", Buttons::OkCancel);
  noticeOpen_ = false;
}

// ---- transaction engine ----------------------------------------------------

void Link::Cursor_set(int cursor) {
  if (cursor != 0) {
    // A restore still pending from the previous reply would take the
    // hourglass away while this command is in flight.
    cursorTimer_->setEnabled(false);
    cursor_.setShape(CursorShape::Hourglass);
    return;
  }
  cursorTimer_->setEnabled(true);
}

bool Link::DR_check() const {
  return comm_.DsrState();
}

void Link::CnctDataLink(int port, int baud) {
  comm_.Close();
  comm_.SetBaudRate(baud);
  comm_.SetPort(static_cast<std::uint8_t>(port));
  comm_.Open();
}

std::string Link::portName() const {
  return comm_.PortName();
}

void Link::setState(LinkState s) {
  state_ = s;
  const char* what = "";
  switch (s) {
    case LinkState::NotOpen: what = "not open"; break;
    case LinkState::Connected: what = "connected"; break;
    case LinkState::Waiting: what = "waiting for the camera…"; break;
    case LinkState::NoAnswer: what = "no answer"; break;
    case LinkState::Lost: what = "port lost, reconnecting…"; break;
  }
  std::string text = portName() + ": " + what;
  if (framingErrors_ > 0) text += ", " + std::to_string(framingErrors_) + " bad frames";
  c_["StatusBar1"].setPanelText(0, text);
}

void Link::portOpened() {
  parser_.reset();
  LinkPhase = 2;
  lostReason_.clear();
  setState(LinkState::Connected);
}

void Link::Trans_Create() {
  c_["StatusBar1"].setPanelText(0, "Comm. Connecting");
  try {
    CnctDataLink(1, 9600);
  } catch (const ECommError&) {
    setState(LinkState::NotOpen);
    throw;
  }
  portOpened();
  BusyFlag = 0;
  // Replies are supervised from here on, so that a camera that stops
  // answering cannot leave a page disabled for good.
  sendTimer_->setEnabled(true);
  ReLoadClick();
}

void Link::ReLoadClick() {
  if (!DR_check()) {
    dialogs_.messageBox(kDrOff, "Z3U70", Buttons::OkCancel);
    return;
  }
  c_["PageControl1"].setEnabled(false);
  setPagePanelsEnabled(false);
  PageSequence = static_cast<std::uint8_t>(c_["PageControl1"].activePage());
  Trans_init(PageSequence, 0);
}

bool Link::Trans_chk() const {
  if (gateOpen()) return true;
  const bool onlyDefectLock = SequenceStep == 0 && BusyFlag != 1;
  if (onlyDefectLock && !decoding_ && hooks.refusedByDefectLock) hooks.refusedByDefectLock();
  return false;
}

void Link::Comm1CommReceive(std::uint16_t size) {
  for (std::uint16_t i = 0; i < size; ++i) {
    if (!comm_.IsOpen()) return;  // a decoder closed the port (exit)
    std::uint8_t byte = 0;
    // A message box shown while handling an earlier byte may have let a
    // nested notification take the rest.
    if (comm_.Read(&byte, 1) == 0) return;
    if (parser_.state() == ReplyParser::State::Idle && byte == STX) replyFirstUs_ = loop_.nowUs();
    if (r_data(byte) != 3 || LinkPhase != 2) continue;
    if (!taps_.empty()) {
      std::uint8_t line[19];
      std::copy(parser_.frame().begin(), parser_.frame().end(), line);
      line[17] = static_cast<std::uint8_t>(parser_.replyCrc() >> 8);
      line[18] = static_cast<std::uint8_t>(parser_.replyCrc() & 0xFF);
      tap(false, line, sizeof line, replyFirstUs_);
    }
    if (lateDuplicate()) continue;
    c_["StatusBar1"].setPanelText(2, hex_bytes(parser_.frame().data() + 1, kReplyBodySize));
    noticeArmed_ = true;  // the line carries whole frames again
    if (state_ != LinkState::Connected) setState(LinkState::Connected);
    ReplyTimeout = -1;
    LinkPhase = 2;
    Cursor_set(0);
    BusyFlag = 0;
    const auto step = SequenceStep;
    Trans_end();
    // A decoder that changed SequenceStep started or stopped something itself.
    if (SequenceStep != 0 && SequenceStep == step) Trans_init(PageSequence, SequenceStep);
  }
}

// The first reply after a resend is taken, whichever send it answers, and
// remembered. The reply after it is the first send's late second answer when
// it echoes the same group and item while the command now out has others, or
// when it is that answer again byte for byte (the next word of a transfer
// has the same group and item).
bool Link::lateDuplicate() {
  std::array<std::uint8_t, kReplyBodySize> body{};
  std::copy(parser_.frame().begin() + 1, parser_.frame().begin() + 1 + kReplyBodySize, body.begin());
  if (resent_) {
    resent_ = false;
    answerAfterResend_ = body;
    return false;
  }
  if (!answerAfterResend_) return false;
  const auto taken = *std::exchange(answerAfterResend_, std::nullopt);
  const bool echoesTaken = body[1] == taken[1] && body[2] == taken[2];
  const bool echoesCommandOut = body[1] == P(1) && body[2] == P(2);
  return echoesTaken && (!echoesCommandOut || body == taken);
}

void Link::Trans_end() {
  struct Decoding {
    bool& flag;
    explicit Decoding(bool& f) : flag(f) { flag = true; }
    ~Decoding() { flag = false; }
  } decoding(decoding_);
  if (hooks.Trans_end_common) hooks.Trans_end_common();
  // The page shown now decides, not the page whose sequence runs.
  if (hooks.pageDecoder) hooks.pageDecoder(c_["PageControl1"].activePage());
  if (hooks.Trans_cstm_hidden) hooks.Trans_cstm_hidden();
  if (hooks.placeMarker)
    hooks.placeMarker();
  else
    placeDefectMarker();
}

void Link::placeDefectMarker() {
  auto* marker = optional("Shape2");
  auto* picture = optional("Shape1");
  auto* ax = optional("kizu_ax");
  auto* ay = optional("kizu_ay");
  if (!marker || !picture || !ax || !ay) return;
  // The extents are 1 until the camera has reported them; never divide by 0.
  const long long pw = std::max(shared_.PictureWidth, 1);
  const long long ph = std::max(shared_.PictureHeight, 1);
  const auto left = static_cast<int>(hex_value(ax->text()) * picture->width() / pw);
  const auto top = static_cast<int>(hex_value(ay->text()) * picture->height() / ph);
  marker->setVisible(false);
  marker->setBounds(left, top, marker->width(), marker->height());
  marker->setVisible(true);
}

void Link::Trans_init(int page, int k) {
  SequenceStep = k + 1;
  // Every step is a read (P0 = 0x31), written by send() with the rest.
  switch (page) {
    case 4:  // Easy: the status block items 0..11, then the EEPROM word 0x0151
      if (k == 0)
        for (const char* n : {"wb_select", "AWB", "ATWBar", "AWBBar", "WB"})
          if (auto* c = optional(n)) c->setEnabled(true);
      if (k <= 11) return void(send({0x31, 0x60, static_cast<std::uint8_t>(k)}));
      if (k == 12) return void(send({0x31, 0x0C, 0x01, 0x51}));
      break;
    case 5:  // Line: resolution, TV system, IRIS bias, language
      if (k == 0) return void(send({0x31, 0x0A, 0x01}));
      if (k == 1) return void(send({0x31, 0x0A, 0x40}));
      if (k == 2) return void(send({0x31, 0x53}));
      if (k == 3) return void(send({0x31, 0x5B}));
      break;
    case 6:  // Easy2: position number, masks 1..4 at MASK_POS, motion, power-on, comm
      if (k == 0) return void(send({0x31, 0x52, 0x00}));
      if (k >= 1 && k <= 4) {
        int v;
        try {
          v = parseDecimal(c_["MASK_POS"].text());
        } catch (const std::invalid_argument&) {
          // The page cannot be read with that position: free the link, then report.
          endSequence();
          throw;
        }
        return void(
            send({0x31, 0x57, static_cast<std::uint8_t>(k - 1), static_cast<std::uint8_t>(v & 0xFF)}));
      }
      if (k == 5) return void(send({0x31, 0x5C, 0x00, 0x00}));
      if (k == 6) return void(send({0x31, 0x5D, 0x00, 0x00}));
      if (k == 7) return void(send({0x31, 0x5F, 0x00}));
      break;
    default:  // CCD Defect, Debug, Kizu, Copy, AF: resolution and TV system words
      if (k == 0) return void(send({0x31, 0x0A, 0x01}));
      if (k == 1) return void(send({0x31, 0x0A, 0x40}));
      break;
  }
  endSequence();
}

void Link::Trans_init1(int step) {
  Trans_init(0, step);
}
void Link::Trans_init2(int step) {
  Trans_init(1, step);
}
void Link::Trans_init3(int step) {
  Trans_init(2, step);
}
void Link::Trans_init4(int step) {
  Trans_init(3, step);
}
void Link::Trans_init5(int step) {
  Trans_init(4, step);
}
void Link::Trans_init6(int step) {
  Trans_init(5, step);
}
void Link::Trans_init7(int step) {
  Trans_init(6, step);
}
void Link::Trans_init8(int step) {
  Trans_init(7, step);
}

void Link::endSequence() {
  SequenceStep = 0;
  c_["PageControl1"].setEnabled(true);
  setPagePanelsEnabled(true);
  Trans_release();
}

void Link::setPagePanelsEnabled(bool on) {
  for (const char* n : kPagePanels) c_[n].setEnabled(on);
}

void Link::showOrder() {
  c_["Order"].setCaption(std::to_string(queue_.bOrder()));
}

void Link::Trans_release() {
  if (queue_.bOrder() == 0) {
    cursor_.nudgePointer();
    return;
  }
  // Hand the link to the oldest page request.
  PageSequence = static_cast<std::uint8_t>(queue_.takeOldest());
  showOrder();
  if (!DR_check()) {
    dialogs_.messageBox(kDrOff, "W5N4QD", Buttons::OkCancel);
    return;
  }
  setPagePanelsEnabled(false);  // PageControl1 stays usable: further changes queue up
  SequenceStep = 0;
  Trans_init(PageSequence, 0);
}

void Link::CancelPushClick() {
  BusyFlag = 0;
  Cursor_set(0);
  SequenceStep = 0;
  // The adjuster has given up on the request in flight: a late reply is
  // still decoded, but it is no longer sent again or reported as missing.
  ReplyTimeout = -1;
  if (state_ == LinkState::Waiting) setState(LinkState::Connected);
  c_["PageControl1"].setEnabled(true);
  setPagePanelsEnabled(true);
  // A chain waiting for that reply would hold its controls for good.
  chains.endAll();
  for (auto& l : freedListeners_) l(FreedBy::Cancel);
  Trans_release();
}

void Link::PageControl1Change() {
  if (SequenceStep == 0 && queue_.bOrder() == 0) {
    ReLoadClick();
    return;
  }
  try {
    queue_.push(c_["PageControl1"].activePage());
  } catch (const std::bad_alloc&) {
    const bool hadList = queue_.bOrder() > 0;
    dialogs_.messageBox("Handle of Allocated Memory is NULL", "W5N4QD", Buttons::OkCancel);
    if (hadList) {
      queue_.clear();
      dialogs_.messageBox("Allocated Memory is Released", "W5N4QD", Buttons::OkCancel);
    }
    showOrder();
    // The running sequence is abandoned with the queue; leave nothing disabled.
    SequenceStep = 0;
    c_["PageControl1"].setEnabled(true);
    setPagePanelsEnabled(true);
    return;
  }
  showOrder();
}

void Link::SendTimerTimer() {
  // Nothing to supervise before the link is set up or after the port closed.
  if (LinkPhase != 2 || !comm_.IsOpen()) return;
  if (ReplyTimeout == -1) return;
  // A connection still being made holds the command; it is not overdue yet.
  if (comm_.Connecting()) return;
  if (++waitedTicks_ == kWaitingShownTicks) setState(LinkState::Waiting);
  --ReplyTimeout;
  if (ReplyTimeout != -1) return;
  --RetryBudget;
  const char* what = awaitingBlock_ ? nullptr : unrepeatable(P(0), P(1), P(2), P(3));
  if (RetryBudget <= 0 || what) return giveUp(what);
  resent_ = true;
  answerAfterResend_.reset();
  if (awaitingBlock_) {
    // CommandFrame holds an older command; what is unanswered is the block,
    // and the camera needs as long for it as the first time.
    writeBlock(lastBlock_);
    ReplyTimeout = kBlockReplyTicks;
    return;
  }
  writeFrame(CommandFrame.data(), CommandFrame.size());
  ReplyTimeout = kReplyTicks;
}

void Link::notSent() {
  // Said where the adjuster looks, without an hourglass that nothing would
  // take away; and what the click started (a load, a chain, a page read)
  // must not wait for an answer that cannot come.
  c_["StatusBar1"].setPanelText(0, portName() + ": not open, nothing sent");
  freeLink(FreedBy::NotOpen);
}

void Link::freeLink(FreedBy why) {
  ReplyTimeout = -1;
  resent_ = false;
  answerAfterResend_.reset();
  BusyFlag = 0;
  awaitingBlock_ = false;
  parser_.reset();
  Cursor_set(0);
  c_["PageControl1"].setEnabled(true);
  // Operations waiting for an answer give their controls back.
  chains.endAll();
  if (why == FreedBy::PortLost || why == FreedBy::NotOpen) {
    // Nothing can be read through a lost port: queued page changes go.
    queue_.clear();
    showOrder();
    SequenceStep = 0;
    setPagePanelsEnabled(true);
  }
  for (auto& l : freedListeners_) l(why);
  // The camera is silent but the port is fine: the next page waiting gets
  // the link. Replies stay welcome (LinkPhase stays 2).
  if (SequenceStep != 0) endSequence();
}

void Link::giveUp(const char* unrepeatable) {
  const std::string command = lastCommandText();
  freeLink(FreedBy::NoAnswer);
  setState(LinkState::NoAnswer);
  std::string text = "The camera on " + portName() + " did not answer " + command;
  if (unrepeatable)
    text += " (" + std::string(unrepeatable) +
            "). It may or may not have carried it out, so it was not sent again. "
            "Camera -> Load reads the page to show what the camera holds.";
  else
    text += ", sent twice. Check the cable and the camera's power; Camera -> Load reads the page again.";
  dialogs_.messageBox(text, "Comm.ERR", Buttons::AbortRetryIgnore);
}

void Link::commLost(const std::string& why) {
  lostReason_ = why;
  if (state_ == LinkState::Lost) {
    // A reconnection attempt that failed (a server still down): the
    // adjuster knows already; keep trying.
    reconnectTimer_->setEnabled(true);
    return;
  }
  const bool queued = queue_.bOrder() > 0;
  freeLink(FreedBy::PortLost);
  setState(LinkState::Lost);
  reconnectTimer_->setEnabled(true);
  std::string text = "The port " + portName() + " failed: " + why;
  if (text.back() != '.' && text.back() != '?') text += '.';
  if (queued) text += " The page changes waiting for it were dropped.";
  text += " The tool connects again as soon as the port is back; Camera -> Reconnect tries at once.";
  dialogs_.messageBox(text, "Comm.ERR", Buttons::AbortRetryIgnore);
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
  portOpened();
  ReLoadClick();
}

void Link::Reconnect() {
  reconnectTimer_->setEnabled(false);
  comm_.Close();
  freeLink(FreedBy::PortLost);
  c_["StatusBar1"].setPanelText(0, "Comm. Connecting");
  try {
    CnctDataLink(1, 9600);
  } catch (const ECommError&) {
    setState(LinkState::NotOpen);
    throw;  // the exception display says why
  }
  portOpened();
  ReLoadClick();
}

}  // namespace z3u70
