// While an answer is decoded nothing goes to the camera but the next
// command of the operation that answer belongs to. The rule lives in the
// link, not in each decoder: whatever a decoder (or a handler of a control
// it moved) tries to send is refused there; and no decoder of any page
// writes anything for an answer that no operation carries on.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/harness.h"
#include "ui/tables.h"

namespace z3u70::testing {

namespace {

// The tool started, its first page read, the service code entered and
// every page's tab shown.
void everyPageOpen(Harness& h) {
  h.finishSequence();
  h["Title"].userDblClick();
  h["pwl"].userSetText("qxtp");
  h.w().showHiddenPage(tables::Af);
  h.finishSequence();
  h.sent();
}

}  // namespace

TEST(DecodingGate, OnlyTheNextCommandOfTheAnswersOwnOperationGoesOut) {
  // What a decoder might try while its answer is decoded.
  const struct Try {
    const char* what;
    std::function<bool(Link&)> send;
    bool isFollowUp;  // goes out when the answer is a chain's or a run's
  } tries[] = {
      {"a plain command",
       [](Link& l) {
         return l.send({0x21, 0x1A, 0x01, 0x05});
       },
       false},
      {"a command for an operation of its own",
       [](Link& l) {
         return l.send({0x21, 0x45, 0x01, 0x07, 0x45}, makeOwner(OwnerKind::Chain, "other"));
       },
       false},
      {"a page read",
       [](Link& l) {
         return l.send({0x31, 0x57, 0x00, 0x01}, makeOwner(OwnerKind::PageRead, "r"));
       },
       false},
      {"a whole record",
       [](Link& l) {
         return l.sendRecord({0x21, 0x0C, 0x00, 0x05, 0x11, 0x11});
       },
       false},
      {"a command to another ID",
       [](Link& l) {
         return l.sendTo(7, {0x31, 0x5F, 0x00}, {});
       },
       false},
      {"a probe",
       [](Link& l) {
         return l.probe({0x31, 0x5F, 0x00}, 7, 100, 40, makeOwner(OwnerKind::Run, "s"));
       },
       false},
      {"the block", [](Link& l) { return l.SohCommand({}); }, false},
      {"the follow-up",
       [](Link& l) {
         return l.followUp({0x31, 0x45, 0x01});
       },
       true},
  };
  const struct Owned {
    const char* what;
    std::function<OwnerRef()> owner;
    bool carriesOn;
  } owners[] = {
      {"nobody's", [] { return OwnerRef{}; }, false},
      {"a single command's", [] { return makeOwner(OwnerKind::Command, "c"); }, false},
      {"a page read's", [] { return makeOwner(OwnerKind::PageRead, "r"); }, false},
      {"a chain's", [] { return makeOwner(OwnerKind::Chain, "chain"); }, true},
      {"a run's", [] { return makeOwner(OwnerKind::Run, "run"); }, true},
  };
  for (const auto& t : tries)
    for (const auto& o : owners) {
      SCOPED_TRACE(std::string(t.what) + " while " + o.what + " answer is decoded");
      Harness h;
      h.finishSequence();
      auto decode = h.w().link.events.answer;
      bool sent = true;
      h.w().link.events.answer = [&](const Request& r, const proto::AnswerBytes& body) {
        decode(r, body);
        sent = t.send(h.w().link);
      };
      // A read whose answer no decoder carries on by itself.
      h.w().link.send({0x31, 0x1A, 0x01}, o.owner());
      ASSERT_EQ(h.sent().size(), 1u);
      h.reply({0xA0, 0x1A, 0x01, 0x05});
      const bool goesOut = t.isFollowUp && o.carriesOn;
      EXPECT_EQ(sent, goesOut);
      const auto out = h.sentPayloads();
      if (goesOut)
        EXPECT_EQ(out, std::vector<Frame>{pl({0x31, 0x45, 0x01})});
      else
        EXPECT_TRUE(out.empty()) << out.size() << " frames went out";
    }
}

TEST(DecodingGate, NoDecoderOfAnyPageWritesForAnAnswerNothingCarriesOn) {
  Harness h;
  everyPageOpen(h);
  // Answers of every group the tool knows, for the items the decoders
  // tell apart, with values of all zeros, all ones and ones in the low bit.
  const std::uint8_t items[] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x0B};
  const std::uint8_t values[] = {0x00, 0x01, 0xFF};
  for (int page = tables::CcdDefect; page <= tables::Af; ++page) {
    SCOPED_TRACE("page " + std::to_string(page));
    h["PageControl1"].userSelectPage(page);
    h.finishSequence();
    h.sent();
    for (const auto& g : proto::groups())
      for (std::uint8_t item : items)
        for (std::uint8_t v : values) {
          // A read the adjuster asked for, taken by its answer and decoded
          // by the page shown; a single command carries nothing on.
          if (!h.w().link.send({0x31, g.group, item})) continue;
          h.sent();
          h.replyBody({0xA0, g.group, item, v, v, v, v, v, v, v, v, v, v, v, v});
          const auto out = h.sentPayloads();
          EXPECT_TRUE(out.empty()) << "the answer to 31 " << std::hex << int(g.group) << " " << int(item)
                                   << " sent " << out.size() << " frames";
        }
    // Nor does a timer a decoder started write later.
    h.loop.advance(2000);
    for (const auto& f : h.sentPayloads())
      EXPECT_NE(f[0], 0x21) << "a write after the answers: group " << std::hex << int(f[1]);
  }
}

}  // namespace z3u70::testing
