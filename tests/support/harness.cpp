/*
 * Plays the camera's end of the in-memory line for a main window model built on fake services.
 * Bytes the tool writes are drained and cut into frames, and a partial frame is held in pending_
 * for the next call. Replies are written back and the hand-driven loop is run, so the tool gets
 * them at once.
 */
#include "support/harness.h"

namespace z3u70::testing {

Harness::Harness(bool start) {
  line.setDsrSeenByA(true);
  // The B end becomes the camera; the factory hands out the A end for port 1.
  camera = line.takeB();
  camera->open();
  window = std::make_unique<TFZ3K7>(Platform{loop, ports, dialogs, cursor});
  if (start) {
    window->FormCreate();
    loop.runPending();
  }
}

Harness::~Harness() {
  window.reset();
  camera.reset();
}

std::vector<Frame> Harness::sent() {
  std::uint8_t buf[4096];
  for (std::size_t n; (n = camera->read(buf, sizeof buf)) > 0;) pending_.insert(pending_.end(), buf, buf + n);
  std::vector<Frame> out;
  std::size_t i = 0;
  while (i < pending_.size()) {
    // An SOH frame is 2 header bytes, then its block data (its length comes from the second byte),
    // then 3 more bytes. Any other byte starts a command frame of kCommandFrameSize.
    std::size_t len = pending_[i] == SOH && i + 1 < pending_.size() ? 2 + blockDataLength(pending_[i + 1]) + 3
                                                                    : kCommandFrameSize;
    // A frame that is not yet whole stops the split, and its bytes stay in pending_.
    if (i + len > pending_.size()) break;
    out.emplace_back(pending_.begin() + static_cast<std::ptrdiff_t>(i),
                     pending_.begin() + static_cast<std::ptrdiff_t>(i + len));
    i += len;
  }
  pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(i));
  return out;
}

Frame Harness::payload(const Frame& frame) {
  // Takes bytes 1 to 14, the 14 payload bytes after the first byte, so the frame must be at least
  // 15 bytes long.
  return Frame(frame.begin() + 1, frame.begin() + 15);
}

std::vector<Frame> Harness::sentPayloads() {
  std::vector<Frame> out;
  for (const auto& f : sent()) out.push_back(payload(f));
  return out;
}

Frame pl(std::initializer_list<std::uint8_t> bytes) {
  Frame f(bytes);
  f.resize(kPayloadSize, 0);
  return f;
}

void Harness::fromCamera(const Frame& bytes) {
  camera->write(bytes.data(), bytes.size());
  loop.runPending();
}

Frame Harness::replyFrame(std::initializer_list<std::uint8_t> body) {
  std::array<std::uint8_t, kReplyBodySize> b{};
  std::size_t i = 0;
  for (auto v : body)
    if (i < b.size()) b[i++] = v;
  auto f = makeReplyFrame(b);
  return Frame(f.begin(), f.end());
}

void Harness::reply(std::initializer_list<std::uint8_t> body) {
  fromCamera(replyFrame(body));
}

void Harness::replyBody(const Frame& body) {
  std::array<std::uint8_t, kReplyBodySize> b{};
  for (std::size_t i = 0; i < body.size() && i < b.size(); ++i) b[i] = body[i];
  const auto f = makeReplyFrame(b);
  fromCamera(Frame(f.begin(), f.end()));
}

std::vector<Frame> Harness::finishSequence() {
  std::vector<Frame> all;
  // A sequence has at most 13 steps; the bound only stops a runaway test.
  for (int guard = 0; guard < 64 && window->reader.reading(); ++guard) {
    const auto frames = sent();
    if (frames.empty()) break;
    all.insert(all.end(), frames.begin(), frames.end());
    const Frame& last = frames.back();
    // Only the last frame of a round is answered. The reply echoes frame bytes 2 to 4, which are
    // payload bytes P1 to P3.
    replyBody({0xA0, last[2], last[3], last[4]});
  }
  const auto rest = sent();
  all.insert(all.end(), rest.begin(), rest.end());
  return all;
}

Frame commandFrame(std::initializer_list<std::uint8_t> payload, std::uint8_t id) {
  auto f = makeCommandFrame(payload, id);
  return Frame(f.begin(), f.end());
}

}  // namespace z3u70::testing
