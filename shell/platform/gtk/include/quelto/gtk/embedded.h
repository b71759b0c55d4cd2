// Files built into the program: the page bridge and the icon.
#pragma once

#include <string_view>

namespace quelto::gtk {

std::string_view bridge_script();
std::string_view icon_ico();

}  // namespace quelto::gtk
