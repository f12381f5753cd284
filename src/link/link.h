#pragma once
// The camera link: the shared command and reply buffers, the two send
// operations, the reply parser, the page read sequences, the page-change
// queue and the supervision of replies. It runs inside the main window, on
// the UI loop, and works on its controls.
//
//   tool                                          camera
//    |  StxCommand: STX P0..P13 ID ETX CRC  ------->|
//    |  (or SohCommand: SOH 75 data[2048] ETX CRC)  |
//    |<------------  STX R0..R14 ETX CRC            |   one reply per frame
//    |
//    |  Comm1CommReceive -> r_data, byte by byte -> on a whole, valid frame:
//    |  status read-out, cursor, BusyFlag cleared -> Trans_end (common
//    |  decoder, decoder of the page shown, hidden checks, defect marker)
//    |  -> next step of a running read sequence, unless a decoder moved
//    |  SequenceStep itself
//
// A page read sequence sends one read per step, each after the reply to the
// previous one; while it runs (SequenceStep > 0) the page is disabled and
// Trans_chk() refuses single commands. When it ends, the oldest queued page
// change (if any) gets the link.
//
// Supervision: SendTimer ticks every 50 ms. A reply takes about 40 ms at
// 9600 baud; one overdue by about a second (21 ticks) has its frame sent
// again, once, if that is safe (resend_rules.h); then the adjuster is told
// which command got no answer and the link is freed, so a silent camera
// never leaves a page locked. A block frame and the wait for the lens
// adjustment get longer. A lost port frees the link the same way and is
// opened again by itself when it comes back.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "link/chains.h"
#include "link/codec.h"
#include "link/comm.h"
#include "link/page_queue.h"
#include "platform/dialogs.h"
#include "platform/event_loop.h"
#include "ui/control_model.h"

namespace z3u70 {

// Values shared by several subsystems, owned by the main window.
struct SharedValues {
  // Word view: entry a = EEPROM word a (low 16 bits); entries 0..255 also
  // shadow DSP register n. Byte view: entries 2a, 2a+1 = low, high byte of
  // word a, as the block frame sends them.
  std::array<std::int32_t, 2048> AdjustImage{};
  std::int32_t PictureWidth = 1;
  std::int32_t PictureHeight = 1;
  std::uint8_t TvSystemNtsc = 0;
  std::uint16_t MarkX = 0;
  std::uint16_t MarkY = 0;
};

// One frame that crossed the line, as the tool saw it.
struct WireFrame {
  bool outgoing;  // what the tool sent
  const std::uint8_t* bytes;
  std::size_t count;
  // When its first and its last byte went out or came in (the loop's
  // clock, microseconds). A frame sent goes out in one write.
  std::int64_t firstUs, lastUs;
};
using WireTap = std::function<void(const WireFrame&)>;

// The connection as the adjuster sees it in the status bar.
enum class LinkState {
  NotOpen,    // the port could not be opened (or was closed)
  Connected,  // open; the camera answers
  Waiting,    // a command has waited longer than a moment
  NoAnswer,   // supervision gave up on the last command
  Lost,       // the port failed while open; reconnecting
};

// Why the link was freed without an answer.
// NotOpen: a command could not go out (the port is not open), so nothing
// can answer it.
enum class FreedBy { NoAnswer, Cancel, PortLost, NotOpen };

// What the later subsystems plug into the link.
struct LinkHooks {
  std::function<void()> Trans_end_common;     // the common status decoder
  std::function<void(int page)> pageDecoder;  // decoder of the page shown
  std::function<void()> Trans_cstm_hidden;    // checks run after every reply
  // Places the defect cursor marker; when unset the link places Shape2
  // from kizu_ax / kizu_ay itself (if those controls exist).
  std::function<void()> placeMarker;
  // Trans_chk refused a command only because the defect workflow holds the
  // link (DefectLock); not called while decoders run. The workflow says in
  // the status bar why nothing was sent.
  std::function<void()> refusedByDefectLock;
  std::function<void()> closeTransferFile;  // Reset closes a PC-to-camera transfer
};

class Link {
 public:
  Link(ControlModel& controls, TComm& comm, EventLoop& loop, Dialogs& dialogs, CursorService& cursor,
       SharedValues& shared);
  ~Link();

  LinkHooks hooks;
  // Operations of several exchanges in progress; Cancel and a link that
  // gives up on the camera end them.
  Chains chains;

