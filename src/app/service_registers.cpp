// The "Debug" page's DSP register and EEPROM word editors.
#include "app/service_page.h"
#include "link/hex.h"
#include "link/protocol.h"

namespace z3u70 {

namespace {
using proto::kRead;
using proto::kWrite;
// EEPROM word addresses run 0000..03FF. Writes refuse addresses from here up, and the address
// arrows wrap at this bound.
constexpr long kEepromWords = 0x400;

// Splits a 16-bit value into the two payload bytes: 0x1234 gives hi 0x12 and lo 0x34.
std::uint8_t hi(long v) {
  return static_cast<std::uint8_t>(v >> 8 & 0xFF);
}
std::uint8_t lo(long v) {
  return static_cast<std::uint8_t>(v & 0xFF);
}
}  // namespace

// Takes the register number from the first two characters of the selected DspAdr item. It gives -1
// when nothing is selected or the item is shorter than two characters.
int ServicePage::selectedRegister() const {
  const Control& adr = c_["DspAdr"];
  const int i = adr.itemIndex();
  if (i < 0) return -1;
  const std::string& item = adr.items()[static_cast<std::size_t>(i)];
  return item.size() < 2 ? -1 : hex_pair(item[0], item[1]);
}

// ---- DSP registers ---------------------------------------------------------------

void ServicePage::DspAdrChange() {
  const int reg = selectedRegister();
  if (reg < 0) return;
  send({kRead, proto::group::DspRegister, static_cast<std::uint8_t>(reg)});
}

// A text shorter than the edit's whole length only clears the mark, so a write goes out only once
// every digit is typed.
void ServicePage::DspDataChange() {
  Control& data = c_["DspData"];
  if (incomplete(data)) return data.setMarked(false);
  if (link_.decoding()) return;  // the camera's value, shown only
  const auto v = hexOf(data, "DSP data", "nothing written");
  const int reg = selectedRegister();
  if (!v || reg < 0) return;
  // The register alone, or the register and its power-on value in EEPROM.
  const std::uint8_t group =
      c_["NoWrite"].checked() ? proto::group::DspRegisterNoStore : proto::group::DspRegister;
  // When the link is busy nothing went out, so the page is not enabled and focus does not return.
  if (!send({kWrite, group, static_cast<std::uint8_t>(reg), hi(*v), lo(*v)})) return;
  // The adjuster goes on typing values into the same register.
  c_["PageControl1"].setEnabled(true);
  if (focusControl) focusControl("DspData");
}

void ServicePage::DspRadixChange() {
  Control& mask = c_["DspRadix"];
  if (incomplete(mask)) return;
  // Text that is not hexadecimal makes hex_value negative, and the header shows that as FFFF.
  mask.setText(hex_word(static_cast<unsigned>(hex_value(mask.text()))));
}

void ServicePage::DspDatSpinStep(int direction) {
  if (selectedRegister() < 0) return;
  const auto data = hexOf(c_["DspData"], "DSP data", "nothing written");
  if (!data) return;
  const auto maskText = hexOf(c_["DspRadix"], "Mask", "nothing written");
  if (!maskText) return;
  const unsigned d = static_cast<unsigned>(*data) & 0xFFFF;
  const unsigned mask = static_cast<unsigned>(*maskText) & 0xFFFF;
  // Two's complement isolates the mask's lowest set bit: mask 00F0 gives step 0010. A mask of 0
  // gives step 0, which leaves the data unchanged.
  const unsigned step = mask & (~mask + 1);  // the field's lowest bit
  const unsigned moved = direction > 0 ? d + step : d - step;
  // Only the bits under the mask change, and a carry out of the field is dropped. For example,
  // data 12F5 with mask 00F0 stepped up gives 1305, and its field 00 joins 1205 to give 1205.
  c_["DspData"].setText(hex_word((d & ~mask) | (moved & mask)));
}

// ---- EEPROM words --------------------------------------------------------------

void ServicePage::eepAddressChange(const EepromEditor& e) {
  Control& address = c_[e.address];
  if (incomplete(address)) return address.setMarked(false);
  const auto a = hexOf(address, "EEPROM address", "nothing read");
  if (!a) return;
  send({kRead, e.group, hi(*a), lo(*a)});
}

void ServicePage::eepDataChange(const EepromEditor& e) {
  Control& data = c_[e.data];
  if (incomplete(data)) return data.setMarked(false);
  if (link_.decoding()) return;  // the camera's value, shown only
  const auto v = hexOf(data, "EEPROM data", "nothing written");
  if (!v) return;
  const auto a = hexOf(c_[e.address], "EEPROM address", "nothing written");
  if (!a) return;
  if (*a >= kEepromWords)
    return note_.say("EEPROM address " + hex_word(*a) + " is past 03FF: nothing written");
  // Only an editor whose alsoRam names a check box can write to the EEPROM-and-RAM group. kEeprom2
  // has none.
  const bool alsoRam = e.alsoRam && c_[e.alsoRam].checked();
  send({kWrite, alsoRam ? proto::group::EepromWordAndRam : e.group, hi(*a), lo(*a), hi(*v), lo(*v)});
}

void ServicePage::eepAddressStep(const EepromEditor& e, int direction) {
  const auto a = hexOf(c_[e.address], "EEPROM address", "nothing read");
  if (!a) return;
  // Stepping up from 03FF reaches 0400 and wraps to 0000; stepping down from 0000 reaches -1 and
  // wraps to 03FF.
  long next = *a + (direction > 0 ? 1 : -1);
  if (next >= kEepromWords) next = 0;
  if (next < 0) next = kEepromWords - 1;
  c_[e.address].setText(hex_word(static_cast<unsigned>(next)));
}

void ServicePage::eepDataStep(const EepromEditor& e, int direction) {
  const auto a = hexOf(c_[e.address], "EEPROM address", "nothing written");
  if (!a) return;
  if (*a >= kEepromWords)
    return note_.say("EEPROM address " + hex_word(*a) + " is past 03FF: nothing written");
  const auto v = hexOf(c_[e.data], "EEPROM data", "nothing written");
  if (!v) return;
  // Setting the text runs eepDataChange, which sends the write.
  c_[e.data].setText(hex_word(static_cast<unsigned>(*v + (direction > 0 ? 1 : -1))));
}

}  // namespace z3u70
