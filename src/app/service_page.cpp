// The "Debug" page: its controls' handlers, the save, OSD and raw commands,
// and the decoder of the answers.
#include "app/service_page.h"

#include "link/hex.h"
#include "link/protocol.h"
#include "ui/tables.h"

namespace z3u70 {

namespace {
using namespace proto;
constexpr std::uint8_t kOsdWord = 0x01;  // item 1 takes 16 bits (item 0, osd8, one byte)
constexpr int kWholePayload = 15;        // P0..P13 and the ID byte: nothing is cleared
}  // namespace

const ServicePage::EepromEditor ServicePage::kEeprom = {"eepadr", "Eepdata", group::EepromWord, "EEP_RAM"};
const ServicePage::EepromEditor ServicePage::kEeprom2 = {"eepadr2", "Eepdata2", group::EepromWord2, nullptr};

ServicePage::ServicePage(ControlModel& controls, Link& link, Dialogs& dialogs)
    : c_(controls), link_(link), dialogs_(dialogs), note_(controls) {
  c_["DspAdr"].onChange = [this] { DspAdrChange(); };
  c_["DspData"].onChange = [this] { DspDataChange(); };
  c_["DspRadix"].onChange = [this] { DspRadixChange(); };
  c_["DspDatSpin"].onStep = [this](int d) { DspDatSpinStep(d); };
  for (const EepromEditor* e : {&kEeprom, &kEeprom2}) {
    c_[e->address].onChange = [this, e] { eepAddressChange(*e); };
    c_[e->data].onChange = [this, e] { eepDataChange(*e); };
  }
  c_["CSpinButton6"].onStep = [this](int d) { eepAddressStep(kEeprom, d); };
  c_["CSpinButton7"].onStep = [this](int d) { eepDataStep(kEeprom, d); };
  c_["CSpinButton8"].onStep = [this](int d) { eepAddressStep(kEeprom2, d); };
  c_["CSpinButton9"].onStep = [this](int d) { eepDataStep(kEeprom2, d); };
  c_["ramAdr"].onChange = [this] { ramAdrChange(); };
  c_["RamCount"].onChange = [this] { RamCountChange(); };
  c_["btn_ram_w"].onClick = [this] { btn_ram_wClick(); };
  c_["samp"].onClick = [this] { sampClick(); };
  c_["sw_save"].onClick = [this] { sw_saveClick(); };
  c_["osdt"].onChange = [this] { osdtChange(); };
  c_["RamSend"].onClick = [this] { RamSendClick(); };
  runOwner_ = makeOwner(OwnerKind::Run, "the \"Debug\" page's run",
                        [this](const RequestEnd& e) { runRequestEnded(e); });
}

bool ServicePage::answeredForRun() const {
  const Request* r = link_.answered();
  return r && r->owner == runOwner_;
}

bool ServicePage::sendRun(std::initializer_list<std::uint8_t> payload) {
  if (answeredForRun()) return link_.followUp(payload);
  if (!link_.Trans_chk()) return false;
  note_.takeBack();
  link_.send(payload, runOwner_);
  return true;
}

void ServicePage::runRequestEnded(const RequestEnd& e) {
  switch (e.how) {
    case Ending::Answered:
      if (run_ != Run::None && runOwner_->outstanding == 0) stopRun("its answer did not carry it on");
      return;
    case Ending::Refused:
    case Ending::Unanswered: return;  // the decoder has said so
    default: return stopRun(endingText(e.how));
  }
}

// ---- helpers -------------------------------------------------------------------

std::optional<long> ServicePage::hexOf(Control& edit, const std::string& what, const std::string& outcome) {
  // An empty edit holds no number (the value edits start so, a hint in
  // grey): an arrow or a button refuses it as it refuses any other text
  // that is not hexadecimal, rather than taking it for 0.
  const long v = edit.text().empty() ? -1 : hex_value(edit.text());
  if (v < 0) {
    edit.setMarked(true);
    note_.say(what + (edit.text().empty() ? " (empty)" : " \"" + edit.text() + "\"") +
              " is not hexadecimal: " + outcome);
    return std::nullopt;
  }
  edit.setMarked(false);
  return v;
}

bool ServicePage::incomplete(Control& edit) const {
  return utf8Length(edit.text()) != edit.maxLength();
}

bool ServicePage::send(std::initializer_list<std::uint8_t> payload) {
  if (!link_.Trans_chk()) return false;
  // The earlier message goes before the command does, so that what the
  // command itself brings about (a run that ends at once because nothing can
  // go out) stays said.
  note_.takeBack();
  link_.send(payload);
  return true;
}

// ---- commands ------------------------------------------------------------------

void ServicePage::sw_saveClick() {
  send({kWrite, group::Save});  // the running adjustment becomes the stored one
}

void ServicePage::osdtChange() {
  Control& osdt = c_["osdt"];
  if (incomplete(osdt)) return osdt.setMarked(false);
  const auto v = hexOf(osdt, "OSD value", "nothing sent");
  if (!v) return;
  send({kWrite, group::OsdTest, kOsdWord, static_cast<std::uint8_t>(*v >> 8), static_cast<std::uint8_t>(*v)});
}

void ServicePage::RamSendClick() {
  if (!link_.Trans_chk()) return;
  const auto bytes = rawCommandBytes(c_["SendBuffer"].text());
  note_.takeBack();
  // P0..P13 as typed; the ID byte that follows is the camera's.
  link_.send(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + kWholePayload - 1));
}

// ---- answers -------------------------------------------------------------------

void ServicePage::Debug_tend() {
  if (link_.R(0) != kAccepted) {
    if (answeredForRun()) stopRun("the camera refused the read");
    dialogs_.messageBox(" Error ", "ERR", Buttons::AbortRetryIgnore);
    return;
  }
  // Answers to writes carry nothing the page shows.
  if (link_.P(0) != kRead) return;
  const auto word = [this](int n) { return static_cast<unsigned>(link_.R(n)) << 8 | link_.R(n + 1); };
  switch (link_.R(1)) {
    case group::DspRegister: {
      Control& data = c_["DspData"];
      const std::string shown = hex_word(word(3));
      if (selectedRegister() == link_.R(2) && data.text() != shown) data.setText(shown);
      break;
    }
    case group::EepromWord:
    case group::EepromWord2: {
      const EepromEditor& e = link_.R(1) == kEeprom.group ? kEeprom : kEeprom2;
      Control& data = c_[e.data];
      const std::string shown = hex_word(word(4));
      if (hex_value(c_[e.address].text()) == static_cast<long>(word(2)) && data.text() != shown)
        data.setText(shown);
      break;
    }
    case group::Ram:
      // Only the dump's own reads bring its bytes: a read typed as a raw
      // command must not show them among the bytes of the dump.
      if (run_ == Run::Dump && answeredForRun()) dumpAnswer();
      break;
    case group::AreaSample:
      if (run_ == Run::Sampling && answeredForRun()) areaAnswer();
      break;
    default: break;
  }
}

void ServicePage::stopRun(const std::string& why) {
  if (run_ == Run::Dump) note_.say("The RAM dump stopped at " + hex_word(dumpAddress_) + ": " + why);
  if (run_ == Run::Sampling)
    note_.say("Area sampling stopped at area " + std::to_string(areaIndex_) + ": " + why);
  run_ = Run::None;
}

}  // namespace z3u70
