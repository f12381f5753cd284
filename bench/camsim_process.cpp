#include "camsim_process.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

extern char** environ;

namespace z3u70::bench {

namespace {

std::string firstLine(int fd, int timeoutMs) {
  std::string line;
  for (int waited = 0; waited < timeoutMs;) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 100) <= 0) {
      waited += 100;
      continue;
    }
    char c;
    if (::read(fd, &c, 1) != 1) break;
    if (c == '\n') return line;
    line += c;
  }
  return "";
}

}  // namespace

CamsimProcess::CamsimProcess(const std::string& program, const std::vector<std::string>& args) {
  int out[2];
  if (::pipe(out) != 0) return;
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, out[1], 1);
  posix_spawn_file_actions_addclose(&fa, out[0]);
  std::vector<std::string> all = {program};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& s : all) argv.push_back(s.data());
  argv.push_back(nullptr);
  if (posix_spawn(&pid_, argv[0], &fa, nullptr, argv.data(), environ) != 0) pid_ = -1;
  posix_spawn_file_actions_destroy(&fa);
  ::close(out[1]);
  out_ = out[0];
  if (pid_ > 0) announced_ = firstLine(out_, 30000);
}

void CamsimProcess::stop() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGTERM);
  int status = 0;
  ::waitpid(pid_, &status, 0);
  pid_ = -1;
}

CamsimProcess::~CamsimProcess() {
  stop();
  if (out_ >= 0) ::close(out_);
}

std::vector<WireRecord> readWireLog(const std::string& path) {
  std::vector<WireRecord> recs;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);)
    if (auto r = parseWireLine(line)) recs.push_back(*r);
  return recs;
}

}  // namespace z3u70::bench
