#pragma once
// SHA-256 (FIPS 180-4), for the station record's fingerprint of the file a
// run read or wrote: small, and with no library to depend on.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace z3u70::cli {

class Sha256 {
 public:
  Sha256();
  // More of the message; may be called any number of times.
  void update(std::string_view bytes);
  // The digest of everything given; the object is spent afterwards.
  std::array<std::uint8_t, 32> digest();

 private:
  void block(const std::uint8_t* p);
  std::array<std::uint32_t, 8> h_;
  std::array<std::uint8_t, 64> buffer_{};
  std::size_t buffered_ = 0;
  std::uint64_t length_ = 0;  // bytes given so far
};

// The digest of `bytes` as 64 lower-case hexadecimal digits, as sha256sum
// prints it.
std::string sha256Hex(std::string_view bytes);

}  // namespace z3u70::cli
