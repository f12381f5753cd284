// Several cameras on one line: which IDs answer (scan), and giving a camera
// another communication ID (set-comm-id), each through the window's own
// controls and the link's path.
#include <memory>
#include <stdexcept>

#include "app/camera_scan.h"
#include "app/main_window.h"
#include "cli/commands.h"
#include "cli/control_text.h"
#include "platform/durations.h"
#include "platform/trace.h"

namespace z3u70::cli {

namespace {

constexpr const char* kIds = "--ids";
constexpr const char* kWait = "--wait";
constexpr int kMinWaitMs = 2 * durations::kFrameOnLineMs;
constexpr int kMaxWaitMs = durations::kMaxWaitMs;

std::vector<int> scanIds(const Step& s) {
  if (!s.has(kIds)) {
    std::vector<int> all(256);
    for (int id = 0; id < 256; ++id) all[static_cast<std::size_t>(id)] = id;
    return all;
  }
  try {
    return parseIdList(s.flags.at(kIds));
  } catch (const std::invalid_argument& e) {
    throw UsageError("scan --ids takes IDs 0..255 as 4-6 or 1,5,9, not '" + s.flags.at(kIds) +
                     "': " + e.what());
  }
}

int scanWait(const Step& s) {
  if (!s.has(kWait)) return durations::kScanAnswerWaitMs;
  const std::string& t = s.flags.at(kWait);
  const bool digits = !t.empty() && t.size() <= 5 && t.find_first_not_of("0123456789") == std::string::npos;
  const int ms = digits ? std::stoi(t) : -1;
  if (ms < kMinWaitMs || ms > kMaxWaitMs)
    throw UsageError("scan --wait takes " + std::to_string(kMinWaitMs) + " to " + std::to_string(kMaxWaitMs) +
                     " milliseconds, not '" + t + "'");
  return ms;
}

void checkScan(const TFZ3K7&, const Step& s) {
  scanIds(s);
  scanWait(s);
}

std::string idsText(const Step& s) {
  return s.has(kIds) ? s.flags.at(kIds) : "0-255";
}

Json cameraJson(const FoundCamera& c) {
  Json j = Json::object();
  j["id"] = c.id;
  j["title"] = c.read ? Json(c.title) : Json(nullptr);
  j["tv"] = c.read ? Json(c.tv) : Json(nullptr);
  j["resolution"] = c.read ? Json(c.resolution) : Json(nullptr);
  j["mode"] = c.answersEveryId ? "1:1" : "1:N";
  return j;
}

// Runs a scan of `ids` to its end; what it found, or an exit code.
int runScan(Context& x, CameraScan& scan) {
  scan.events.asking = [&x, &scan](int id, int asked, int total) {
    x.progress("Asking ID " + std::to_string(id) + " (" + std::to_string(asked + 1) + " of " +
               std::to_string(total) + "), " + std::to_string(scan.cameras().size()) + " found");
  };
  scan.events.reading = [&x](int id) { x.progress("Reading camera " + std::to_string(id)); };
  x.act([&] { scan.start(); });
  const int e = x.waitFor([&] { return !scan.running(); });
  if (scan.running()) x.act([&] { scan.cancel(); });
  x.progress("");
  return e;
}

int scan(Context& x, const Step& s) {
  TFZ3K7& w = x.window();
  CameraScan scan(w, scanIds(s), scanWait(s));
  const int e = runScan(x, scan);
  const auto found = scan.cameras();
  Json list = Json::array();
  for (const auto& c : found) {
    x.print(cameraLine(c));
    list.push_back(cameraJson(c));
  }
  x.json("cameras", list);
  if (e) return e;
  if (!scan.stopped().empty()) return x.fail(kExitNoAnswer, "the scan stopped: " + scan.stopped());
  if (found.empty()) return x.fail(kExitNoAnswer, "no camera answered on IDs " + idsText(s));
  return kExitOk;
}

int newCommId(const Step& s) {
  const std::string& t = s.args.at(0);
  const bool digits = !t.empty() && t.size() <= 3 && t.find_first_not_of("0123456789") == std::string::npos;
  const int id = digits ? std::stoi(t) : -1;
  if (id < 1 || id > 239) throw UsageError("set-comm-id takes a communication ID 1..239, not '" + t + "'");
  return id;
}

void checkSetCommId(const TFZ3K7&, const Step& s) {
  newCommId(s);
}

// "Set" of the COMM group with the ID typed into CommUpDown's edit, as the
// adjuster does it; then a read with the new ID shows whether the camera
// took it. The Transmit Comm ID follows, so that later steps reach it.
int setCommId(Context& x, const Step& s) {
  TFZ3K7& w = x.window();
  const int id = newCommId(s);
  const int old = w["IDUpDown"].position();
  Control& up = w["CommUpDown"];
  if (int e = x.showPageOf(up)) return e;
  const SetPlan plan = planSet(up, std::to_string(id));
  if (!plan.action) return x.fail(kExitUsage, plan.error);
  Control& typed = plan.action->what == SetAction::Do::TypeIntoEdit ? *up.associate() : up;
  if (int e = x.usable(typed)) return e;
  if (plan.action->what == SetAction::Do::TypeIntoEdit)
    x.act([&] { typed.userSetText(plan.action->text); });
  else
    while (up.position() != id) {
      const int before = up.position();
      x.act([&] { up.userStep(id > before ? 1 : -1); });
      if (int e = x.settle()) return e;
      if (up.position() == before)
        return x.fail(kExitUsage, "CommUpDown does not move from " + std::to_string(before));
    }
  if (int e = x.settle()) return e;
  Control& set = w["IDset"];
  if (int e = x.usable(set)) return e;
  // The camera that took its new ID ignores the link's resends of "Set",
  // which carry the old one: an answer lost on the way is no failure yet.
  const int setCode = x.press(set);
  if (setCode != kExitOk && setCode != kExitNoAnswer) return setCode;
  const std::string who = "camera " + std::to_string(old);
  if (id == old) {
    if (setCode) return setCode;
    x.print(who + " keeps ID " + std::to_string(id));
    x.json("id", id);
    return kExitOk;
  }
  if (setCode) x.silenceMadeGood();
  // Asked at its new ID as any command is: waited for, and asked again.
  CameraScan check(w, {id}, durations::kScanAnswerWaitMs, CameraScan::Asking::Command);
  const int e = runScan(x, check);
  if (e && e != kExitNoAnswer) return e;
  if (check.cameras().empty() || !check.stopped().empty())
    return x.fail(kExitNoAnswer, who + " did not answer as " + std::to_string(id) + " after \"Set\"" +
                                     (setCode ? ", nor to \"Set\" itself" : "") + ": it may still hold ID " +
                                     std::to_string(old));
  if (e) x.silenceMadeGood();
  // Later steps of the run talk to the camera where it is now.
  Control& idEdit = *w["IDUpDown"].associate();
  if (int e = x.usable(idEdit)) return e;
  x.act([&] { idEdit.userSetText(std::to_string(id)); });
  if (int e = x.settle()) return e;
  x.print(who + " now answers as " + std::to_string(id) +
          (setCode ? " (its answer to \"Set\" was lost)" : ""));
  x.json("id", id);
  return kExitOk;
}

}  // namespace

std::vector<Command> scanCommands() {
  return {
      {.word = "scan",
       .synopsis = "scan [--ids A-B|A,B,...] [--wait MS]",
       .summary = "ask each camera ID (default 0-255) whether a camera answers,\n"
                  "with the harmless read of its communication settings, then\n"
                  "read each camera found; one line each: ID, title, NTSC|PAL,\n"
                  "Hi|Lo. Writes nothing to any camera. --wait: each ID's wait",
       .maxArgs = 0,
       .flags = {"--ids=", "--wait="},
       .noFirstRead = true,
       .check = checkScan,
       .run = scan},
      {.word = "set-comm-id",
       .synopsis = "set-comm-id ID",
       .summary = "give the camera at --id the communication ID ID (1..239)\n"
                  "through the \"COMM\" group's \"Set\", then check that it\n"
                  "answers as ID; later steps then talk to it there",
       .minArgs = 1,
       .maxArgs = 1,
       .check = checkSetCommId,
       .run = setCommId},
  };
}

}  // namespace z3u70::cli
