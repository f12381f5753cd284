/*
 * Fills the window's three edits once, at construction; Show only calls onShow when it is set.
 */
#include "defect/adjust_info.h"

#include <cstdio>
#include <string>

namespace z3u70 {

namespace {

std::string twoDigits(int v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d", v);
  return buf;
}

}  // namespace

TKizuInfo::TKizuInfo(ControlModel& controls, const SharedValues& shared) : c_(controls), shared_(shared) {
  FormCreate();
}

void TKizuInfo::FormCreate() {
  c_["AdjustX"].setText(twoDigits(-22));
  // -2 formats as "-2".
  c_["AdjustY"].setText(twoDigits(shared_.TvSystemNtsc == 0 ? 2 : -2));
  c_["AdjustPk"].setText(twoDigits(5));
}

void TKizuInfo::Show() {
  if (onShow) onShow();
}

}  // namespace z3u70
