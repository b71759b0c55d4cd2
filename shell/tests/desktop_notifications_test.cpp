#include <gtest/gtest.h>

#include "quelto/desktop_notifications.h"

namespace quelto {
namespace {

TEST(NotificationTags, ASecondNotificationOfTheSameRecordReplacesTheFirstUntilItIsClosed) {
    NotificationTags tags;
    EXPECT_EQ(tags.replaces("order:o1"), 0u);
    tags.shown(7, "order:o1");
    tags.shown(8, "order:o2");
    EXPECT_EQ(tags.replaces("order:o1"), 7u);
    // The service answers a replacement with the same id, or a new one: the latest holds.
    tags.shown(9, "order:o1");
    EXPECT_EQ(tags.replaces("order:o1"), 9u);
    tags.closed(9);
    EXPECT_EQ(tags.replaces("order:o1"), 0u);
    EXPECT_EQ(tags.replaces("order:o2"), 8u);
    // Untagged notifications and a zero id are never remembered.
    tags.shown(10, "");
    tags.shown(0, "order:o3");
    EXPECT_EQ(tags.replaces(""), 0u);
    EXPECT_EQ(tags.replaces("order:o3"), 0u);
}

}  // namespace
}  // namespace quelto