  // ---- shared buffers --------------------------------------------------
  CommandBytes CommandFrame{};
  // Payload byte n of the last command (CommandFrame byte n + 1), and the
  // write side for handlers that fill a payload before StxCommand.
  std::uint8_t P(int n) const { return CommandFrame[static_cast<std::size_t>(n) + 1]; }
  void setP(int n, std::uint8_t v) { CommandFrame[static_cast<std::size_t>(n) + 1] = v; }
  // The last command for messages: P0.. in hex with blanks, without the
  // zeros of its unused tail (but always code, group and item); "the
  // adjustment block" when the block was sent after it.
  std::string lastCommandText() const;
  // Reply byte n of the last reply.
  std::uint8_t R(int n) const { return parser_.R(n); }
  const std::array<std::uint8_t, kReplyFrameSize>& ReplyFrame() const { return parser_.frame(); }
  ReplyParser& parser() { return parser_; }

  // ---- link state ---------------------------------------------------------
  std::uint8_t BusyFlag = 0;
  std::int32_t SequenceStep = 0;
  std::uint8_t PageSequence = 0;
  std::uint8_t DefectLock = 0;
  std::uint8_t LinkPhase = 0;
  // Nothing is awaited until the first send (a camera with DSR off at
  // start-up must not be reported as silent later).
  std::int32_t ReplyTimeout = -1;
  std::int32_t RetryBudget = 0;

  // ---- frame codec ---------------------------------------------------------
  // Sends P0..P(count-1) already in CommandFrame; see the codec for the frame.
  int StxCommand(int count);
  // Fills the payload and sends it (returns StxCommand's result). While a
  // block awaits its reply it neither writes the payload nor sends.
  int send(std::initializer_list<std::uint8_t> payload);
  // For a decoder: the reply being decoded answered an earlier command, not
  // the one out now (a click's answer that came after the next command left).
  // That command's own answer is still to come; supervision waits for it as
  // for any answer (sent again once when overdue, then given up).
  void keepAwaitingAnswer();
  // Sends only when Trans_chk() allows; true when sent.
  bool sendIfFree(std::initializer_list<std::uint8_t> payload);
  void SohCommand();
  // One byte into the reply parser: 3 when it completed a valid frame, else -1.
  int r_data(std::uint8_t byte);

  // ---- transaction engine ----------------------------------------------------
  // Non-zero: hourglass at once (cancelling a pending restore); 0: the
  // normal cursor 10 ms later, from cursor_timer.
  void Cursor_set(int cursor);
  bool DR_check() const;
  void CnctDataLink(int port, int baud);
  void Trans_Create();
  void ReLoadClick();
  // The gate every handler asks before it sends on a user action. A refusal
  // for DefectLock alone is reported through hooks.refusedByDefectLock.
  bool Trans_chk() const;
  // The same condition, asked without reporting anything (a timer that
  // waits for the link to come free).
  bool gateOpen() const { return SequenceStep == 0 && BusyFlag != 1 && DefectLock != 1; }
  void Comm1CommReceive(std::uint16_t size);
  void Trans_end();
  // Hides Shape2, places it at the cursor (kizu_ax, kizu_ay) scaled to the
  // picture, and shows it again; Trans_end does it after every reply unless
  // hooks.placeMarker does it instead.
  void placeDefectMarker();
  // True while the decoders of one reply run: a control written now shows
  // the camera's value, and a handler that must not send it back tests this.
  bool decoding() const { return decoding_; }
  void Trans_init1(int step);
  void Trans_init2(int step);
  void Trans_init3(int step);
  void Trans_init4(int step);
  void Trans_init5(int step);
  void Trans_init6(int step);
  void Trans_init7(int step);
  void Trans_init8(int step);
  // The read sequence of page index `page` (0..7) with step k.
  void Trans_init(int page, int step);
  // A sequence ended or was cancelled: the oldest queued page gets the
  // link, or, with none queued, the pointer is nudged.
  void Trans_release();
  // Forced release: no sequence, no block awaited, no reply supervised, no
  // operation of several exchanges still holding its controls; a late reply
  // is still decoded.
  void CancelPushClick();
  // Reply supervision: one tick of SendTimer.
  void SendTimerTimer();
  static constexpr int kSendTimerMs = 50;
  // Ticks before an answer counts as lost: a command, a block frame (2 KB
  // on the line, then written into the EEPROM), the lens adjustment wait.
  static constexpr int kReplyTicks = 20;
  static constexpr int kBlockReplyTicks = 600;
  static constexpr int kAdjustWaitTicks = 1200;
  // A command that has waited this many ticks shows "waiting" in the status bar.
  static constexpr int kWaitingShownTicks = 6;
  // A lost port is tried again this often.
  static constexpr int kReconnectMs = 1000;

