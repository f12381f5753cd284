#pragma once
// The page contents, one function per page, listed in pageParts() (in
// table_pages.cpp). A new page area is a new file plus one line there.
#include <vector>

#include "ui/control_def.h"

namespace z3u70::tables {

using PagePart = std::vector<ControlDef> (*)();
std::vector<PagePart> pageParts();

}  // namespace z3u70::tables
