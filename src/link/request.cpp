/*
 * Names each way a request can end, builds owners with their end callback, and prints a request's
 * payload as hex bytes with blanks for messages.
 */
#include "link/request.h"

#include <algorithm>

#include "link/hex.h"

namespace z3u70 {

const char* endingText(Ending how) {
  switch (how) {
    case Ending::Answered: return "answered";
    case Ending::Refused: return "refused";
    case Ending::Lost: return "the camera answered a later command instead";
    case Ending::GivenUp: return "the camera did not answer";
    case Ending::PortLost: return "the port was lost";
    case Ending::Cancelled: return "cancelled";
    case Ending::NotSent: return "the port is not open";
    case Ending::Unanswered: return "not answered";
  }
  // Reached only by a value outside the listed enumerators.
  return "";
}

OwnerRef makeOwner(OwnerKind kind, std::string name, std::function<void(const RequestEnd&)> onEnd) {
  auto o = std::make_shared<Owner>();
  o->kind = kind;
  o->name = std::move(name);
  o->onEnd = std::move(onEnd);
  return o;
}

std::string Request::text() const {
  if (isBlock()) return "the adjustment block";
  // A value of zero the command carries is shown ("21 45 04 00" starts
  // the adjustment); the unused tail of a whole record is not.
  const int keep = length < static_cast<int>(kPayloadSize) ? std::max(length, 3) : 3;
  // n drops trailing zeros but stops at keep: 21 45 04 00 with length 4 prints all four bytes,
  // while a full-length record trims back to its last nonzero byte but never below three.
  int n = static_cast<int>(kPayloadSize);
  while (n > keep && payload[static_cast<std::size_t>(n - 1)] == 0) --n;
  std::string t;
  for (int i = 0; i < n; ++i) t += (i ? " " : "") + hex_byte(payload[static_cast<std::size_t>(i)]);
  return t;
}

}  // namespace z3u70