  // ---- the connection ------------------------------------------------------
  LinkState state() const { return state_; }
  // The port's name as the adjuster gave it (COM1, /dev/ttyUSB0, tcp://...).
  std::string portName() const;
  // Why the port was lost, in the device's words (empty unless Lost).
  const std::string& lostReason() const { return lostReason_; }
  // Camera -> Reconnect, and after the port was changed: closes the port,
  // opens it again (the name the factory now gives) and reads the page shown.
  void Reconnect();
  // Framing errors (missing ETX, bad CRC) since the link was set up.
  int framingErrors() const { return framingErrors_; }
  // Called after supervision, Cancel or a lost port freed the link without
  // an answer; chains that wait for one end here.
  void onFreed(std::function<void(FreedBy)> listener) { freedListeners_.push_back(std::move(listener)); }
  static constexpr int kCursorTimerMs = 10;
  Timer& SendTimer() { return *sendTimer_; }

  // Every frame that goes out or comes in, for the wire log, the monitor
  // and the command line; returns an id for removeWireTap.
  int addWireTap(WireTap tap);
  void removeWireTap(int id);

  // Page-change requests waiting for the link.
  PageQueue& queue() { return queue_; }
  const PageQueue& queue() const { return queue_; }
  void PageControl1Change();

  // Enables or disables the page panels (Panel3, Panel2, Panel6, Panel7,
  // Panel4, Panel5) together.
  void setPagePanelsEnabled(bool on);

  // The port failed while open (unplugged adapter, lost connection).
  void commLost(const std::string& why);
  // The port is open (again): the status bar says so.
  void portOpened();

 private:
  ControlModel& c_;
  TComm& comm_;
  EventLoop& loop_;
  Dialogs& dialogs_;
  CursorService& cursor_;
  SharedValues& shared_;
  void endSequence();
  void setState(LinkState s);
  // Supervision gave up on the answer to the last command or block.
  void giveUp(const char* unrepeatable);
  // Frees the link without an answer: nothing awaited, the page usable.
  void freeLink(FreedBy why);
  // A command or block that cannot go out: said in the status bar, and
  // whatever was started to wait for its answer ends.
  void notSent();
  void framingError(bool missingEtx);
  void tryReconnect();
  void writeFrame(const std::uint8_t* bytes, std::size_t count);
  void writeBlock(const std::vector<std::uint8_t>& frame);
  void showOrder();
  Control* optional(const char* name) const { return c_.find(name); }
  ReplyParser parser_;
  PageQueue queue_;
  // The block frame last sent, and whether it (rather than CommandFrame) is
  // what the reply supervision would have to send again.
  std::vector<std::uint8_t> lastBlock_;
  bool awaitingBlock_ = false;
  bool decoding_ = false;
  // A command sent again may be answered twice (its first answer only
  // late); the second answer must not pass for the next command's.
  bool resent_ = false;                                                        // no answer since the resend
  std::optional<std::array<std::uint8_t, kReplyBodySize>> answerAfterResend_;  // the one taken
  bool lateDuplicate();
  std::unique_ptr<Timer> cursorTimer_;
  std::unique_ptr<Timer> sendTimer_;
  std::unique_ptr<Timer> reconnectTimer_;
  void tap(bool outgoing, const std::uint8_t* bytes, std::size_t count, std::int64_t firstUs);
  std::vector<std::pair<int, WireTap>> taps_;
  int nextTapId_ = 1;
  std::int64_t replyFirstUs_ = 0;  // when the STX of the reply being received came
  LinkState state_ = LinkState::NotOpen;
  int waitedTicks_ = 0;
  std::string lostReason_;
  std::vector<std::function<void(FreedBy)>> freedListeners_;
  int framingErrors_ = 0;
  // The "sr_err1" notice: once per episode of framing errors (a valid frame
  // ends one), never while one is open, and not more often than this.
  static constexpr int kNoticeQuietMs = 60000;
  bool noticeOpen_ = false;
  bool noticeArmed_ = true;
  std::int64_t lastNoticeMs_ = -kNoticeQuietMs;
};

}  // namespace z3u70
