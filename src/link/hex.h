#pragma once
// Upper-case hexadecimal text without prefix, as every hex edit and status
// read-out of the tool shows it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace z3u70 {

std::string hex_digit(unsigned v);           // one digit, low 4 bits
std::string hex_byte(unsigned v);            // two digits, low 8 bits
std::string hex_pair(unsigned hi, unsigned lo);  // four digits from two bytes
std::string hex_word(unsigned v);            // four digits, low 16 bits
std::string hex_dword(std::uint32_t v);      // eight digits
std::string hex_bytes(const std::uint8_t* data, std::size_t count);  // two digits a byte, no separators
// Parses hex text: upper-cased, each character 0..9/A..F adds a digit; any
// other character gives -1; empty text gives 0.
long hex_value(std::string_view text);

}  // namespace z3u70
