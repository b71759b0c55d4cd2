/*
 * Remembers the notification id last shown for each tag, so that a new one can replace it; 0
 * stands for nothing to replace.
 */
#include "quelto/desktop_notifications.h"

#include <iterator>

namespace quelto {

std::uint32_t NotificationTags::replaces(std::string_view tag) const {
    if (tag.empty()) return 0;
    auto it = by_tag_.find(tag);
    return it == by_tag_.end() ? 0 : it->second;
}

void NotificationTags::shown(std::uint32_t id, std::string_view tag) {
    if (tag.empty() || id == 0) return;
    by_tag_.insert_or_assign(std::string(tag), id);
}

void NotificationTags::closed(std::uint32_t id) {
    for (auto it = by_tag_.begin(); it != by_tag_.end();) {
        // erase returns the following iterator, which keeps the walk valid.
        it = it->second == id ? by_tag_.erase(it) : std::next(it);
    }
}

}  // namespace quelto
