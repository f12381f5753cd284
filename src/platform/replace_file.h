#pragma once
// Writing a file whole, so that a failure never leaves a half-written file
// in place of the old one: the bytes go to a new file beside it (NAME.tmp,
// created exclusively), which is renamed into place only once it is
// complete.
#include <string>
#include <string_view>

namespace z3u70 {

// False and the system's reason on failure; the old file is then untouched
// and no temporary file is left behind. The bytes are written as they are, or as
// text (line ends as the platform writes them in text files).
enum class FileContent { Bytes, Text };
bool replaceFile(const std::string& path, std::string_view content, std::string& why,
                 FileContent kind = FileContent::Bytes);

}  // namespace z3u70
