#pragma once
// The "Copy" page: the camera's whole EEPROM adjustment between camera, PC
// and file.
//
//   Camera->PC           31 0C a (a = 0..1023), each after the answer to the
//                        one before; then the file (words 0..1022)
//   PC->Camera(Single)   each file line as one command (21 0C a d), then the
//                        end record F1: the camera restarts with its new words
//   PC->Camera(Batch)    the words the file does not give are read first, then
//                        SOH 75 [2048 bytes] ETX CRC, then the reset
//   PC->Camera(Changed)  the camera is read, only the words that differ are
//                        written, then the reset
//   Verify               the camera is read and compared with a file
//
// The click sends the first command; every further step is taken by the
// page's reply decoder (Trans_end_copy) when the answer to the step before
// arrives, so while a transfer runs a command of it is always in flight. A
// write is followed, unless "Verify after writing" is unchecked, by reading
// back what was written once the camera has restarted (it answered the
// reset, or let the reset's answer go).
//
// While a transfer runs, whatever could send a command or change where the
// next one goes (the page's buttons, the tabs, Camera -> Load, the camera ID)
// is locked; Cancel and Reset stay usable and end it. A transfer either
// completes or stops: refused, answered for another word, not answered,
// cancelled, reset or its port lost. A stop names the word it stopped at and
// what the camera was and was not sent; the page says when the camera may
// now hold a partly written adjustment.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "link/link.h"
#include "platform/dialogs.h"
#include "platform/event_loop.h"
#include "platform/translate.h"
#include "transfer/adjust_file.h"
#include "transfer/progress.h"
#include "transfer/word_compare.h"
#include "ui/control_model.h"
#include "ui/shared_values.h"

namespace z3u70 {

// How the page's last action ended, for the page and for the command line.
struct CopyOutcome {
  enum class Kind {
    None,       // nothing done yet
    Running,    // a transfer is on its way
    NotDone,    // the dialog was cancelled or the overwrite declined: nothing sent
    FileError,  // the file could not be read, was refused, or could not be written
    Complete,   // done, and verified where a verify was asked for
    // Camera->PC: a file took the name while the camera was read and was
    // kept; the words went to a free name beside it (Copyfname2 names it)
    SavedBeside,
    Differs,  // a verify or compare found words that differ
    Stopped,  // the camera refused, answered wrongly or not at all, Cancel, Reset, port lost
  };
  Kind kind = Kind::None;
  std::string text;  // what the page shows in CopyResult
  // Of a verify or compare: sides a and b are named in `names`.
  std::vector<adjust::WordDifference> differences;
  std::array<std::string, 2> names;
  int compared = 0;  // words compared
  // Words the camera answered a read of, and words it took.
  int read = 0;
  int written = 0;
};

class CopyPage {
 public:
  CopyPage(ControlModel& controls, Link& link, SharedValues& shared, EventLoop& loop, Dialogs& dialogs);
  ~CopyPage();
  CopyPage(const CopyPage&) = delete;
  CopyPage& operator=(const CopyPage&) = delete;

  // Filter of both file dialogs: data files, then all files (shown through
  // trText("transfer", ...)).
  static constexpr const char* kFileFilter =
      Z3U70_TR_NOOP("transfer", "データ(*.dat)|*.dat|すべてのファイル|*.*");

  // ---- the buttons -----------------------------------------------------------
  void CtopOK2Click();
  void ptocOkClick();
  void ptocOk2Click();
  void ptocChangedClick();
  void VerifyFileClick();
  void CompareFilesClick();

  // ---- replies -----------------------------------------------------------------
  // Every reply while the page is shown; advances a running transfer.
  void Trans_end_copy();
  // One answer of the camera-to-PC copy.
  void Trans_end_ctop();
  // AdjustImage words 0..1023 = all ones: not read yet.
  void ctop_adr_chk();
  // Reset closes the file of a PC-to-camera transfer, and so ends it.
  void closeTransferFile();

  bool running() const { return run_ != nullptr; }
  const CopyOutcome& outcome() const { return outcome_; }
  // Ends a running transfer now (the program is told to stop), saying what
  // it had done; its commands still awaited are left to the caller's Cancel.
  void interrupt(const std::string& why);

