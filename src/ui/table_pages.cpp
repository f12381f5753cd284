#include "ui/tables_pages.h"

namespace z3u70::tables {

std::vector<ControlDef> servicePages();
std::vector<ControlDef> defectPages();
std::vector<ControlDef> easyPage();
std::vector<ControlDef> linePage();
std::vector<ControlDef> easy2Page();
std::vector<ControlDef> afPage();

// The pages' contents in table order; a new page area adds its function here.
std::vector<PagePart> pageParts() {
  return {servicePages, defectPages, easyPage, linePage, easy2Page, afPage};
}

}  // namespace z3u70::tables
