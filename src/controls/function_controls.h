#pragma once
// The function controls of the Easy, Line and Easy2 pages (and the few on
// the service pages and in the menu): each turns a control value into one
// command frame. Four patterns cover them all:
//
//   immediate   click / change / step -> gate -> payload        (rows: immediateCommands)
//   debounced   bar change starts its timer; the tick sends the  (rows: debouncedBars)
//               bar's position once the gate is open
//   fixed-length edit change sends when the text is complete     (rows: textEntries)
//   spin button steps its edit's text; the edit then sends      (rows: spinButtons)
//
// The gate is Link::Trans_chk(): nothing goes out while a page is being read,
// a block transfer is in flight or the defect workflow owns the link.
//
// A timer (a bar's debounce, the BLC area, chroma, hue) is started by a
// user's input only (startFor): a value a decoder writes (a position, a
// limit's clamp, a text, an index) is the camera's, shown and never sent
// back, so it starts nothing that later writes to the camera.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "controls/command_table.h"
#include "link/link.h"
#include "platform/dialogs.h"
#include "platform/event_loop.h"
#include "status/chains.h"
#include "ui/control_model.h"
#include "ui/shared_values.h"

namespace z3u70 {

class FunctionControls {
 public:
  FunctionControls(ControlModel& controls, Link& link, Chains& chains, SharedValues& shared, EventLoop& loop,
                   Dialogs& dialogs);
  FunctionControls(const FunctionControls&) = delete;
  FunctionControls& operator=(const FunctionControls&) = delete;

  // The timer of that name (AGCTimer, BLCAreaTimer, Timercrm, ...); throws
  // std::out_of_range for an unknown name.
  Timer& timer(const std::string& name) const;
  // True while any of these timers runs: a bar's value or a chain's next
  // step is still to be sent.
  bool timersPending() const;
  // The names of the timers that run, for telling what has not finished.
  std::vector<std::string> runningTimers() const;

  // 0 only between "Enter" of the preset and the Preset handler run it
  // causes: that run must not send the preset mode again.
  std::uint8_t PresetSendArmed = 1;

  // Shows the Adjust Parameter window ("Info" on the "Kizu" page) without
  // waiting for it to close; set by the defect subsystem that owns it.
  std::function<void()> showAdjustInfo;

  // The camera's motion-detection settings (a group 0x5C read answer, or a
  // mask write answer for the motion block) into the MOTION controls.
  void MotionSet();

 private:
  void bindImmediate();
  void bindParticular();
  void bindDebounced();
  void bindColourTimers();
  void bindTextEntries();
  void bindSpinButtons();
  void bindPicture();
  void bindLens();
  void bindMasks();
  void bindMotion();

  // Sends P0.. as one command (nothing goes out while a block transfer is
  // in flight).
  void send(const std::vector<std::uint8_t>& payload);
  bool gateOpen() { return link_.Trans_chk(); }

  // A timer and the control whose user input started it last: the command
  // its tick sends is that user's (ControlModel::actingFor).
  struct UserTimer {
    std::unique_ptr<Timer> timer;
    Control* setBy = nullptr;
  };
  UserTimer& makeTimer(const std::string& name, int intervalMs, std::function<void()> onTick);
  // Starts `t` for the change of `c` when the change is a user's input
  // (userInput); any other change starts nothing.
  void startFor(UserTimer& t, Control& c);
  // A user acts now (a handler of a user action runs) and no answer is being
  // decoded, not even one that arrives while that action waits on a
  // message box.
  bool userInput() const;

  // Decimal text as the framework's integer parse reads it; reports the
  // framework's message and gives nothing when the text is no integer.
  bool decimal(const std::string& text, int& value);

  // Decimal text as a whole number, without a message.
  static bool decimalNumber(const std::string& text, int& value);

  // The value byte of a radio group: its item index (nothing selected: 0xFF).
  std::uint8_t indexOf(const std::string& group) const;
  // The value byte of an up-down: its position.
  std::uint8_t positionByte(const std::string& upDown) const;

  void SetTitleClick();
  void PosSaveClick();
  void markMove(int dx, int dy);
  void PresetClick();
  void PresetSetClick();
  void OnePush1Click();
  void BLCAreaTimerTimer();
  void TimercrmTimer();
  void hueTimer(const std::string& bar, std::uint8_t reg, const std::string& dataEdit, Timer& t);

  // Picture: the interlocked pairs, white balance, phase.
  void interlockClick(const std::string& group, const std::string& partner,
                      std::vector<std::uint8_t> payload);
  void AWBClick();
  void SyncClick();

  // Lens: each click that the camera's answers carry on locks what it must.
  void InitialClick();
  void DigitalZoomClick();
  void GetZoomCurrentClick();
  void OnePushAFClick();
  void PosLoadClick();
  void IRISAdjustSetClick();
  void AdjustGoClick();
  // The owner of a lens-moving command: in current-check mode the lens
  // controls of `move` stay locked until the camera reports the lens at its
  // target; otherwise the command's answers (the zoom and focus reads that
  // follow) end it.
  OwnerRef lensMove(LensMove move);
  // The stored-position number when PositionNo holds two digits.
  bool positionNumber(int& n);

  // Privacy masks n = 1..4 of the position chosen in MASK_POS.
  void MASK_ONClick(int n);
  void maskSwitchClick(int n, std::uint8_t function, const std::string& group);
  void maskMoveClick(int n, std::uint8_t function, std::uint8_t direction);
  void MASK_POS_LOADClick();
  void MASK_POS_SAVEClick();
  // One edge of mask n's rectangle from its edit; says which edit and why
  // when the text is no number the camera can take.
  bool maskEdge(int n, const char* edit, const char* label, std::uint8_t& value);

  // Motion detection.
  void MoDetectClick();
  void MoOSDClick();
  void MoAreaSend();
  void setMotionEnabled(bool on);

  ControlModel& c_;
  Link& link_;
  Chains& chains_;
  SharedValues& shared_;
  EventLoop& loop_;
  Dialogs& dialogs_;
  std::map<std::string, UserTimer> timers_;
};

}  // namespace z3u70
