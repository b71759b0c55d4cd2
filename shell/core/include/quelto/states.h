// The shell's four managed states, one each per process.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "quelto/release_control.h"
#include "quelto/sync.h"
#include "quelto/ui_manifest.h"

namespace quelto {

struct StoredUser {
    std::string _id;
    std::string name;
    std::string email;
    std::optional<std::string> phone;
    std::string role;
    std::optional<std::vector<std::string>> extraRoles;
    bool isActive = true;
    std::optional<std::string> avatar;
    std::string createdAt;
};

struct StoredAuth {
    StoredUser user;
    std::string token;
    std::optional<std::string> refreshToken;
};

// The signed-in session the front end hands over; memory only.
struct AuthState {
    Mutex<std::optional<StoredAuth>> auth;
};

struct AppLifecycle {
    std::atomic<bool> quitting{false};
};

struct ControlData {
    std::optional<ReleaseControl> control;
    std::uint8_t installBucket = 0;
};

struct ControlState {
    RwLock<ControlData> data;
};

struct UiPatchState {
    RwLock<std::optional<UiManifest>> active;
};

}  // namespace quelto
