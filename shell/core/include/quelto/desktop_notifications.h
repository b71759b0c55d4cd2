// What the program tells the desktop's notification service, without any toolkit: its name, the one
// action (a click on the notification), and which earlier notification a new one replaces.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace quelto {

inline constexpr std::string_view kNotificationAppName = "Quelto";
// The desktop entry the service may take the icon and the grouping from.
inline constexpr std::string_view kNotificationDesktopEntry = "com.quelto.desktop.voska";
// The action a service reports when the notification itself is clicked.
inline constexpr std::string_view kNotificationDefaultAction = "default";
inline constexpr std::string_view kNotificationDefaultActionLabel = "Aç";

// The service's notification ids by the page's tag. The page tags a notification with the record it
// is about, so a second notification of the same record (another window, a repeat) replaces the
// first on the desktop rather than stacking beside it. An untagged notification never replaces
// anything.
class NotificationTags {
public:
    // The id the new notification replaces, 0 for none (the service's "new notification").
    std::uint32_t replaces(std::string_view tag) const;
    void shown(std::uint32_t id, std::string_view tag);
    // The service closed it (expired, dismissed, clicked): a later one with its tag is new again.
    void closed(std::uint32_t id);

private:
    std::map<std::string, std::uint32_t, std::less<>> by_tag_;
};

}  // namespace quelto
