// The picture controls whose answers the decoders carry on: the interlocked
// pairs, the AWB run and the external-sync phase. Each click locks what it
// changed; the decoder that sees the last answer of the operation gives it
// back.
#include "controls/function_controls.h"
#include "link/protocol.h"

namespace z3u70 {

namespace {
constexpr auto W = proto::kWrite;
namespace group = proto::group;
}  // namespace

void FunctionControls::bindPicture() {
  // The camera lets only one of each pair be on at a time, so a change of
  // one may have switched its partner: the partner is read back before the
  // changed group is given back.
  const struct {
    const char* group;
    const char* partner;
    std::vector<std::uint8_t> payload;
  } pairs[] = {
      {"BLC", "PEAK", {W, group::Blc, 0x00}},
      {"PEAK", "BLC", {W, group::PeakAlcAes, 0x00, 0x00}},
      {"ALC", "AES", {W, group::PeakAlcAes, 0x01, 0x00}},
      {"AES", "ALC", {W, group::PeakAlcAes, 0x02, 0x00}},
  };
  for (const auto& p : pairs)
    c_[p.group].onClick = [this, group = std::string(p.group), partner = std::string(p.partner),
                           payload = p.payload] { interlockClick(group, partner, payload); };
  c_["AWB"].onClick = [this] { AWBClick(); };
  c_["Sync"].onClick = [this] { SyncClick(); };
}

// A partner that is disabled is itself waiting for this group's state: the
// decoder has just set this group to what the camera reported, and that
// confirms the partner's change. Nothing is sent then.
void FunctionControls::interlockClick(const std::string& group, const std::string& partner,
                                      std::vector<std::uint8_t> payload) {
  // A page being read (or the block, or the defect workflow) keeps the
  // handler out; an answer being decoded does not, for the confirmation.
  const Request* answering = link_.answered();
  if (!answering && !gateOpen()) return;
  if (answering && answering->owner && answering->owner->kind == OwnerKind::PageRead) return;
  Control& h = c_[partner];
  if (!h.enabled()) {
    h.setEnabled(true);
    return;
  }
  if (answering) return;  // the camera's state, shown: not sent back
  auto owner = chains_.start(group, {group, [this, group] { return c_[group].enabled(); }}, {group});
  payload.push_back(indexOf(group));
  chains_.send(owner, payload);
}

// The run is polled until the camera reports it finished; the finished
// answer gives the white-balance controls back and sets the AWB level.
void FunctionControls::AWBClick() {
  if (!gateOpen()) return;
  auto owner = chains_.start("AWB", {"AWB", [this] { return c_["AWB"].enabled(); }, {}, "AWB"},
                             {"AWB", "wb_select", "AWBBar"});
  chains_.send(owner, {W, group::WhiteBalance, 0x04});
}

// The answer is followed by the range read, which sets the phase bar's range
// and gives Sync back.
void FunctionControls::SyncClick() {
  if (!gateOpen()) return;
  auto owner = chains_.start("Sync", {"Phase", [this] { return c_["Sync"].enabled(); }}, {"Sync"});
  chains_.send(owner, {W, group::Sync, 0x00, indexOf("Sync")});
}

}  // namespace z3u70
