#include "status/read_scripts.h"

#include "link/protocol.h"
#include "ui/tables.h"

namespace z3u70 {

namespace {
using namespace proto;
constexpr std::uint8_t R = kRead;

std::vector<ReadStep> easy() {
  // The status block's items 0..11, then the EEPROM word whose value tells
  // whether the camera has white-balance controls.
  std::vector<ReadStep> s;
  for (std::uint8_t item = 0; item <= 0x0B; ++item) s.push_back({{R, group::StatusBlock, item}});
  s.push_back({{R, group::EepromWord, 0x01, 0x51}});
  return s;
}
}  // namespace

const std::vector<ReadStep>& readScript(int page) {
  // Resolution word (DSP register 0x01) and TV system word (0x40).
  static const std::vector<ReadStep> picture = {{{R, group::DspRegister, 0x01}},
                                                {{R, group::DspRegister, 0x40}}};
  static const std::vector<ReadStep> easyPage = easy();
  static const std::vector<ReadStep> line = {
      {{R, group::DspRegister, 0x01}},
      {{R, group::DspRegister, 0x40}},
      {{R, group::IrisBias}},
      {{R, group::Language}},
  };
  static const std::vector<ReadStep> easy2 = {
      {{R, group::Position, 0x00}},      {{R, group::Mask, 0x00}, true}, {{R, group::Mask, 0x01}, true},
      {{R, group::Mask, 0x02}, true},    {{R, group::Mask, 0x03}, true}, {{R, group::Motion, 0x00, 0x00}},
      {{R, group::PowerOn, 0x00, 0x00}}, {{R, group::Comm, 0x00}},
  };
  switch (page) {
    case tables::Easy: return easyPage;
    case tables::Line: return line;
    case tables::Easy2: return easy2;
    default: return picture;
  }
}

}  // namespace z3u70
