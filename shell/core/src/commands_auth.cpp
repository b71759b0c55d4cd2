/*
 * Keeps the front end's session record in memory behind a lock and lets it be read, replaced and
 * cleared. A poisoned lock reads as no session, and writes to it answer ok false.
 */
#include "quelto/shell.h"
#include "quelto/stored_auth.h"

namespace quelto {

void register_auth_commands(Dispatcher& dispatcher, Shell& shell) {
    dispatcher.add("auth_get", [&shell](const Args&) -> CommandResult {
        std::optional<StoredAuth> copy;
        {
            auto kept = shell.auth.auth.lock();
            if (!kept) return Json(nullptr);
            copy = *kept;
        }
        // Works on the copy after the lock is released, so an exception while building the JSON
        // cannot poison the session state.
        return copy ? write_stored_auth(*copy) : Json(nullptr);
    });

    dispatcher.add("auth_set", [&shell](const Args& args) -> CommandResult {
        auto payload = args.member("payload");
        if (!payload) return tl::unexpected(payload.error());
        auto record = read_stored_auth(**payload);
        if (!record) return tl::unexpected(args.invalid("payload", record.error()));
        // A refused record leaves the earlier session in place.
        if (!meets_session_limits(*record)) return Json{{"ok", false}};
        auto kept = shell.auth.auth.lock();
        if (!kept) return Json{{"ok", false}};
        *kept = std::move(*record);
        return Json{{"ok", true}};
    });

    dispatcher.add("auth_clear", [&shell](const Args&) -> CommandResult {
        // Declared outside the locked block so that the old record is destroyed after the lock is
        // released.
        std::optional<StoredAuth> dropped;
        {
            auto kept = shell.auth.auth.lock();
            if (!kept) return Json{{"ok", false}};
            dropped.swap(*kept);
        }
        return Json{{"ok", true}};
    });
}

}  // namespace quelto
