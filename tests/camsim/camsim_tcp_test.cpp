// z3u70-camsim on TCP as a client meets it: where it listens is what its
// --tcp says and what it prints, and its one line belongs to one client at
// a time. (An address it cannot listen on as given is refused by its
// parser, tests/sim/camsim_options_test.cpp.)
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "camsim/child_process.h"
#include "link/codec.h"
#include "support/temp_dir.h"

namespace z3u70::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A client connection, closed when dropped.
class Client {
 public:
  // HOST:PORT or [IPV6]:PORT, as camsim prints it.
  explicit Client(const std::string& endpoint) {
    const auto colon = endpoint.rfind(':');
    std::string host = endpoint.substr(0, colon);
    const int port = std::stoi(endpoint.substr(colon + 1));
    sockaddr_storage a{};
    socklen_t size = 0;
    if (host.front() == '[') {
      host = host.substr(1, host.size() - 2);
      auto* v6 = reinterpret_cast<sockaddr_in6*>(&a);
      v6->sin6_family = AF_INET6;
      v6->sin6_port = htons(static_cast<std::uint16_t>(port));
      if (::inet_pton(AF_INET6, host.c_str(), &v6->sin6_addr) != 1) return;
      size = sizeof *v6;
    } else {
      auto* v4 = reinterpret_cast<sockaddr_in*>(&a);
      v4->sin_family = AF_INET;
      v4->sin_port = htons(static_cast<std::uint16_t>(port));
      if (::inet_pton(AF_INET, host.c_str(), &v4->sin_addr) != 1) return;
      size = sizeof *v4;
    }
    fd_ = ::socket(a.ss_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ >= 0 && ::connect(fd_, reinterpret_cast<sockaddr*>(&a), size) != 0) {
      ::close(fd_);
      fd_ = -1;
    }
  }
  ~Client() { close(); }
  void close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }
  bool connected() const { return fd_ >= 0; }
  // The client's own end, as camsim names it.
  std::string endpoint() const {
    sockaddr_storage a{};
    socklen_t size = sizeof a;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &size);
    char text[INET6_ADDRSTRLEN] = {};
    if (a.ss_family == AF_INET6) {
      const auto* v6 = reinterpret_cast<const sockaddr_in6*>(&a);
      ::inet_ntop(AF_INET6, &v6->sin6_addr, text, sizeof text);
      return "[" + std::string(text) + "]:" + std::to_string(ntohs(v6->sin6_port));
    }
    const auto* v4 = reinterpret_cast<const sockaddr_in*>(&a);
    ::inet_ntop(AF_INET, &v4->sin_addr, text, sizeof text);
    return std::string(text) + ":" + std::to_string(ntohs(v4->sin_port));
  }
  // Reads the camera's status item 0 and returns what came back: a whole
  // answer, or fewer bytes when the connection ended first.
  Bytes askStatus() {
    const auto frame = makeCommandFrame({0x31, 0x60, 0x00}, 1);
    if (::write(fd_, frame.data(), frame.size()) != static_cast<ssize_t>(frame.size())) return {};
    return read(kReplyFrameSize + 2);
  }
  // Up to n bytes, until the connection ends or the (generous) time is up.
  Bytes read(std::size_t n) {
    Bytes got;
    const auto deadline = Clock::now() + kStartTimeout;
    while (got.size() < n && Clock::now() < deadline) {
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, 100) <= 0) continue;
      std::uint8_t buf[64];
      const ssize_t r = ::read(fd_, buf, std::min(sizeof buf, n - got.size()));
      if (r <= 0) {
        ended_ = true;
        break;
      }
      got.insert(got.end(), buf, buf + r);
    }
    return got;
  }
  // Whether the other side has ended the connection (read what is left first).
  bool ended() {
    if (!ended_) read(1024);
    return ended_;
  }

 private:
  int fd_ = -1;
  bool ended_ = false;
};

