#pragma once
// Reading the page shown: its read script (status/read_scripts.h), one read
// per step, each sent when the answer to the one before has been decoded,
// and the page changes that wait while a read runs.
//
//   Load / page shown / port back -> ReLoadClick: page disabled, step 0
//   answer to step k (decoded by the page's decoder) -> step k + 1
//   past the last step -> page enabled, the oldest queued page is read next
//   a step not answered (given up, lost, port lost, cancelled) -> the read
//   ends there and the status bar says where; under a silent camera or a
//   lost port the queued page changes go too
//
// While a read runs it holds the link (Link::hold): single commands wait.
#include <cstdint>
#include <functional>
#include <string>

#include "app/page_queue.h"
#include "link/link.h"
#include "platform/dialogs.h"
#include "ui/control_model.h"
#include "ui/status_note.h"

namespace z3u70 {

class PageReader {
 public:
  PageReader(ControlModel& controls, Link& link, Dialogs& dialogs, CursorService& cursor);
  PageReader(const PageReader&) = delete;
  PageReader& operator=(const PageReader&) = delete;

  // Camera -> Load, and the first read after the port opened: the page shown.
  void ReLoadClick();
  // The read script of page `page` from step k (past its last step: the read ends).
  void Trans_init(int page, int step);
  // The adjuster picked another tab: read at once, or queue it behind the read running.
  void PageControl1Change();
  // A read ended or was cancelled: the oldest queued page gets the link.
  void Trans_release();
  // Cancel: the read running (if any) ends where it is; the next queued page follows.
  void CancelPushClick();
  // Enables or disables the page panels (Panel3, Panel2, Panel6, Panel7,
  // Panel4, Panel5) together.
  void setPagePanelsEnabled(bool on);

  bool reading() const { return SequenceStep != 0; }
  // The page being read and the step awaited (1-based, as SequenceStep).
  int page() const { return PageSequence; }
  int step() const { return SequenceStep; }
  PageQueue& queue() { return queue_; }
  const PageQueue& queue() const { return queue_; }
  // The queued page changes dropped by the last loss of the port.
  int droppedByPortLoss() const { return droppedByPortLoss_; }

 private:
  void sendStep(int page, int step);
  void stepEnded(const RequestEnd& e, std::uint64_t run, int step);
  void endSequence();
  void dropQueue();
  void showOrder();
  std::string pageCaption(int page) const;

  ControlModel& c_;
  Link& link_;
  Dialogs& dialogs_;
  CursorService& cursor_;
  StatusNote note_;
  PageQueue queue_;
  // SequenceStep: 0 no read runs; k > 0 step k - 1 has been sent and its
  // answer is awaited. PageSequence: the page being read.
  int SequenceStep = 0;
  int PageSequence = 0;
  std::uint64_t run_ = 0;  // which read a step's answer belongs to
  Link::Hold hold_;
  int droppedByPortLoss_ = 0;
};

}  // namespace z3u70
