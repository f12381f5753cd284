#pragma once
// Turns the camera's replies into control values: the common decoder that
// runs for every reply, then the decoder of the page shown, then the checks
// that run after every reply.
//
// Reply body R0..R14: R0 = 0xA0 for a normal answer, R1 echoes the group,
// R2 the item (in single-value groups R2 is already the value), values from
// R3 on, 16-bit values high byte first. The link hands over only answers
// that belong to a request; the command answered is Link::P (P0 = '1'
// read, '!' write).
//
// Writing a control here behaves like a user action: a changed value runs
// the control's handler, and the interlocks rely on it. Nothing a handler
// would send goes out meanwhile: the gate is shut while answers are
// decoded. The follow-up commands of an operation a click started (title
// chunks, partner reads, polls) go out through Link::followUp, only for an
// answer to that operation's own commands.
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "link/link.h"
#include "platform/dialogs.h"
#include "status/chains.h"
#include "ui/control_model.h"
#include "ui/shared_values.h"

namespace z3u70 {

class StatusDecoder {
 public:
  StatusDecoder(ControlModel& controls, Link& link, Chains& chains, SharedValues& shared, Dialogs& dialogs);

  // Where the values of a lens item lie: in a group 0x45 answer every item's
  // values start at R3; in the status block they are packed with others.
  enum class LensLayout { Group, Block };

  // ---- common decoder -------------------------------------------------------
  void Trans_end_common();
  void DecodeLensReply(int item, LensLayout layout);
  // Five title characters of chunk k (0..3) from the codes at R(first)..R(first+9).
  void DecodeTitleChunk(int chunk, int first);
  void UpdateLensControls();
  // G reports state v; H is its interlocked partner (BLC/PEAK, ALC/AES).
  void ConfirmOrAdopt(const std::string& group, const std::string& partner, int v);
  void PowerOnSet();

  // ---- page decoders --------------------------------------------------------
  // The decoder of page index `page`.
  void pageDecoder(int page);
  void Trans_end_easy();
  void Trans_end_line();
  void Trans_end_mask();
  void Trans_cstm_hidden();

  // Decoders of the pages whose subsystems come later ("CCD Defect",
  // "Debug", "Kizu", "Copy", "AF") plug in here by page index.
  void setPageDecoder(int page, std::function<void()> decoder);

  // The communication settings answer (group 0x5F), handled by the shell.
  std::function<void()> CommIDSet;
  // The motion-detection answer (group 0x5C, and a mask write answer for
  // the motion block), handled by the function controls.
  std::function<void()> MotionSet;
  // A stored position's recall that a click on "Easy2" sent (LOAD, an
  // operation of Chains) has been answered: the page's read goes on from
  // its masks (Trans_init7 from step 1). Called once the recall's answer has
  // been decoded (Chains::afterAnswer), never by a decoder.
  std::function<void()> recallReadsMasks;

 private:
  // Reply and command bytes.
  std::uint8_t R(int n) const { return link_.R(n); }
  std::uint8_t P(int n) const { return link_.P(n); }
  unsigned word(int n) const { return static_cast<unsigned>(R(n)) << 8 | R(n + 1); }
  int signedWord(int n) const { return static_cast<std::int16_t>(word(n)); }
  Control& c(const std::string& name) const { return c_[name]; }
  // The page that sent the command being answered (the page shown when
  // nothing is being answered).
  int senderPage() const;

  // Groups of the common decoder.
  void decodeRegister();
  void decodeReadAnswer();
  void decodeMaskRow();
  void decodeStatusBlock();
  void decodeWhiteBalanceMode(int mode);
  void decodeFreeze(int state);
  void decodePushSwitch(int mode);
  void decodeMark(int state);
  void decodePreset(int state);

  // Rules shared by several answers.
  void applyResolution(unsigned resolutionWord, int hiWidth, int loWidth);
  void applyTvSystem(bool pal);
  void awbFinished();
  void applyPhaseRange(int state, int maximum, int minimum);
  void applyPhase(int phase);
  void setZoomRange();
  void digitalZoomSet();
  void decodeZoom(unsigned target, unsigned current, unsigned upper, unsigned lower);
  void decodeFocus(unsigned target, unsigned current);
  void decodeAutoFocus(int state);

  ControlModel& c_;
  Link& link_;
  Chains& chains_;
  SharedValues& shared_;
  Dialogs& dialogs_;
  std::array<std::function<void()>, 8> otherPageDecoders_{};
};

}  // namespace z3u70
