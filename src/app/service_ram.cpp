// The "Debug" page's RAM dump, RAM byte write and area sampler. A dump or a
// sampling run is carried on by its answers: each answer sends the next read,
// so a reply stays outstanding until the run has shown its result.
#include <algorithm>

#include "app/service_page.h"
#include "link/hex.h"
#include "link/protocol.h"

namespace z3u70 {

namespace {
using namespace proto;
constexpr std::uint8_t kRamPair = 0x01;  // a RAM read brings two bytes, R4 and R5
constexpr unsigned kRamFirst = 0xEE00;   // the RAM the camera lets the tool see and write
constexpr unsigned kLineBytes = 16;
constexpr unsigned kAreas = 48;
constexpr unsigned kAreasPerLine = 8;
}  // namespace

// ---- RAM dump -------------------------------------------------------------------

void ServicePage::listDumpAddresses(unsigned start, unsigned count) {
  // One address for every line the dump shows, the last line's too when it
  // is not full.
  std::vector<std::string> lines;
  for (unsigned i = 0; i < count; i += kLineBytes) lines.push_back(hex_word(start + i));
  c_["RdAdr"].setLines(lines);
}

void ServicePage::startDump(unsigned start, unsigned count) {
  if (!answeredForRun() && !link_.Trans_chk()) return;
  // The run is set up before its first read goes out: a read that cannot go
  // out (no port) ends it at once, as its owner hears.
  dumpCount_ = 0;
  dumpWanted_ = count;
  dumpAddress_ = start;
  run_ = Run::Dump;
  sendRun(
      {kRead, group::Ram, static_cast<std::uint8_t>(start >> 8), static_cast<std::uint8_t>(start), kRamPair});
}

void ServicePage::ramAdrChange() {
  Control& adr = c_["ramAdr"];
  if (incomplete(adr)) return adr.setMarked(false);
  const auto a = hexOf(adr, "RAM address", "nothing read");
  if (!a) return;
  const auto count = hexOf(c_["RamCount"], "RAM count", "nothing read");
  if (!count) return;
  const unsigned start = static_cast<unsigned>(*a) & 0xFFF0;
  listDumpAddresses(start, static_cast<unsigned>(*count));
  if (start < kRamFirst)
    return note_.say("RAM dumps start at EE00..FFF0, not " + hex_word(start) + ": nothing read");
  // The aligned address, written back, comes here once more and starts the dump.
  if (adr.text() != hex_word(start)) return adr.setText(hex_word(start));
  startDump(start, static_cast<unsigned>(*count));
}

void ServicePage::RamCountChange() {
  Control& count = c_["RamCount"];
  if (incomplete(count)) return count.setMarked(false);
  const auto n = hexOf(count, "RAM count", "nothing read");
  if (!n) return;
  Control& adr = c_["ramAdr"];
  if (incomplete(adr)) return;
  const auto a = hexOf(adr, "RAM address", "nothing read");
  if (!a) return;
  const unsigned start = static_cast<unsigned>(*a) & 0xFFF0;
  listDumpAddresses(start, static_cast<unsigned>(*n));
  startDump(start, static_cast<unsigned>(*n));
}

void ServicePage::dumpAnswer() {
  for (int r : {4, 5})
    if (dumpCount_ < dump_.size()) dump_[dumpCount_++] = link_.R(r);
  // An odd count takes one read more, so that its last byte is read too.
  if (dumpCount_ < dumpWanted_ && dumpCount_ < dump_.size()) {
    dumpAddress_ = (dumpAddress_ + 2) & 0xFFFF;
    if (!sendRun({kRead, group::Ram, static_cast<std::uint8_t>(dumpAddress_ >> 8),
                  static_cast<std::uint8_t>(dumpAddress_), kRamPair}))
      stopRun("the next read could not go out");
    return;
  }
  showDump();
  run_ = Run::None;
  if (!c_["RamRepeat"].checked()) return;
  if (const auto a = hexOf(c_["ramAdr"], "RAM address", "the dump does not repeat"))
    startDump(static_cast<unsigned>(*a) & 0xFFF0, dumpWanted_);
}

void ServicePage::showDump() {
  // Only the bytes read: the end of a short last line stays blank.
  const unsigned shown = std::min(dumpWanted_, dumpCount_);
  std::vector<std::string> lines;
  for (unsigned i = 0; i < shown; i += kLineBytes) {
    std::string line;
    for (unsigned j = i; j < std::min(i + kLineBytes, shown); ++j) line += hex_byte(dump_[j]) + " ";
    lines.push_back(line);
  }
  c_["Memo1"].setLines(lines);
}

// ---- RAM byte write ----------------------------------------------------------------

void ServicePage::btn_ram_wClick() {
  Control& adr = c_["ramAdrwr"];
  const auto a = hexOf(adr, "RAM address", "nothing written");
  if (!a) return;
  if (*a < static_cast<long>(kRamFirst)) {
    adr.setMarked(true);
    return note_.say("RAM writes go to EE00..FFFF, not " + adr.text() + ": nothing written");
  }
  Control& byte = c_["ram_send_buff"];
  const auto v = hexOf(byte, "RAM byte", "nothing written");
  if (!v) return;
  if (incomplete(byte)) {
    byte.setMarked(true);
    return note_.say("The RAM byte takes two hex digits: nothing written");
  }
  send({kWrite, group::Ram, static_cast<std::uint8_t>(*a >> 8), static_cast<std::uint8_t>(*a),
        static_cast<std::uint8_t>(*v)});
}

// ---- area samples -----------------------------------------------------------------

void ServicePage::sampClick() {
  if (!answeredForRun() && !link_.Trans_chk()) return;
  // Set up before the first read goes out, as a dump is.
  areaIndex_ = 0;
  run_ = Run::Sampling;
  sendRun({kRead, group::AreaSample, 0});
}

void ServicePage::areaAnswer() {
  areas_[areaIndex_] = static_cast<std::uint16_t>(link_.R(3) << 8 | link_.R(4));
  if (areaIndex_ + 1 < kAreas) {
    ++areaIndex_;
    if (!sendRun({kRead, group::AreaSample, static_cast<std::uint8_t>(areaIndex_)}))
      stopRun("the next read could not go out");
    return;
  }
  showAreas();
  run_ = Run::None;
  if (c_["RamRepeat"].checked()) sampClick();
}

void ServicePage::showAreas() {
  // Six lines of eight: areas 0..7 on the first line, 40..47 on the last.
  std::vector<std::string> lines;
  for (unsigned i = 0; i < kAreas; i += kAreasPerLine) {
    std::string line;
    for (unsigned j = i; j < i + kAreasPerLine; ++j) line += hex_word(areas_[j]) + " ";
    lines.push_back(line);
  }
  c_["Memo1"].setLines(lines);
  // The column beside the list numbers its lines as it does for a dump: the
  // first area of each line, not an earlier dump's addresses.
  std::vector<std::string> numbers;
  for (unsigned i = 0; i < kAreas; i += kAreasPerLine) numbers.push_back(std::to_string(i));
  c_["RdAdr"].setLines(numbers);
}

}  // namespace z3u70