bool isStatusAnswer(const Bytes& b) {
  return b.size() == kReplyFrameSize + 2 && b[0] == STX && b[1] == 0xA0 && b[2] == 0x60 &&
         b[kReplyFrameSize - 1] == ETX;
}

bool ipv6Loopback() {
  const int fd = ::socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  sockaddr_in6 a{};
  a.sin6_family = AF_INET6;
  a.sin6_addr = in6addr_loopback;
  const bool ok = ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  ::close(fd);
  return ok;
}

TEST(CamsimTcp, ListensWhereItsAddressSaysAndPrintsIt) {
  const struct {
    const char* tcp;
    const char* prints;   // the announcement up to the port
    const char* reachAt;  // where a client connects (the loopback for an any-address)
  } rows[] = {
      {"127.0.0.1:0", "tcp 127.0.0.1:", "127.0.0.1"}, {"localhost:0", "tcp 127.0.0.1:", "127.0.0.1"},
      {"LocalHost:0", "tcp 127.0.0.1:", "127.0.0.1"}, {"0", "tcp 127.0.0.1:", "127.0.0.1"},
      {"0.0.0.0:0", "tcp 0.0.0.0:", "127.0.0.1"},     {"[::1]:0", "tcp [::1]:", "[::1]"},
      {"[0:0:0:0:0:0:0:1]:0", "tcp [::1]:", "[::1]"}, {"[::]:0", "tcp [::]:", "[::1]"},
  };
  const bool ipv6 = ipv6Loopback();
  for (const auto& r : rows) {
    SCOPED_TRACE(r.tcp);
    if (r.reachAt[0] == '[' && !ipv6) {
      std::printf("no IPv6 loopback here: --tcp %s not tried\n", r.tcp);
      continue;
    }
    Child camsim({bin("z3u70-camsim"), "--tcp", r.tcp});
    const std::string announced = camsim.firstLine(kStartTimeout);
    ASSERT_EQ(announced.rfind(r.prints, 0), 0u) << announced;
    const std::string port = announced.substr(std::string(r.prints).size());
    ASSERT_FALSE(port.empty());
    EXPECT_EQ(port.find_first_not_of("0123456789"), std::string::npos) << announced;
    EXPECT_NE(port, "0");
    Client client(std::string(r.reachAt) + ":" + port);
    ASSERT_TRUE(client.connected());
    EXPECT_TRUE(isStatusAnswer(client.askStatus()));
  }
}

TEST(CamsimTcp, ASecondClientIsClosedAndTheFirstKeepsTheLine) {
  TempDir dir;
  Child camsim({bin("z3u70-camsim"), "--tcp", "127.0.0.1:0"}, {}, dir.file("stderr.txt"));
  const std::string announced = camsim.firstLine(kStartTimeout);
  ASSERT_EQ(announced.rfind("tcp 127.0.0.1:", 0), 0u) << announced;
  const std::string where = announced.substr(4);

  Client first(where);
  ASSERT_TRUE(first.connected());
  EXPECT_TRUE(isStatusAnswer(first.askStatus()));

  // A second tool starts reading the page as the first one is served.
  Client second(where);
  ASSERT_TRUE(second.connected()) << "let in, to be told at once";
  EXPECT_TRUE(second.askStatus().empty()) << "answered on a line it does not hold";
  EXPECT_TRUE(second.ended());
  EXPECT_NE(readAll(dir.file("stderr.txt"))
                .find("z3u70-camsim: refused a second client, " + second.endpoint() + ": " +
                      first.endpoint() + " holds the line\n"),
            std::string::npos)
      << readAll(dir.file("stderr.txt"));

  EXPECT_TRUE(isStatusAnswer(first.askStatus())) << "the first client lost the line";

  // Once the first has gone, the line is the next client's.
  first.close();
  Client next(where);
  ASSERT_TRUE(next.connected());
  EXPECT_TRUE(isStatusAnswer(next.askStatus()));
  EXPECT_TRUE(camsim.running());
}

}  // namespace
}  // namespace z3u70::testing
