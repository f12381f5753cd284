#pragma once
// The answers of a camera in a known state to the 13 steps of the "Easy"
// page's read (status block items 0..11, then EEPROM word 0x0151), each a
// reply body R0..R14. Every value differs from the controls' start values,
// so a test sees each one arrive. What the page then shows is listed in
// tests/app/startup_test.cpp.
#include <vector>

#include "support/harness.h"

namespace z3u70::testing {

std::vector<Frame> easyReadReplies();

// Answers the running read sequence step by step with `bodies`.
void answerSteps(Harness& h, const std::vector<Frame>& bodies);

}  // namespace z3u70::testing
