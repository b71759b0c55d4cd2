/*
 * Drives the auth_set, auth_get and auth_clear commands through ShellFixture, with JSON text going
 * in and the exact answer text compared. A set has three outcomes: ok true stores the record, ok
 * false refuses a readable record that breaks a limit, and an "error: " answer means the payload
 * did not have the expected shape. Both kinds of refusal must leave the earlier record as it was.
 * The last tests cover a poisoned lock and the rule for blank text.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

#include "quelto/stored_auth.h"
#include "test_support.h"

namespace quelto {
namespace {

using testing::ShellFixture;

// A complete, valid record; cases below change one member through `patch`.
Json valid_payload() {
    // Each optional member differs from the value it gets when absent (isActive is false, not
    // true; createdAt is not empty), so one lost on the way would change the auth_get text.
    return Json::parse(R"({
        "user": {"_id": "u1", "name": "Ayşe Yılmaz", "email": "ayse@example.com", "phone": "+90 555 000 00 00",
                 "role": "vendor", "extraRoles": ["branchAdmin"], "isActive": false, "avatar": "https://x/a.png",
                 "createdAt": "2026-01-01T00:00:00.000Z"},
        "token": "access", "refreshToken": "refresh"})");
}

// Wraps the record under "payload", the argument name the command expects, and returns the raw
// answer, so callers can tell a refusal from an error.
std::string set(ShellFixture& f, const Json& payload) { return f.call("auth_set", dump_json(Json{{"payload", payload}})); }

TEST(AuthCommands, StartsEmptyKeepsReplacesAndClears) {
    ShellFixture f;
    EXPECT_EQ(f.call("auth_get"), "null");
    EXPECT_EQ(set(f, valid_payload()), R"({"ok":true})");
    // Compared as text, not as parsed JSON, so member order and the absence of spaces are part of
    // the contract.
    EXPECT_EQ(f.call("auth_get"),
              R"({"user":{"_id":"u1","name":"Ayşe Yılmaz","email":"ayse@example.com","phone":"+90 555 000 00 00",)"
              R"("role":"vendor","extraRoles":["branchAdmin"],"isActive":false,"avatar":"https://x/a.png",)"
              R"("createdAt":"2026-01-01T00:00:00.000Z"},"token":"access","refreshToken":"refresh"})");
    EXPECT_EQ(f.call("auth_clear"), R"({"ok":true})");
    // Clearing an empty store succeeds too, so a caller need not check first.
    EXPECT_EQ(f.call("auth_clear"), R"({"ok":true})");
    EXPECT_EQ(f.call("auth_get"), "null");
}

TEST(AuthCommands, WritesEveryMemberInOrderWithNullsAndIgnoresUnknownOnes) {
    ShellFixture f;
    // Holds just the five required members, token, _id, name, email and role, in scrambled order
    // and with two unknown ones. The answer still comes in the fixed order, with isActive true,
    // createdAt empty and the other absent members null.
    Json minimal = Json::parse(R"({"extra": 1, "token": "t",
        "user": {"role": "admin", "email": "e", "name": "n", "_id": "i", "unknown": {"deep": [1]}}})");
    EXPECT_EQ(set(f, minimal), R"({"ok":true})");
    EXPECT_EQ(f.call("auth_get"),
              R"({"user":{"_id":"i","name":"n","email":"e","phone":null,"role":"admin","extraRoles":null,)"
              R"("isActive":true,"avatar":null,"createdAt":""},"token":"t","refreshToken":null})");
}

// Each case patches one member of a valid record, mostly at a limit and one byte beyond it.
TEST(AuthCommands, LimitsDecideOkAndARefusedRecordLeavesTheKeptOne) {
    struct Case {
        const char* what;
        std::function<void(Json&)> patch;
        bool ok;
    };
    // The count is in bytes, which equals characters only for ASCII fill.
    auto str = [](std::size_t n, char c = 'a') { return std::string(n, c); };
    // Limits are inclusive and count UTF-8 bytes: "ş" takes two, so 198 + 2 = 200 passes as a name
    // and 199 + 2 = 201 does not. Blank text is refused for token, _id and name, but accepted for
    // refreshToken and for an extra role. Roles are compared with their case, so "Vendor" fails
    // where "vendor" passes.
    const Case cases[] = {
        {"token of 4096 bytes", [&](Json& p) { p["token"] = str(4096); }, true},
        {"token of 4097 bytes", [&](Json& p) { p["token"] = str(4097); }, false},
        {"token of spaces", [&](Json& p) { p["token"] = "   "; }, false},
        {"token of Unicode white space", [&](Json& p) { p["token"] = "\u00a0\u2003\u3000\t"; }, false},
        {"token with a zero-width space is not blank", [&](Json& p) { p["token"] = "\u200b"; }, true},
        {"refreshToken of spaces", [&](Json& p) { p["refreshToken"] = "   "; }, true},
        {"refreshToken of 4097 bytes", [&](Json& p) { p["refreshToken"] = str(4097); }, false},
        {"refreshToken null", [&](Json& p) { p["refreshToken"] = nullptr; }, true},
        {"_id of 64 bytes", [&](Json& p) { p["user"]["_id"] = str(64); }, true},
        {"_id of 65 bytes", [&](Json& p) { p["user"]["_id"] = str(65); }, false},
        {"_id blank", [&](Json& p) { p["user"]["_id"] = ""; }, false},
        {"email of 320 bytes", [&](Json& p) { p["user"]["email"] = str(320); }, true},
        {"email of 321 bytes", [&](Json& p) { p["user"]["email"] = str(321); }, false},
        {"name of 200 bytes counted in UTF-8", [&](Json& p) { p["user"]["name"] = str(198) + "ş"; }, true},
        {"name of 201 bytes", [&](Json& p) { p["user"]["name"] = str(199) + "ş"; }, false},
        {"name blank", [&](Json& p) { p["user"]["name"] = "\n"; }, false},
        {"role customer", [&](Json& p) { p["user"]["role"] = "customer"; }, false},
        {"role user", [&](Json& p) { p["user"]["role"] = "user"; }, false},
        {"role in another case", [&](Json& p) { p["user"]["role"] = "Vendor"; }, false},
        {"role branchAdmin", [&](Json& p) { p["user"]["role"] = "branchAdmin"; }, true},
        {"role businessAdmin", [&](Json& p) { p["user"]["role"] = "businessAdmin"; }, true},
        {"phone of 33 bytes", [&](Json& p) { p["user"]["phone"] = str(33, '1'); }, false},
        {"avatar of 2048 bytes", [&](Json& p) { p["user"]["avatar"] = str(2048); }, true},
        {"avatar of 2049 bytes", [&](Json& p) { p["user"]["avatar"] = str(2049); }, false},
        {"eight extra roles of 32 bytes", [&](Json& p) { p["user"]["extraRoles"] = std::vector<std::string>(8, str(32)); }, true},
        {"nine extra roles", [&](Json& p) { p["user"]["extraRoles"] = std::vector<std::string>(9, "x"); }, false},
        {"extra role of 33 bytes", [&](Json& p) { p["user"]["extraRoles"] = {str(33)}; }, false},
        {"a blank extra role is fine", [&](Json& p) { p["user"]["extraRoles"] = {""}; }, true},
    };
    for (const auto& c : cases) {
        // A fresh shell per case keeps a record accepted in one row from reaching the next.
        ShellFixture f;
        Json first = valid_payload();
        // Differs from the "access" token of the valid payload, so a refused record that was
        // stored anyway would show up in the comparison below.
        first["token"] = "first";
        ASSERT_EQ(set(f, first), R"({"ok":true})");
        const std::string before = f.call("auth_get");
        Json payload = valid_payload();
        c.patch(payload);
        EXPECT_EQ(set(f, payload), c.ok ? R"({"ok":true})" : R"({"ok":false})") << c.what;
        if (!c.ok) {
            EXPECT_EQ(f.call("auth_get"), before) << c.what;
        }
    }
}

// Here the payload has the wrong shape, not a value beyond a limit, so the command rejects with a
// reason where the cases above answer ok false.
TEST(AuthCommands, UnreadablePayloadRejectsWithReasonAndKeepsRecord) {
    struct Case {
        std::function<void(Json&)> patch;
        const char* reason;
    };
    // Null is not the same as absent: isActive and createdAt may be left out, but null is an error
    // for both. refreshToken takes null, yet not a boolean. The reason names the type that was
    // found and, for simple values, the value too.
    const Case cases[] = {
        {[](Json& p) { p["user"].erase("email"); }, "missing field `email`"},
        {[](Json& p) { p.erase("user"); }, "missing field `user`"},
        {[](Json& p) { p.erase("token"); }, "missing field `token`"},
        {[](Json& p) { p["token"] = nullptr; }, "invalid type: null, expected a string"},
        {[](Json& p) { p["token"] = 12; }, "invalid type: integer `12`, expected a string"},
        {[](Json& p) { p["refreshToken"] = false; }, "invalid type: boolean `false`, expected a string"},
        {[](Json& p) { p["user"]["isActive"] = nullptr; }, "invalid type: null, expected a boolean"},
        {[](Json& p) { p["user"]["createdAt"] = nullptr; }, "invalid type: null, expected a string"},
        {[](Json& p) { p["user"]["extraRoles"] = {"a", 1.5}; }, "invalid type: floating point `1.5`, expected a string"},
        {[](Json& p) { p["user"]["extraRoles"] = "admin"; }, "invalid type: string \"admin\", expected a sequence"},
        {[](Json& p) { p["user"] = "u1"; }, "invalid type: string \"u1\", expected struct StoredUser"},
        {[](Json& p) { p = Json::array(); }, "invalid type: sequence, expected struct StoredAuth"},
    };
    for (const auto& c : cases) {
        ShellFixture f;
        ASSERT_EQ(set(f, valid_payload()), R"({"ok":true})");
        const std::string before = f.call("auth_get");
        Json payload = valid_payload();
        c.patch(payload);
        // The whole message is matched, including the argument and command names, so rewording any
        // part of it fails here.
        EXPECT_EQ(set(f, payload), std::string("error: invalid args `payload` for command `auth_set`: ") + c.reason);
        EXPECT_EQ(f.call("auth_get"), before);
    }
}

TEST(AuthCommands, APoisonedLockGivesNegativeAnswersAndTheProcessGoesOn) {
    ShellFixture f;
    ASSERT_EQ(set(f, valid_payload()), R"({"ok":true})");
    // A thread fails while holding the lock.
    std::thread([&f] {
        try {
            // The guard needs a name to live until the throw; unwinding then destroys it while the
            // exception is in flight, which is what poisons the lock. The catch stays inside the
            // thread because an exception leaving a thread function ends the process.
            auto guard = f.shell.auth.auth.lock();
            throw std::runtime_error("worker died");
        } catch (const std::runtime_error&) {
        }
    }).join();
    // join has returned by now, so the flag is settled. Without a poisoned lock the answers below
    // would prove nothing, hence ASSERT.
    ASSERT_TRUE(f.shell.auth.auth.is_poisoned());
    // The record stored above is still there but is not handed out: a poisoned lock reads like an
    // empty store, and the two writing commands answer ok false instead of throwing.
    EXPECT_EQ(f.call("auth_get"), "null");
    EXPECT_EQ(set(f, valid_payload()), R"({"ok":false})");
    EXPECT_EQ(f.call("auth_clear"), R"({"ok":false})");
    // A command outside the auth group still answers, which shows that the failure stays with this
    // one lock.
    EXPECT_EQ(f.call("app_version"), "\"1.0.11\"");
}

TEST(AuthCommands, BlankMeansUnicodeWhiteSpaceOnly) {
    EXPECT_TRUE(is_blank(""));
    // U+2000 and U+200A are the two ends of a run of space characters; U+200B, right after it, is
    // already content, as the next check shows.
    EXPECT_TRUE(is_blank(" \t\r\n\v\f\u0085\u00a0\u1680\u2000\u200a\u2028\u2029\u202f\u205f\u3000"));
    EXPECT_FALSE(is_blank("\u200b"));  // zero-width space is not white space
    EXPECT_FALSE(is_blank("\xff"));    // bytes that are not UTF-8 count as content
    // One visible character is enough, whatever white space surrounds it.
    EXPECT_FALSE(is_blank(" x "));
}

}  // namespace
}  // namespace quelto
