#pragma once
// One transfer of the "Copy" page while it runs (private to the page).
#include <memory>
#include <string>
#include <vector>

#include "transfer/adjust_file.h"
#include "transfer/copy_page.h"

namespace z3u70 {

struct CopyPage::Run {
  Mode mode = Mode::Verify;
  Step step = Step::Reading;
  std::string label;  // how the page names it (Label35)
  std::string path;
  std::string bytes;  // the file as read, checked whole
  adjust::CheckedFile file;
  std::unique_ptr<adjust::AdjustFileReader> reader;  // the single transfer's open file
  bool verify = false;                               // "Verify after writing" when it started
  // Camera->PC: the name was taken when it started, and the adjuster agreed
  // to replace what it held.
  bool existed = false;

  // Reading: the words asked for, in order, and what the camera answered.
  std::vector<std::uint16_t> toRead;
  std::size_t readAt = 0;
  adjust::Words camera{};
  // Writing one word at a time (changed-only): the words that differ.
  std::vector<std::uint16_t> toWrite;
  std::size_t writeAt = 0;
  int written = 0;  // words the camera accepted
  bool resetSent = false;
  // The word of the command that awaits its answer.
  std::uint16_t inFlight = 0;
  // The run's commands go out under this owner; the link tells it how each ended.
  OwnerRef owner;

  int listed() const { return static_cast<int>(file.order.size()); }
  int records() const { return listed() + 1; }  // and the end record
};

}  // namespace z3u70
