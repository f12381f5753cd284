// The command line against a camera whose answers come doubled, late or
// not at all, and runs that end while the camera still runs something:
// the camera's own values are printed, nothing fails that did not, and a
// drive is always let go.
#include <fstream>
#include <sstream>

#include "cli/cli_session.h"
#include "link/codec.h"
#include "sim/camera_state.h"
#include "support/temp_dir.h"

namespace z3u70::cli {
namespace {

// A camera on a line paced at 9600 baud, as a real one: an answer takes as
// long to come as a command to go, so the link knows a copy from an answer.
sim::SimOptions paced() {
  sim::SimOptions o;
  o.baud = 9600;
  return o;
}

std::vector<Bytes> receivedPayloads(sim::SimCamera& cam) {
  std::vector<Bytes> out;
  for (const auto& r : cam.received()) out.emplace_back(r.p.begin(), r.p.end());
  return out;
}

}  // namespace

TEST_F(CliSession, AnAnswerTheCameraSendsTwiceIsTakenOnce) {
  const struct {
    const char* what;
    std::vector<std::string> args;
  } rows[] = {
      {"five AF samples", {"--af-page", "af-sample", "--count", "5"}},
      {"a mask moved twice, then read",
       {"click", "MASK_U1", "click", "MASK_U1", "get", "MASK_VS1", "MASK_VE1"}},
      {"an AWB run polled to its end", {"set", "wb_select=AWB", "click", "AWB", "get", "AWBBar"}},
      {"a stored position recalled", {"set", "PositionNo=03", "click", "PosLoad", "get", "CurrentZoom"}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    // The same camera twice: once answering plainly, once sending every
    // answer twice, the copy right after it.
    camera = std::make_unique<sim::SimulatedLine>(loop, paced());
    const Outcome plain = run(row.args);
    ASSERT_EQ(plain.code, kExitOk) << plain.err;
    const auto plainCommands = receivedPayloads(camera->camera());

    camera = std::make_unique<sim::SimulatedLine>(loop, paced());
    camera->camera().every(sim::Fault::Twice, 1);
    const Outcome doubled = run(row.args);
    EXPECT_EQ(doubled.code, kExitOk) << doubled.err;
    EXPECT_EQ(doubled.out, plain.out) << "the camera's own values";
    EXPECT_EQ(receivedPayloads(camera->camera()), plainCommands) << "the same commands, none more";
    EXPECT_FALSE(has(doubled.err, "stray")) << doubled.err;
  }
}

TEST_F(CliSession, ARestoreOfTheChangedWordsTakesTheWritesAnswerNotTheReadsCopy) {
  testing::TempDir dir;
  const std::string file = dir.file("other.dat");
  {
    std::ofstream f(file, std::ios::binary);
    f << sim::CameraState(77).adjustFileText();
  }
  camera = std::make_unique<sim::SimulatedLine>(loop, paced());
  // Every read answer doubled, 300 ms after it: the copy of a word's answer
  // may come while the write of the same word waits for its own.
  camera->camera().every(sim::Fault::Twice, {.prefix = {0x31, 0x0C}}, 1, 300);
  const Outcome r = run({"--service", "restore", file, "--changed-only", "--no-verify"});
  EXPECT_EQ(r.code, kExitOk) << r.err;
  EXPECT_EQ(camera->camera().state().adjustFileText(), sim::CameraState(77).adjustFileText());
}

TEST_F(CliSession, ADriveIsLetGoWhenTheRunIsStoppedWhileItsAnswerIsAwaited) {
  const struct {
    int signal;
    int code;
  } rows[] = {{2, 130}, {15, 143}, {1, 129}};
  const Bytes tele = {0x21, 0x55, 0x00, 0x01};
  const Bytes stop = {0x21, 0x55, 0x00, 0x00};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.signal);
    camera = std::make_unique<sim::SimulatedLine>(loop, sim::SimOptions{});
    // The camera takes two seconds over the drive's answer; the signal
    // comes 0.8 s after the drive went out.
    camera->camera().once(sim::Fault::Slow, {.prefix = tele}, 1, 2000);
    std::unique_ptr<Timer> stopper;
    AtCommand at(*camera, tele, [&] {
      stopper = loop.createTimer(800, [&] {
        stopper->setEnabled(false);
        interrupt(row.signal);
      });
      stopper->setEnabled(true);
    });
    const Outcome r = run({"--service", "click", "mz_tele"}, &at);
    EXPECT_EQ(r.code, row.code) << r.err;
    camera->camera().takeWhatArrived();
    loop.runPending();
    const auto got = receivedPayloads(camera->camera());
    const auto drive = std::find_if(got.begin(), got.end(), [&](const Bytes& p) {
      return std::equal(tele.begin(), tele.end(), p.begin());
    });
    ASSERT_NE(drive, got.end());
    EXPECT_NE(std::find_if(drive, got.end(),
                           [&](const Bytes& p) { return std::equal(stop.begin(), stop.end(), p.begin()); }),
              got.end())
        << "the zoom stop reached the camera";
  }
}

TEST_F(CliSession, ScanFindsACameraThatAnswersAfterItsWait) {
  sim::SimOptions o;
  o.ids = {2};
  camera = std::make_unique<sim::SimulatedLine>(loop, o);
  // 120 ms: after the probe's 100 ms, within the quiet time after it.
  camera->camera().every(sim::Fault::Slow, 1, 120);
  const Outcome r = run({"scan", "--ids", "1-3"});
  EXPECT_EQ(r.code, kExitOk) << r.err;
  EXPECT_TRUE(has(r.out, "2  Z3U70 SIM 2")) << r.out;
}

TEST_F(CliSession, SetCommIdAsksTheNewIdBeforeSayingAnythingFailed) {
  const struct {
    const char* what;
    sim::Fault fault;
    Bytes to;
    int ms;
    const char* says;
  } rows[] = {
      {"the answer to Set lost",
       sim::Fault::Drop,
       {0x21, 0x5F, 0x00},
       0,
       "camera 1 now answers as 7 (its answer to \"Set\" was lost)"},
      {"the first answer at the new ID 1.1 s late",
       sim::Fault::Slow,
       {0x31, 0x5F, 0x00},
       1100,
       "camera 1 now answers as 7"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    sim::SimOptions o;
    o.ids = {1};  // one camera in 1:N mode: it answers only its own ID
    camera = std::make_unique<sim::SimulatedLine>(loop, o);
    camera->camera().once(row.fault, {.prefix = row.to}, 1, row.ms);
    const Outcome r = run({"--id", "1", "set-comm-id", "7"});
    EXPECT_EQ(r.code, kExitOk) << r.err;
    EXPECT_TRUE(has(r.out, row.says)) << r.out;
  }
}

TEST_F(CliSession, ARawResetIsWaitedForAsTheLinkWaitsForItsAnswer) {
  const Outcome answered = run({"--service", "send", "F1"});
  EXPECT_EQ(answered.code, kExitOk) << answered.err;
  EXPECT_TRUE(has(answered.out, "A0 00 00 00")) << answered.out;

  camera = std::make_unique<sim::SimulatedLine>(loop, sim::SimOptions{});
  camera->camera().once(sim::Fault::Drop, {.prefix = {0xF1}});
  const Outcome silent = run({"--service", "send", "F1"});
  EXPECT_EQ(silent.code, kExitOk) << silent.err;
  EXPECT_TRUE(has(silent.out, "no reply (the camera need not answer it)")) << silent.out;
}

}  // namespace z3u70::cli
