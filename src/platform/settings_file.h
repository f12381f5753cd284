#pragma once
// A file the tool keeps its own settings in is read only when it is one: a
// FIFO would hold the start until someone writes into it, a device or a
// folder is no settings at all, and a huge file is not one the tool wrote.
#include <cstdint>
#include <string>

namespace z3u70 {

// Larger than any settings the tool writes (a line or two) by far.
inline constexpr std::uintmax_t kMaxSettingsFileBytes = 1 << 20;

// Why the settings file at `path` must not be opened: "" when it may be,
// being a regular file (through any symbolic links) of a settings file's
// size, or no file yet.
std::string settingsFileProblem(const std::string& path);

}  // namespace z3u70
