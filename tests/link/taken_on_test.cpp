// The link tells each request it takes on while whoever handed it over still
// runs, whether it goes on the line at once or waits behind others; what it
// refuses or cannot send it does not tell.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "link_fixture.h"

namespace z3u70::testing {

TEST(TakenOn, EachRequestIsToldOnceWhileItsSenderRunsAndNothingRefusedIs) {
  const Frame read = pl({0x31, 0x60, 0x00});
  const Frame next = pl({0x31, 0x60, 0x01});
  using Step = std::function<void(LinkHarness&, const OwnerRef& chain)>;
  const struct {
    const char* name;
    Step act;
    // Runs while the answer to the first request is decoded (the test then
    // answers it).
    Step whileDecoded;
    std::vector<Frame> told;
    std::vector<bool> toldWhileDecoding;
    std::vector<Frame> onLineAfterAct;  // what went out while the sender ran
  } rows[] = {
      {"a command that goes out at once",
       [](LinkHarness& h, const OwnerRef&) {
         h.link().send({0x31, 0x60, 0x00});
       },
       {},
       {read},
       {false},
       {read}},
      {"a command held while the same one sent twice may still be answered twice: told as it is handed over",
       [](LinkHarness& h, const OwnerRef&) {
         h.link().send({0x31, 0x60, 0x00});
         h.loop.advance(kResendMs);  // sent again
         h.answer(commandFrame({0x31, 0x60, 0x00}));
         h.link().send({0x31, 0x60, 0x00});
       },
       {},
       {read, read},
       {false, false},
       {read, read}},
      {"the next step of a chain, while the chain's answer is decoded",
       [](LinkHarness& h, const OwnerRef& chain) {
         h.link().send({0x31, 0x60, 0x00}, chain);
       },
       [](LinkHarness& h, const OwnerRef&) {
         h.link().followUp({0x31, 0x60, 0x01});
       },
       {read, next},
       {false, true},
       {read}},
      {"a decoder's own send, which the link refuses",
       [](LinkHarness& h, const OwnerRef&) {
         h.link().send({0x31, 0x60, 0x00});
       },
       [](LinkHarness& h, const OwnerRef&) {
         h.link().send({0x21, 0x1A, 0x01, 0x05});
       },
       {read},
       {false},
       {read}},
      {"a command while the port is not open",
       [](LinkHarness& h, const OwnerRef&) {
         h.line.breakLink("unplugged");
         h.settle();
         h.link().send({0x21, 0x1A, 0x01, 0x05});
       },
       {},
       {},
       {},
       {}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    LinkHarness h;
    h.drain();
    const auto chain = makeOwner(OwnerKind::Chain, "chain");
    std::vector<Frame> told;
    std::vector<bool> toldWhileDecoding;
    h.link().events.accepted = [&](const Request& r) {
      told.emplace_back(r.payload.begin(), r.payload.end());
      toldWhileDecoding.push_back(h.link().decoding());
    };
    auto decode = h.link().events.answer;
    bool decoded = false;
    h.link().events.answer = [&](const Request& r, const proto::AnswerBytes& body) {
      decode(r, body);
      if (row.whileDecoded && !std::exchange(decoded, true)) row.whileDecoded(h, chain);
    };

    row.act(h, chain);
    EXPECT_EQ(h.sentPayloads(), row.onLineAfterAct);
    if (row.whileDecoded) h.answer(commandFrame({0x31, 0x60, 0x00}));
    EXPECT_EQ(told, row.told);
    EXPECT_EQ(toldWhileDecoding, row.toldWhileDecoding);
  }
}

}  // namespace z3u70::testing
