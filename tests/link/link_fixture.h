#pragma once
// The main window on an in-memory line with the decoders unplugged, so that
// what the link itself does with each answer is seen alone: every answer it
// hands on for decoding is recorded with the command it answers.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "support/harness.h"
#include "ui/tables.h"

namespace z3u70::testing {

struct Decoded {
  Frame command;  // the payload of the command the answer was taken for
  Frame answer;   // R0..R14
  int page;       // the page whose decoder would take it
};

class LinkHarness : public Harness {
 public:
  explicit LinkHarness(bool start = true) : Harness(false) {
    w().link.events.answer = [this](const Request& r, const proto::AnswerBytes& body) {
      decoded.push_back(
          {Frame(r.payload.begin(), r.payload.end()), Frame(body.begin(), body.end()), r.context});
      w().presenter.showAnswer(body);
    };
    w().link.addEndListener([this](const RequestEnd& e) {
      ended.push_back({e.how, Frame(e.request.payload.begin(), e.request.payload.end())});
    });
    if (start) {
      w().FormCreate();
      loop.runPending();
    }
  }
  Link& link() { return w().link; }
  PageReader& reader() { return w().reader; }

  std::vector<Decoded> decoded;
  struct Ended {
    Ending how;
    Frame command;
  };
  std::vector<Ended> ended;
  // How the commands with this payload ended, in order.
  std::vector<Ending> endingsOf(const Frame& payload) const {
    std::vector<Ending> out;
    for (const auto& e : ended)
      if (e.command == payload) out.push_back(e.how);
    return out;
  }

  // Answers the frame just sent with a plain accepted reply (A0, its group,
  // item and next byte), as a camera would.
  void answer(const Frame& command) { replyBody({0xA0, command[2], command[3], command[4]}); }

  // Answers until no sequence runs any more (queued pages included); the
  // frames sent meanwhile.
  std::vector<Frame> drain() { return finishSequence(); }

  // Answers the next n frames, one at a time; the frames answered.
  std::vector<Frame> answerNext(std::size_t n) {
    std::vector<Frame> got;
    while (got.size() < n) {
      const auto out = sent();
      EXPECT_EQ(out.size(), 1u) << "after " << got.size() << " answered";
      if (out.size() != 1) break;
      got.push_back(out[0]);
      answer(out[0]);
    }
    return got;
  }

  // The user picks another tab (the tool's page-change handler runs even
  // for a tab hidden to the user, as the queue sees it).
  void switchTo(int page) {
    (*this)["PageControl1"].setActivePage(page);
    (*this)["PageControl1"].onChange();
  }

  bool pageUsable() {
    if (!(*this)["PageControl1"].enabled()) return false;
    for (const char* n : {"Panel3", "Panel2", "Panel6", "Panel7", "Panel4", "Panel5"})
      if (!(*this)[n].enabled()) return false;
    return true;
  }
};

inline std::vector<Frame> frames(std::initializer_list<std::initializer_list<std::uint8_t>> payloads) {
  std::vector<Frame> out;
  for (auto p : payloads) out.push_back(commandFrame(p));
  return out;
}

// The Easy page's read: status block items 0..11, then EEPROM word 0x0151.
inline std::vector<Frame> easyRead() {
  std::vector<Frame> out;
  for (std::uint8_t item = 0; item <= 0x0B; ++item) out.push_back(commandFrame({0x31, 0x60, item}));
  out.push_back(commandFrame({0x31, 0x0C, 0x01, 0x51}));
  return out;
}

}  // namespace z3u70::testing
