// The window's remembered settings at a real start, in a settings folder of
// the test's own (XDG_CONFIG_HOME): the port chosen last is the one opened,
// and a settings file that is a FIFO neither holds the start nor is opened.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "camsim/child_process.h"
#include "support/file_watch.h"
#include "support/temp_dir.h"

namespace z3u70::testing {
namespace {

namespace fs = std::filesystem;

// A start of the window: the Easy page read from the simulated camera and
// pictured, on a loaded machine.
constexpr auto kWindowRunTimeout = std::chrono::seconds(90);

// Where the window keeps its settings under a config folder.
std::string settingsFile(const TempDir& config) {
  fs::create_directories(config.file("z3u70"));
  return config.file("z3u70/z3u70-adjust.conf");
}

TEST(AdjustSettings, ThePortChosenLastIsOpenedAtTheNextStart) {
  TempDir dir, config;
  Child camsim({bin("z3u70-camsim"), "--pty", "--log", dir.file("wire.log")});
  const std::string announced = camsim.firstLine(kStartTimeout);
  ASSERT_EQ(announced.rfind("pty ", 0), 0u) << announced;
  // As the window writes it once the adjuster has chosen the port.
  writeAll(settingsFile(config), "[General]\nport=" + announced.substr(4) + "\n");

  Child window({bin("z3u70-adjust")}, {"QT_QPA_PLATFORM=offscreen", "XDG_CONFIG_HOME=" + config.path()},
               dir.file("stderr.txt"));
  const std::string log =
      FileWatch(dir.file("wire.log"))
          .waitFor([](const std::string& text) { return text.find(" in cmd ") != std::string::npos; },
                   kWindowRunTimeout, window.pid());
  if (log.find(" in cmd ") == std::string::npos)
    ASSERT_TRUE(window.running()) << readAll(dir.file("stderr.txt"));
  EXPECT_NE(log.find(" in cmd read g=60 i=00"), std::string::npos) << log;
}

TEST(AdjustSettings, ASettingsFileThatIsAFifoDoesNotHoldTheStart) {
  TempDir dir, config;
  const std::string fifo = settingsFile(config);
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

  Child window({bin("z3u70-adjust"), "--simulate", "--screenshot", dir.file("easy.png")},
               {"QT_QPA_PLATFORM=offscreen", "XDG_CONFIG_HOME=" + config.path()}, dir.file("stderr.txt"));
  window.output(kWindowRunTimeout);
  EXPECT_EQ(window.exitCode(kWindowRunTimeout), 0);
  const std::string err = readAll(dir.file("stderr.txt"));
  EXPECT_NE(err.find("z3u70-adjust: " + fifo +
                     " is a FIFO (named pipe), not a settings file: ignored; a port chosen now is not "
                     "remembered\n"),
            std::string::npos)
      << err;
  EXPECT_TRUE(fs::is_regular_file(dir.file("easy.png")));
  EXPECT_TRUE(fs::is_fifo(fifo));
}

}  // namespace
}  // namespace z3u70::testing
