// The application updater: fetches the release description and the artifact over HTTPS (libcurl, on
// worker threads), asks the update gate, verifies the Minisign signature and installs the new executable.
//
// updater|check {}                                 -> null, or {rid, currentVersion, version, date, body}
// updater|download {rid, onEvent?}                 -> null; the verified artifact is kept with the handle
// updater|install {rid}                            -> null
// updater|download_and_install {rid, onEvent?}     -> null
// With `onEvent`, progress goes to that event's listeners: {"event":"Started","data":{"contentLength":N}}
// (contentLength absent when unknown), {"event":"Progress","data":{"chunkLength":N}}, {"event":"Finished"}.
#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <tl/expected.hpp>

#include "quelto/dispatcher.h"
#include "quelto/gtk/events.h"
#include "quelto/gtk/resources.h"
#include "quelto/updater_release.h"

namespace quelto::gtk {

// Checks a downloaded artifact against the offer it came with (signature and the version it names).
using ArtifactCheck = std::function<tl::expected<void, std::string>(std::string_view data, const UpdateOffer& offer,
                                                                    std::string_view public_key_text)>;

struct UpdaterConfig {
    std::string endpoint;
    std::string public_key;  // Base64 of a Minisign public-key file; empty: the updater is off
    std::string current_version;
    std::string target;                  // key of this build's artifact in the description
    std::filesystem::path install_path;  // the executable that an update replaces
    UpdateGate gate;                     // called on a worker thread
    ArtifactCheck verify;
};

class Updater {
public:
    Updater(UpdaterConfig config, EventHub& events, ResourceTable& resources);
    ~Updater();
    Updater(const Updater&) = delete;
    Updater& operator=(const Updater&) = delete;
    void register_commands(Dispatcher& dispatcher);

    // Call once the main loop has ended: running transfers are abandoned and every worker is joined, so no
    // worker calls back into the program afterwards. Later commands start no worker.
    void shutdown();

private:
    struct Pending;
    struct Workers;
    void start_worker(std::function<void(const std::atomic<bool>& stop)> work);
    // Runs `task` on the event loop's thread, unless the program has ended by then.
    void post(std::function<void()> task);
    void check(Responder respond);
    void download(const Args& args, bool install, Responder respond);
    void install(const Args& args, Responder respond);

    std::shared_ptr<const UpdaterConfig> config_;
    EventHub& events_;
    ResourceTable& resources_;
    std::shared_ptr<Workers> workers_;
};

// Initialises libcurl once for the process (call before any thread starts).
void init_http_transport();

}  // namespace quelto::gtk
