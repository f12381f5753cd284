#include "link/request_kind.h"

namespace z3u70 {

namespace {
using namespace durations;
// clang-format off
// One row a kind; the columns of the table at the top of the header.
constexpr WaitRule kRules[] = {
  //  kind                         name                    first wait          waits silent again  optional awaited learns backs off
    {RequestKind::Command,        "command",               0,                  3,    2,     true,  false,   true,   true,  true},
    {RequestKind::Block,          "adjustment block",      kBlockWaitMs,       2,    2,     true,  false,   true,   false, false},
    {RequestKind::LensAdjustWait, "lens adjustment wait",  kAdjustWaitMs,      1,    1,     false, false,   true,   false, false},
    {RequestKind::Reset,          "camera reset",          kOptionalAnswerMs,  1,    1,     false, true,    false,  false, false},
    {RequestKind::Probe,          "probe",                 0,                  1,    1,     false, true,    true,   false, false},
};
// clang-format on
}  // namespace

const WaitRule& waitRule(RequestKind kind) {
  for (const auto& r : kRules)
    if (r.kind == kind) return r;
  return kRules[0];
}

RequestKind commandKind(const proto::PayloadBytes& p) {
  if (p[0] == proto::kReset) return RequestKind::Reset;
  if (p[0] == proto::kWrite && p[1] == proto::group::LensAdjustWait) return RequestKind::LensAdjustWait;
  return RequestKind::Command;
}

namespace {
// A manual drive (zoom P2 = 0, focus P2 = 1) runs in direction P3 = 1 or 2
// until the same drive is written with P3 = 0.
bool isDrive(const proto::PayloadBytes& p) {
  return p[0] == proto::kWrite && p[1] == proto::group::Drive && p[2] <= 1;
}
}  // namespace

std::optional<proto::PayloadBytes> releaseOf(const proto::PayloadBytes& p) {
  if (!isDrive(p) || p[3] == 0) return std::nullopt;
  proto::PayloadBytes stop{};
  stop[0] = p[0];
  stop[1] = p[1];
  stop[2] = p[2];
  return stop;
}

bool isRelease(const proto::PayloadBytes& p) {
  if (!isDrive(p) || p[3] != 0) return false;
  for (std::size_t i = 4; i < p.size(); ++i)
    if (p[i] != 0) return false;
  return true;
}

}  // namespace z3u70
