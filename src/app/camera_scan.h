#pragma once
// Finding the cameras on one line (several cameras behind an RS-485
// converter or a serial server, each answering only its communication ID).
//
//   each ID asked:  31 5F 00 with that ID, waited for kScanAnswerWaitMs
//     silent  -> the line left quiet kScanQuietMs, then the next ID
//     answers -> R4 is the ID it holds: a camera there; an answer naming
//                an ID asked before is that camera's late answer (it is
//                found, and the ID being asked is asked again)
//     answers after its wait (late, in the quiet time) -> the camera at
//                the ID the answer names is found all the same
//   then each camera found: its title, TV system and resolution, through
//   the status block reads of the "Easy" page (items 0..3 and 11)
//
// It only reads. IDUpDown is back at its value once the scan ends; the
// link is held meanwhile, so that no user action goes out to a camera the
// scan addresses. The window's controls show what the last camera read
// reported until the page is read again.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "link/link.h"
#include "platform/durations.h"

namespace z3u70 {

class TFZ3K7;

struct FoundCamera {
  int id = 0;
  bool answersEveryId = false;  // in 1:1 mode: it answers whatever ID a frame carries
  bool read = false;            // title, TV and resolution were read
  std::string title;            // its title, less the trailing blanks
  std::string tv;               // "NTSC" or "PAL"
  std::string resolution;       // "Hi" or "Lo"
};

class CameraScan {
 public:
  struct Events {
    // The ID about to be asked, how many were asked before it, of how many.
    std::function<void(int id, int asked, int total)> asking;
    // A camera's details are being read.
    std::function<void(int id)> reading;
    // The scan has ended (found, cancelled, stopped).
    std::function<void()> done;
  };

  // How an ID is asked: a probe, waited for once for `waitMs` (finding
  // cameras on a line, where most IDs are silent), or a command with the
  // link's usual waits and resends (asking a camera that should be there,
  // such as one just given a new ID).
  enum class Asking { Probe, Command };

  // `ids` in the order asked; `waitMs` each ID's wait when probed.
  CameraScan(TFZ3K7& window, std::vector<int> ids, int waitMs = durations::kScanAnswerWaitMs,
             Asking asking = Asking::Probe);
  ~CameraScan();
  CameraScan(const CameraScan&) = delete;
  CameraScan& operator=(const CameraScan&) = delete;

  Events events;
  void start();
  // Ends the scan now: what it found so far stays; IDUpDown is put back.
  void cancel();
  bool running() const { return running_; }
  bool cancelled() const { return cancelled_; }
  // Why it ended before every ID was asked (the port lost...); empty otherwise.
  const std::string& stopped() const { return stopped_; }
  // The cameras found, in the order of their IDs in the list asked.
  std::vector<FoundCamera> cameras() const;

  // The answer to 31 5F 00 with ID `asked`, read: the camera's own ID (R4)
  // and mode (R5, 1 = 1:N).
  static constexpr std::uint8_t kCommRead[] = {0x31, 0x5F, 0x00};

 private:
  void askNext();
  void probeEnded(const RequestEnd& e);
  void answered(const proto::AnswerBytes& a);
  // A probe's answer after its wait: the camera at the ID it names is there.
  void lateAnswer(const Request& probe, const proto::AnswerBytes& a);
  void found(int id, bool answersEveryId);
  void readNext();
  void detailEnded(const RequestEnd& e);
  void finish(const std::string& why);
  FoundCamera* foundWith(int id);

  TFZ3K7& w_;
  std::vector<int> ids_;
  int waitMs_;
  Asking asking_;
  OwnerRef owner_;
  Link::Hold hold_;
  int savedId_ = 1;
  bool running_ = false, cancelled_ = false, probing_ = false;
  std::string stopped_;
  std::size_t next_ = 0;  // the ID asked now (ids_[next_])
  int asksOfThisId_ = 0;
  std::vector<FoundCamera> found_;
  std::size_t reading_ = 0;  // the camera whose details are read
  std::size_t step_ = 0;     // and the read awaited
  bool stepsOk_ = true;
};

// "ID  title  NTSC|PAL  Hi|Lo", as a list of the cameras found shows one.
std::string cameraLine(const FoundCamera& c);

// "4-6", "1,5,9", "0-3,9": the IDs a scan asks, each 0..255, in the order
// written, none twice; throws std::invalid_argument saying what is wrong.
std::vector<int> parseIdList(const std::string& text);

}  // namespace z3u70
