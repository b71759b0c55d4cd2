/*
 * Hands out numeric ids for shared objects so that a page can name them in later commands, and
 * lets it drop them again.
 */
#include "quelto/gtk/resources.h"

namespace quelto::gtk {

std::uint32_t ResourceTable::add(std::shared_ptr<void> resource) {
    std::uint32_t rid = next_++;
    resources_[rid] = std::move(resource);
    return rid;
}

tl::expected<std::int64_t, std::string> ResourceTable::read_rid(const Args& args) {
    auto rid = args.member("rid");
    if (!rid) return tl::unexpected(rid.error());
    if (!(*rid)->is_number_integer()) {
        return tl::unexpected(args.invalid("rid", "invalid type: " + describe_json_value(**rid) + ", expected u32"));
    }
    return (*rid)->get<std::int64_t>();
}

void ResourceTable::register_commands(Dispatcher& dispatcher) {
    dispatcher.add_module_command("resources", "close", [this](const Args& args) -> CommandResult {
        auto rid = read_rid(args);
        if (!rid) return tl::unexpected(rid.error());
        // Closing releases only the table's reference: a worker holding its own shared_ptr keeps
        // the object alive. Closing the same id twice gives the error below.
        if (resources_.erase(*rid) == 0) {
            return tl::unexpected("resource id " + std::to_string(*rid) + " is invalid");
        }
        return Json(nullptr);
    });
}

}  // namespace quelto::gtk
