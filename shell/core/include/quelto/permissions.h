// The permission grant of the main window: which module commands ("<module>|<command>") the page may call.
#pragma once

#include <span>
#include <string_view>

namespace quelto {

// True when the full command name is granted. The shell's own commands carry no "|" and need no grant.
bool grant_allows(std::string_view full_name);

// Every granted module command, for documentation and tests.
std::span<const std::string_view> granted_commands();

}  // namespace quelto
