// Any bytes as an adjustment data file: the whole-file check and both
// readers must never read outside the file, the single reader must come to
// an end, and a file the check passes must give the block reader and the
// single reader the same words it found.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "link/protocol.h"
#include "transfer/adjust_file.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace z3u70::adjust;
  using namespace z3u70::proto;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const CheckedFile f = checkAdjustFile(bytes);

  std::array<std::int32_t, 2 * kEepromWords> image;
  image.fill(-1);
  AdjustFileReader block(bytes);
  block.make_allrec(image);
  check(block.position() <= size && !block.isOpen());

  AdjustFileReader single(bytes);
  Words replayed{};
  RecordBytes r;
  std::size_t lines = 0;
  while (single.make_frec(r)) {
    check(single.position() <= size && ++lines <= size);
    if (r[0] == kWrite && r[1] == group::EepromWord)
      replayed[static_cast<std::size_t>(r[2] << 8 | r[3]) % kEepromWords] =
          static_cast<std::uint16_t>(r[4] << 8 | r[5]);
    if (r[0] == kReset) break;
  }
  if (!f.ok()) return 0;
  for (auto a : f.order) {
    check(replayed[a] == f.words[a]);
    check(image[2u * a] == (*f.words[a] & 0xFF) && image[2u * a + 1] == (*f.words[a] >> 8));
  }
  return 0;
}
