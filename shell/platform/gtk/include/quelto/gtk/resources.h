// Handles the modules give the page (the updater's offered update), released by resources|close.
#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "quelto/dispatcher.h"

namespace quelto::gtk {

class ResourceTable {
public:
    std::uint32_t add(std::shared_ptr<void> resource);

    template <typename T>
    std::shared_ptr<T> get(std::int64_t rid) const {
        auto it = resources_.find(rid);
        return it == resources_.end() ? nullptr : std::static_pointer_cast<T>(it->second);
    }

    // resources|close {rid}.
    void register_commands(Dispatcher& dispatcher);

    // Reads the `rid` argument and finds the resource.
    template <typename T>
    tl::expected<std::shared_ptr<T>, std::string> find(const Args& args) const {
        auto rid = read_rid(args);
        if (!rid) return tl::unexpected(rid.error());
        auto resource = get<T>(*rid);
        if (!resource) return tl::unexpected("resource id " + std::to_string(*rid) + " is invalid");
        return resource;
    }

private:
    static tl::expected<std::int64_t, std::string> read_rid(const Args& args);
    std::map<std::int64_t, std::shared_ptr<void>> resources_;
    std::uint32_t next_ = 1;
};

}  // namespace quelto::gtk
