#pragma once
// The "Debug" page behind the service code: direct access to the camera's
// insides. Every complete entry becomes one command at once; the answers to
// reads come back into the same controls through Debug_tend.
//
//   DspAdr / DspData        DSP register n: read 31 0A n, write 21 0A n hi lo
//                           (21 0B ... without the EEPROM store: NoWrite)
//   eepadr / Eepdata        EEPROM word a: read 31 0C ahi alo, write
//                           21 0C ahi alo dhi dlo (21 0F ...: also its RAM copy)
//   eepadr2 / Eepdata2      the same through the second editor's group 0x5E
//   ramAdr, RamCount        RAM dump: 31 0D hi lo 01 brings two bytes, the
//                           answer sends the read of the next two
//   ramAdrwr, ram_send_buff RAM byte write 21 0D hi lo v
//   samp                    48 area samples: 31 35 k, the answer asks for k+1
//   osdt                    OSD test value 21 0E 01 hi lo;  sw_save: 21 1E
//   SendBuffer, RamSend     the raw command: the typed bytes as they are
//
// Nothing goes out while the link is busy (Trans_chk), and nothing is sent
// from text that is not hexadecimal: the edit is marked and the status bar
// says why. A value Debug_tend places into an edit is the camera's, shown
// only: it is never sent back. A dump or a sampling run goes on from the
// answer to each of its reads, whichever page is shown meanwhile, and ends
// where its answer is refused or does not come, saying where.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "link/link.h"
#include "platform/dialogs.h"
#include "ui/control_model.h"
#include "ui/status_note.h"

namespace z3u70 {

class ServicePage {
 public:
  ServicePage(ControlModel& controls, Link& link, Dialogs& dialogs);
  ServicePage(const ServicePage&) = delete;
  ServicePage& operator=(const ServicePage&) = delete;

  // ---- DSP registers ----------------------------------------------------------
  void DspAdrChange();
  void DspDataChange();
  // Once it holds four characters the mask is rewritten in upper case (a
  // mask that is not hexadecimal becomes FFFF).
  void DspRadixChange();
  // Steps the field of DspData under the mask by its lowest bit, wrapping
  // within the field; the new text then writes the register.
  void DspDatSpinStep(int direction);

  // ---- EEPROM words (both editors) --------------------------------------------
  struct EepromEditor {
    const char* address;  // the address edit
    const char* data;     // the value edit
    std::uint8_t group;
    const char* alsoRam;  // the check box that writes the RAM copy too, if any
  };
  static const EepromEditor kEeprom, kEeprom2;
  void eepAddressChange(const EepromEditor& e);
  void eepDataChange(const EepromEditor& e);
  // 03FF up gives 0000 and 0000 down gives 03FF; the new text sends the read.
  void eepAddressStep(const EepromEditor& e, int direction);
  // Within 16 bits, for addresses below 0400; the new text sends the write.
  void eepDataStep(const EepromEditor& e, int direction);

  // ---- RAM --------------------------------------------------------------------
  void ramAdrChange();
  void RamCountChange();
  void btn_ram_wClick();
  void sampClick();

  // ---- commands ---------------------------------------------------------------
  void sw_saveClick();
  void osdtChange();
  // "Send": SendBuffer's hex digits become P0..P13 (and the ID byte, which
  // the send replaces with the camera ID), sent whole.
  void RamSendClick();

  // ---- answers ----------------------------------------------------------------
  // The page's decoder, run for every reply while the page is shown.
  void Debug_tend();

  // A dump or a sampling run goes on from answer to answer until its last
  // one (and, while RamRepeat is checked, starts again).
  enum class Run { None, Dump, Sampling };
  Run running() const { return run_; }

  // Moves the keyboard focus to the named control (set by the window).
  std::function<void(const std::string& name)> focusControl;

 private:
  // The register DspAdr selects, or -1.
  int selectedRegister() const;
  // The value of a hex edit's text. Text that is not hexadecimal gives
  // nothing: the edit is marked and the status bar says "<what> "<text>" is
  // not hexadecimal: <outcome>".
  std::optional<long> hexOf(Control& edit, const std::string& what, const std::string& outcome);
  // The edit's text is shorter than a whole entry: whoever types is not done.
  bool incomplete(Control& edit) const;
  // Sends the payload when the link is free; a message of the page's own
  // is taken back once something goes out.
  bool send(std::initializer_list<std::uint8_t> payload);
  // A read of the run: the first for the click (when the link is free),
  // each next one for the answer to the read before it.
  bool sendRun(std::initializer_list<std::uint8_t> payload);
  bool answeredForRun() const;
  void runRequestEnded(const RequestEnd& e);

  void listDumpAddresses(unsigned start, unsigned count);
  void startDump(unsigned start, unsigned count);
  void dumpAnswer();
  void showDump();
  void areaAnswer();
  void showAreas();
  // The run's answer was refused or will not come: it ends, saying where.
  void stopRun(const std::string& why);

  ControlModel& c_;
  Link& link_;
  Dialogs& dialogs_;
  StatusNote note_;

  Run run_ = Run::None;
  OwnerRef runOwner_;                     // the reads of the run going on
  std::array<std::uint8_t, 256> dump_{};  // bytes collected by the RAM dump
  unsigned dumpCount_ = 0;                // bytes collected so far
  unsigned dumpWanted_ = 0;               // RamCount when the dump started
  unsigned dumpAddress_ = 0;              // the RAM address of the read in flight
  std::array<std::uint16_t, 48> areas_{};
  unsigned areaIndex_ = 0;  // next area to read, 0..47
};

}  // namespace z3u70
