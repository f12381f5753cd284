#pragma once
// DefectLock held while the defect pages write their own check boxes, row
// edits and row selection, so that those controls' click handlers send
// nothing. It gives back what it found: a table load that holds the lock
// keeps it through a search answer that arrives meanwhile.
#include "link/link.h"

namespace z3u70 {

class HeldDefectLock {
 public:
  explicit HeldDefectLock(Link& link) : link_(link), was_(link.DefectLock) { link_.DefectLock = 1; }
  ~HeldDefectLock() { link_.DefectLock = was_; }
  HeldDefectLock(const HeldDefectLock&) = delete;
  HeldDefectLock& operator=(const HeldDefectLock&) = delete;

 private:
  Link& link_;
  std::uint8_t was_;
};

}  // namespace z3u70