  // Set by the main window: what a camera reset does besides sending F1
  // (the block transfer ends with a reset of its own) and the keyboard focus.
  std::function<void()> cameraReset;
  std::function<void(const std::string& name)> focus;
  // Called after every step of a running transfer and at its end; the
  // command line shows CopyRate from here.
  std::function<void()> onProgress;
  // Called with each file the page reads, as read, before it is checked;
  // the command line's station record takes the file's SHA-256 from here.
  std::function<void(const std::string& path, const std::string& bytes)> onFileRead;

 private:
  enum class Mode { CameraToPc, Single, Batch, Changed, Verify };
  enum class Step {
    Reading,     // reading words: the copy, or before a block or a changed-only write
    Writing,     // one command per word, then the end record
    Block,       // the block frame awaits its answer
    AwaitReset,  // all written; the camera's answer to the reset starts the verify
    Verifying,   // reading back and comparing
  };
  struct Run;
  // The block transfer's bar: its start, and what reading the file adds.
  static constexpr int kBlockBarStart = 16;
  static constexpr int kBlockBarRead = 256;

  Control& c(const char* name) const { return c_[name]; }
  std::uint8_t R(int n) const { return link_.R(n); }

  // ---- files (copy_files.cpp) ----
  // The file of a PC-to-camera transfer or a verify: Same reuses the name the
  // open dialog last gave; `batchRule` is the block transfer's variant.
  std::optional<std::string> chooseFile(bool batchRule);
  // The file read and checked whole; on failure "File read Error occured"
  // with the reason, and nothing is sent.
  bool loadFile(const std::string& path, std::string& bytes, adjust::CheckedFile& file);
  void fileError(const std::string& text, const std::string& message);
  void showDifferences(std::vector<adjust::WordDifference> d, std::array<std::string, 2> names, int compared);
  void verifyResult();
  void compareFiles(const adjust::CheckedFile& a, const adjust::CheckedFile& b,
                    std::array<std::string, 2> names);

  // ---- the run (copy_run.cpp) ----
  // False, with the page saying so, when no command can go out.
  bool portUsable();
  // What the start of a transfer shows: its mode, its name, an empty bar.
  void startPage(int select, const char* label, bool emptyName);
  void clearResult();
  void begin(Mode mode, std::string path);
  // The single and changed-only restores start alike: the page shows which,
  // the file is chosen (Same reuses it) and checked whole.
  bool beginRestore(Mode mode, const char* label);
  bool beginWithFile(Mode mode, const std::string& path);
  void finish(CopyOutcome::Kind kind, const std::string& text);
  void stop(const std::string& why);
  std::string stopText(const std::string& why) const;
  std::string notAWord() const;
  std::string wrongWord(unsigned address) const;
  void lock();
  void unlock();
  void showProgress();

  // One command of the run: the first for the click, each later one for
  // the answer being decoded.
  void sendForRun(const std::vector<std::uint8_t>& payload);
  void runRequestEnded(const RequestEnd& e);
  void sendRead(std::uint16_t address);
  bool barCountsReads() const;
  void startReading(Step step, std::vector<std::uint16_t> addresses, const char* doing);
  void readStep();
  void readDone();
  void startVerify();
  void sendWrite();
  void writeStep();
  // The answer to a word written counts it; false (and stopped) when it is
  // not an EEPROM word's.
  bool wordWritten();
  // The write has gone out whole: "Complete", and no transfer mode.
  void showComplete();
  void sendBlock();
  // The end record went out: the camera's answer to it is awaited.
  void endOfWrite();
  // ... and came: verify, or finish.
  void resetAnswered();

  // ---- the three transfers' own steps (copy_page.cpp) ----
  // The adjuster's answer to replacing what the name holds.
  bool mayOverwrite(const std::string& path);
  void saveCopy();
  void singleStep();
  // make_frec and send; false at the end of the file.
  bool sendLine();
  void blockEnd();

  ControlModel& c_;
  Link& link_;
  SharedValues& shared_;
  EventLoop& loop_;
  Dialogs& dialogs_;
  // The name the open dialog holds (none until it has given one).
  std::string openName_;
  std::unique_ptr<Run> run_;
  adjust::Progress progress_;
  CopyOutcome outcome_;
  std::vector<std::string> locked_;
  // Reset as the block transfer's own last step, not the adjuster's.
  bool ownReset_ = false;
};

}  // namespace z3u70
