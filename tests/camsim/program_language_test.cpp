// The real programs in the technician's language: a port z3u70 cannot open
// is told in English under --lang en or any locale but Japanese, and in the
// camera maker's words under --lang ja or a Japanese locale, on standard
// error and in --json alike. (An unknown --lang is each program's parser's
// to refuse: tests/cli and tests/qt/adjust_options_test.cpp.)
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>

#include "camsim/camsim_run.h"
#include "support/file_kinds.h"
#include "support/japanese_script.h"

namespace z3u70::testing {
namespace {

constexpr auto kBounded = std::chrono::seconds(60);

Ran run(const char* program, const std::vector<std::string>& args, const std::vector<std::string>& env) {
  TempDir dir;
  std::vector<std::string> argv = {bin(program)};
  argv.insert(argv.end(), args.begin(), args.end());
  return runToEnd(argv, dir, env, kBounded);
}

// A terminal nobody may open: the port a technician lacks permission for.
class ForbiddenPort {
 public:
  ForbiddenPort() {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) return;
    path = ::ptsname(master_);
    ::chmod(path.c_str(), 0);
  }
  ~ForbiddenPort() {
    if (master_ >= 0) ::close(master_);
  }
  std::string path;

 private:
  int master_ = -1;
};

TEST(ProgramLanguage, APortThatCannotBeOpenedIsToldInTheLanguageChosen) {
  ForbiddenPort forbidden;
  const std::string missing = "Cannot open the port, error code = " + std::to_string(ENOENT);
  const std::string denied = "Cannot open the port, error code = " + std::to_string(EACCES);
  const std::string missingJa = "オープンエラー ErrorCode = " + std::to_string(ENOENT);
  const struct {
    const char* what;
    bool notAsRoot;  // root may open any port
    std::vector<std::string> args, env;
    bool japanese;
    std::string says;
  } rows[] = {
      {"--lang en",
       false,
       {"--lang", "en", "--port", "/nonexistent", "info"},
       {"LC_ALL=ja_JP.UTF-8"},
       false,
       missing},
      {"a locale that is not Japanese",
       false,
       {"--port", "/nonexistent", "info"},
       {"LC_ALL=de_DE.UTF-8"},
       false,
       missing},
      {"the C locale", false, {"--port", "/nonexistent", "info"}, {"LC_ALL=C"}, false, missing},
      {"--json under --lang en",
       false,
       {"--lang=en", "--json", "--port", "/nonexistent", "info"},
       {},
       false,
       missing},
      {"a port without permission",
       true,
       {"--lang", "en", "--port", forbidden.path, "info"},
       {},
       false,
       denied},
      {"--lang ja", false, {"--lang", "ja", "--port", "/nonexistent", "info"}, {"LC_ALL=C"}, true, missingJa},
      {"a Japanese locale",
       false,
       {"--port", "/nonexistent", "info"},
       {"LC_ALL=ja_JP.UTF-8"},
       true,
       missingJa},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    if (row.notAsRoot && runningAsRoot()) continue;
    if (row.notAsRoot) ASSERT_FALSE(forbidden.path.empty());
    const Ran r = run("z3u70", row.args, row.env);
    EXPECT_EQ(r.code, 2) << r.said;
    EXPECT_TRUE(has(r.said, row.says)) << r.said;
    EXPECT_EQ(hasJapaneseScript(r.said), row.japanese) << r.said;
  }
}

}  // namespace
}  // namespace z3u70::testing
