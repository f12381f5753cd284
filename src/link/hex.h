#pragma once
// Upper-case hexadecimal text without prefix, as every hex edit and status
// read-out of the tool shows it, and the parsers that read such text back.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace z3u70 {

std::string hex_byte(unsigned v);                                    // two digits, low 8 bits
std::string hex_word(unsigned v);                                    // four digits, low 16 bits
std::string hex_dword(std::uint32_t v);                              // eight digits, high word first
std::string hex_bytes(const std::uint8_t* data, std::size_t count);  // two digits a byte, no separators

// One character 0-9, A-F or a-f -> 0..15; anything else -> -1.
int hex_digit(char ch);
// Two characters -> 0..255; -1 when either is not a hexadecimal digit.
int hex_pair(char hi, char lo);
// The whole text, upper-cased -> its value; -1 as soon as any character is
// not a hexadecimal digit; the empty text gives 0. Text longer than eight
// digits keeps the low 32 bits (never overflows).
long hex_value(std::string_view text);

// A raw command as typed on the service page: the 15 bytes P0..P13 and the
// camera ID. Digits fill the bytes two at a time, so blanks between bytes
// are optional; any other character after a byte's single digit closes that
// byte with the digit as its value ("1 23" gives 01 23), and is skipped
// elsewhere. Bytes not typed are 0; digits past the 15th byte are ignored.
std::array<std::uint8_t, 15> rawCommandBytes(std::string_view text);

}  // namespace z3u70
