// The window's remembered settings in real files: the port chosen last comes
// back at the next start; a remembered name that no port can have, and a
// settings file that is none, are passed over with a note, never used or
// opened.
#include "platform/qt/window_settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QSettings>
#include <QStringList>
#include <QVariant>
#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace z3u70 {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

// What the window would print, one note a line.
struct Notes {
  std::vector<std::string> said;
  WindowSettings::Note note() {
    return [this](const std::string& s) { said.push_back(s); };
  }
};

bool harmless(const std::string& text) {
  for (unsigned char c : text)
    if (c < 0x20 || c == 0x7F) return false;
  return true;
}

TEST(WindowSettings, ThePortChosenLastComesBackAtTheNextStart) {
  TempDir dir;
  const std::string file = dir.file("z3u70/z3u70-adjust.conf");
  {
    Notes n;
    EXPECT_EQ(WindowSettings(file, n.note()).rememberedPort(), std::nullopt) << "nothing chosen yet";
    EXPECT_TRUE(n.said.empty());
  }
  for (const std::string name :
       {"/dev/ttyUSB1", "tcp://[::1]:4001", "COM3", "/dev/serial/by-id/usb-FTDI_FT232R_A1B2C3-if00-port0"}) {
    SCOPED_TRACE(name);
    Notes n;
    WindowSettings(file, n.note()).rememberPort(name);
    EXPECT_EQ(WindowSettings(file, n.note()).rememberedPort(), name);
    EXPECT_TRUE(n.said.empty()) << n.said.front();
  }
  // Through a symbolic link, as a settings folder kept elsewhere is.
  fs::create_symlink(file, dir.file("linked.conf"));
  Notes n;
  EXPECT_EQ(WindowSettings(dir.file("linked.conf"), n.note()).rememberedPort(),
            "/dev/serial/by-id/usb-FTDI_FT232R_A1B2C3-if00-port0");
  EXPECT_TRUE(n.said.empty());
}

// What an earlier start remembered without asking whether it could name a
// port (QSettings writes it as the window did), or what a hand edited in.
TEST(WindowSettings, ARememberedNameNoPortCanHaveIsPassedOverWithANote) {
  const struct {
    QVariant value;
    const char* says;
  } rows[] = {
      {QString::fromUtf8("/dev/ttyUSB0\0x", 14),
       "/dev/ttyUSB0\\x00x: not a port name: character 13 is the control character 0x00 (NUL)"},
      {QString("/dev/ttyUSB0\n"), "character 13 is the control character 0x0A"},
      {QString(5000, 'A'), "the port name is too long: 5000 characters, at most 255"},
      {QString("tcp://cam-7"), "tcp://cam-7: expected tcp://HOST:PORT"},
      {QString(""), "no port name"},
      {QStringList{"/dev/ttyUSB0", "/dev/ttyUSB1"}, "no port name"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.says);
    TempDir dir;
    const std::string file = dir.file("z3u70-adjust.conf");
    QSettings(QString::fromStdString(file), QSettings::IniFormat).setValue("port", r.value);

    Notes n;
    WindowSettings settings(file, n.note());
    EXPECT_EQ(settings.rememberedPort(), std::nullopt);
    ASSERT_EQ(n.said.size(), 1u);
    EXPECT_EQ(n.said[0].rfind("the remembered port in " + file + " is ignored: ", 0), 0u) << n.said[0];
    EXPECT_NE(n.said[0].find(r.says), std::string::npos) << n.said[0];
    EXPECT_TRUE(harmless(n.said[0])) << n.said[0];
    EXPECT_LT(n.said[0].size(), 300u);

    // The next port chosen is remembered in its place.
    settings.rememberPort("/dev/ttyUSB1");
    Notes next;
    EXPECT_EQ(WindowSettings(file, next.note()).rememberedPort(), "/dev/ttyUSB1");
    EXPECT_TRUE(next.said.empty());
  }
}

// A FIFO would hold the start until something wrote into it; the others are
// no settings. Each is left as it was, whatever port is chosen meanwhile.
TEST(WindowSettings, ASettingsFileThatIsNoneIsNeverOpened) {
  enum class Kind { Fifo, Folder, Device, Loop, Huge };
  const struct {
    Kind kind;
    const char* says;
  } rows[] = {
      {Kind::Fifo,
       " is a FIFO (named pipe), not a settings file: ignored; a port chosen now is not remembered"},
      {Kind::Folder, " is a folder, not a settings file: ignored"},
      {Kind::Device, " is a device, not a settings file: ignored"},
      {Kind::Loop, " cannot be examined: Too many levels of symbolic links: ignored"},
      {Kind::Huge, " is 2097152 bytes, far more than settings take, so no settings file: ignored"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.says);
    TempDir dir;
    const std::string file = dir.file("z3u70-adjust.conf");
    switch (r.kind) {
      case Kind::Fifo: ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); break;
      case Kind::Folder: fs::create_directory(file); break;
      case Kind::Device: fs::create_symlink("/dev/null", file); break;
      case Kind::Loop:
        fs::create_symlink(dir.file("other.conf"), file);
        fs::create_symlink(file, dir.file("other.conf"));
        break;
      case Kind::Huge: testing::writeAll(file, "[General]\n" + std::string(2097152 - 10, '\n')); break;
    }
    const auto before = fs::symlink_status(file).type();

    Notes n;
    WindowSettings settings(file, n.note());
    ASSERT_EQ(n.said.size(), 1u);
    EXPECT_EQ(n.said[0].rfind(file + r.says, 0), 0u) << n.said[0];
    EXPECT_EQ(settings.rememberedPort(), std::nullopt);
    settings.rememberPort("/dev/ttyUSB1");
    EXPECT_EQ(n.said.size(), 1u) << "said once";

    EXPECT_EQ(fs::symlink_status(file).type(), before);
    if (r.kind == Kind::Folder) EXPECT_TRUE(fs::is_empty(file));
    if (r.kind == Kind::Huge) EXPECT_EQ(fs::file_size(file), 2097152u);
    EXPECT_FALSE(fs::exists(file + ".lock"));
  }
}

}  // namespace
}  // namespace z3u70
