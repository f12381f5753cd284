#pragma once
// Every duration the tool keeps, in milliseconds, in one place. Whatever
// else needs one (a class constant, a Qt adapter, a test, a benchmark's
// watchdog) derives it from here rather than writing the number again.

#include <cstdint>

namespace z3u70::durations {

// ---- the link's waits for an answer --------------------------------------------
inline constexpr int kFirstWaitMs = 1000;       // before anything is known of the camera
inline constexpr int kMinWaitMs = 1000;         // never less: a camera may pause
inline constexpr int kMaxWaitMs = 8000;         // the longest wait back-off reaches
inline constexpr int kBlockWaitMs = 30000;      // 2 KB on the line, then written into EEPROM
inline constexpr int kAdjustWaitMs = 60000;     // the lens adjustment answers when done
inline constexpr int kOptionalAnswerMs = 3000;  // how long a reset's answer is taken
// After a reset the camera restarts and hears nothing for a while.
inline constexpr int kRestartMs = 10000;
inline constexpr int kMinDuplicateMs = 100;  // the least margin a second answer is given
inline constexpr int kWaitingShownMs = 300;  // then the status bar says "waiting"
inline constexpr int kReconnectMs = 1000;    // a lost port is tried again this often
// The "sr_err1" notice is not shown more often than this.
inline constexpr int kNoticeQuietMs = 60000;

// ---- the port ---------------------------------------------------------------------
// A break is held this long, however quickly its caller goes on.
inline constexpr int kBreakMs = 500;
// A TCP connection not made within this time counts as failed.
inline constexpr int kConnectTimeoutMs = 5000;

// ---- controls and pages -------------------------------------------------------------
// A dragged bar sends its last position once, this long after its first move.
inline constexpr int kBarDebounceMs = 300;
inline constexpr int kChromaMs = 100;  // the chroma gains' debounce
inline constexpr int kHueMs = 500;     // the hue bars' debounce
// A burst of defect cursor moves is sent once, this long after its first.
inline constexpr int kDefectCursorBurstMs = 100;
// The normal cursor comes back this long after the link is free, so that
// the hourglass does not flicker between the steps of a read.
inline constexpr int kCursorRestoreMs = 10;
// A chain that polls the camera stops after this long at most.
inline constexpr std::int64_t kMaxPollMs = 60'000;

// ---- the AF plot ------------------------------------------------------------------
// Redrawn at most this often, and never less often than the slowest.
inline constexpr int kPlotRefreshMs = 100;
inline constexpr int kPlotSlowestRefreshMs = 1000;

// ---- the command line ---------------------------------------------------------------
inline constexpr int kSettleTimeoutMs = 30000;         // --timeout's default: the longest wait to settle
inline constexpr std::int64_t kProgressEveryMs = 200;  // the progress line is written this often
inline constexpr int kDrainMs = 3000;  // the end of a run waits this long for its last bytes to leave

// ---- finding cameras on a line (z3u70 scan) ----------------------------------------
// The camera's line runs at 9600 baud, 10 bits a byte; a command and an
// answer are 19 bytes each, so one exchange is about 40 ms on the wire.
inline constexpr int kLineBaud = 9600;
inline constexpr int kFrameOnLineMs = (19 * 10 * 1000 + kLineBaud - 1) / kLineBaud;  // 20
// How long an ID is given to answer: the command and the answer on the
// line, and as much again for the camera and a converter or serial server
// between; an ID silent that long has no camera.
inline constexpr int kScanAnswerWaitMs = 2 * (2 * kFrameOnLineMs) + 20;  // 100
// After a silent ID the line is left quiet this long before the next ID is
// asked, so that an answer just too late for one ID is taken for it and not
// for the next. 0..255 then take 256 x 140 ms, about 36 s.
inline constexpr int kScanQuietMs = 2 * kFrameOnLineMs;  // 40

// ---- the simulated camera ------------------------------------------------------------
inline constexpr int kSimLensAdjustMs = 3000;  // the lens adjustment runs this long
inline constexpr int kSimDelayFaultMs = 500;   // how late a Delay fault makes a reply by default
// The longest delay or restart an option may ask for: longer is no fault but a dead camera.
inline constexpr int kSimMaxDelayMs = 600'000;

// ---- derived --------------------------------------------------------------------------
// A command the camera never answers is given up after its three waits of
// 1 s, 2 s and 4 s: the longest a single command can take on a dead line.
inline constexpr int kGiveUpMs = kFirstWaitMs * (1 + 2 + 4);

}  // namespace z3u70::durations
