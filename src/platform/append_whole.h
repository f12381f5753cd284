#pragma once
// Adding a line to a file that several programs, on several machines, add
// to at once (a station record on a shared folder): the line goes in with
// one write to a file opened for appending, so that the system puts it
// after everything already there and never between another writer's bytes.
#include <string>
#include <string_view>

namespace z3u70 {

// Opens `path` for appending with openRegularFile (created 0644, less the
// umask, when missing; anything but a regular file refused without
// blocking), writes the bytes with a single write, and has the system put
// them on disk. Empty bytes only check that the file can be appended to.
// False, and why, when not all of it is stored.
bool appendWhole(const std::string& path, std::string_view bytes, std::string& why);

}  // namespace z3u70
