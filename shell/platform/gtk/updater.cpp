/*
 * Checks for, downloads, verifies and installs updates for the page's `updater` commands. A check
 * that finds an update leaves an offer in the resource table and answers with its id; download and
 * install take that id. Network and disk work run on worker threads, whose replies and events go
 * back as tasks posted to the main thread. Workers share an immutable configuration, and a busy
 * flag on each offer keeps two operations off it at once. shutdown() must finish before the
 * updater goes away, because workers and posted tasks hold a plain `this`.
 */
#include "quelto/gtk/updater.h"

#include <curl/curl.h>

#include <atomic>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "quelto/gtk/main_thread.h"

namespace quelto::gtk {

namespace {

// Body limits in bytes: 1 << 20 is 1,048,576 for the description, 512 << 20 is 536,870,912 for the
// artifact, which is held in memory whole.
constexpr std::size_t kMaxDescriptionBytes = 1 << 20;
constexpr std::size_t kMaxArtifactBytes = std::size_t{512} << 20;

struct Transfer {
    std::string body;
    std::size_t limit = 0;
    bool too_large = false;
    CURL* curl = nullptr;
    bool started = false;
    const std::atomic<bool>* stop = nullptr;  // set when the program ends: the transfer is abandoned
    std::function<void(std::optional<std::uint64_t>)> on_start;
    std::function<void(std::size_t)> on_chunk;

    // Reports the start at most once per request: from the first body chunk that is accepted, or
    // from fetch_once when a finished transfer had no body. libcurl gives -1 for an unknown
    // length, which becomes nullopt.
    void start() {
        if (started) return;
        started = true;
        if (!on_start) return;
        curl_off_t length = -1;
        curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
        on_start(length >= 0 ? std::optional<std::uint64_t>(static_cast<std::uint64_t>(length)) : std::nullopt);
    }
};

size_t on_write(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    size_t n = size * count;
    long status = 0;
    curl_easy_getinfo(transfer->curl, CURLINFO_RESPONSE_CODE, &status);
    if (status >= 300 && status < 400) return n;  // a redirect's own body is not the answer
    // Tested before appending, so the body never exceeds the limit: with 1,048,570 bytes held and
    // a limit of 1,048,576, a chunk of 6 fits and one of 7 ends the transfer.
    if (transfer->body.size() + n > transfer->limit) {
        transfer->too_large = true;
        return 0;  // aborts the transfer
    }
    transfer->start();
    transfer->body.append(data, n);
    if (transfer->on_chunk) transfer->on_chunk(n);
    return n;
}

// libcurl calls this regularly even while no data arrives, so a stalled transfer notices `stop`
// too.
int on_progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* transfer = static_cast<Transfer*>(user);
    return transfer->stop != nullptr && transfer->stop->load() ? 1 : 0;  // non-zero aborts
}

constexpr int kMaxRedirects = 5;

struct Hop {
    long status = 0;
    std::string redirect;  // the next URL of a redirect, resolved against this one
};

// One request, no redirect followed.
tl::expected<std::string, std::string> fetch_once(const std::string& url, Transfer& transfer, Hop& hop) {
    CURL* curl = curl_easy_init();
    if (curl == nullptr) return tl::unexpected(std::string("cannot start an HTTP transfer"));
    transfer.curl = curl;
    std::string user_agent = "quelto-voska-updater";
    curl_slist* headers = curl_slist_append(nullptr, "Cache-Control: no-store");
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, user_agent.c_str());
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);  // fetch() follows, checking each hop
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, on_progress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 30L);
    // A stalled transfer (under 1 byte/s for 60 s) is given up.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, 60L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, on_write);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    CURLcode code = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &hop.status);
    char* redirect = nullptr;
    // The URL belongs to the handle, so it is copied before curl_easy_cleanup.
    curl_easy_getinfo(curl, CURLINFO_REDIRECT_URL, &redirect);
    if (redirect != nullptr) hop.redirect = redirect;
    bool redirected = hop.status >= 300 && hop.status < 400;
    if (code == CURLE_OK && !redirected) transfer.start();
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);

    // Comes before the code check: the refused write shows up there only as a general write error.
    if (transfer.too_large) {
        return tl::unexpected("the response is larger than " + std::to_string(transfer.limit) + " bytes");
    }
    if (code == CURLE_ABORTED_BY_CALLBACK) return tl::unexpected(std::string("the program is ending"));
    if (code != CURLE_OK) return tl::unexpected(std::string(curl_easy_strerror(code)));
    return std::move(transfer.body);
}

// One GET; the body, or the reason it failed. Redirects are followed one hop at a time, and every hop
// must itself be an allowed URL: a chain may never pass through plain HTTP off this machine.
tl::expected<std::string, std::string> fetch(const std::string& url, std::size_t limit, const std::atomic<bool>& stop,
                                             std::function<void(std::optional<std::uint64_t>)> on_start = {},
                                             std::function<void(std::size_t)> on_chunk = {}) {
    std::string current = url;
    // `hops` counts the redirects already followed. The first request has 0; the sixth has 5, and
    // a redirect from it gives 5 + 1 > 5 and fails, so at most six requests are made.
    for (int hops = 0;; ++hops) {
        if (!is_allowed_update_url(current)) {
            return tl::unexpected(hops == 0 ? "the URL must use https: " + current
                                            : "redirected to a URL that is not https: " + current);
        }
        // Fresh for each hop, so neither the body nor the started flag carries over.
        Transfer transfer;
        transfer.limit = limit;
        transfer.stop = &stop;
        transfer.on_start = on_start;
        transfer.on_chunk = on_chunk;
        Hop hop;
        auto body = fetch_once(current, transfer, hop);
        if (!body) return body;
        if (hop.status >= 300 && hop.status < 400 && !hop.redirect.empty()) {
            if (hops + 1 > kMaxRedirects) return tl::unexpected(std::string("too many redirects"));
            current = hop.redirect;
            continue;
        }
        // A 3xx answer without a target, such as 304, also ends here as an error.
        if (hop.status < 200 || hop.status > 299) return tl::unexpected("HTTP status " + std::to_string(hop.status));
        return body;
    }
}

}  // namespace

// One offered update, shared by the resource table and the workers using it. `verified` is touched
// only by whoever has set `busy`.
struct Updater::Pending {
    UpdateOffer offer;
    std::atomic<bool> busy{false};
    std::optional<std::string> verified;  // the artifact, once downloaded and verified
};

// The worker threads of one updater. Once the program's main loop has ended, `stop` is set: transfers
// abort, and nothing a worker posts back reaches the program any more.
struct Updater::Workers {
    std::atomic<bool> stop{false};
    std::mutex mutex;
    std::vector<std::thread> threads;
};

// libcurl's global setup belongs before any worker starts a transfer.
void init_http_transport() { curl_global_init(CURL_GLOBAL_DEFAULT); }

Updater::Updater(UpdaterConfig config, EventHub& events, ResourceTable& resources)
    : config_(std::make_shared<const UpdaterConfig>(std::move(config))),
      events_(events),
      resources_(resources),
      workers_(std::make_shared<Workers>()) {}

Updater::~Updater() { shutdown(); }

// The lock makes the stop test and the insertion one step, so shutdown() cannot miss a thread
// added at the same moment. After shutdown the work is dropped without running. The thread holds
// its own reference to Workers, which keeps the stop flag alive.
void Updater::start_worker(std::function<void(const std::atomic<bool>& stop)> work) {
    std::lock_guard lock(workers_->mutex);
    if (workers_->stop) return;
    workers_->threads.emplace_back([workers = workers_, work = std::move(work)] { work(workers->stop); });
}

// `stop` is tested when the task runs, not when it is posted: a task still queued after the
// updater has gone sees the flag through its own reference and leaves the dead `this` alone.
void Updater::post(std::function<void()> task) {
    run_on_main([workers = workers_, task = std::move(task)] {
        if (!workers->stop) task();
    });
}

// Joins after releasing the lock, on a list swapped out under it, so a second call, such as the
// destructor's after an explicit one, finds no threads. A running download aborts, but an
// installation under way is waited for.
void Updater::shutdown() {
    std::vector<std::thread> threads;
    {
        std::lock_guard lock(workers_->mutex);
        workers_->stop = true;
        threads.swap(workers_->threads);
    }
    for (auto& thread : threads) {
        if (thread.joinable()) thread.join();
    }
}

void Updater::register_commands(Dispatcher& dispatcher) {
    dispatcher.add_module_command_async("updater", "check", [this](const Args&, Responder respond) {
        check(std::move(respond));
    });
    dispatcher.add_module_command_async("updater", "download", [this](const Args& args, Responder respond) {
        download(args, false, std::move(respond));
    });
    dispatcher.add_module_command_async("updater", "download_and_install", [this](const Args& args, Responder respond) {
        download(args, true, std::move(respond));
    });
    dispatcher.add_module_command_async("updater", "install", [this](const Args& args, Responder respond) {
        install(args, std::move(respond));
    });
}

void Updater::check(Responder respond) {
    // Without a key no artifact could be verified, so no request is made.
    if (config_->public_key.empty()) {
        respond(tl::unexpected(std::string("updater pubkey yapılandırılmamış")));
        return;
    }
    auto config = config_;
    start_worker([this, config, respond = std::move(respond)](const std::atomic<bool>& stop) {
        tl::expected<std::optional<UpdateOffer>, std::string> decision =
            fetch(config->endpoint, kMaxDescriptionBytes, stop)
                .and_then([&](const std::string& text) {
                    return decide_update(text, config->current_version, config->target, config->gate);
                });
        post([this, respond, decision = std::move(decision)]() mutable {
            if (!decision) {
                respond(tl::unexpected("update check failed: " + decision.error()));
                return;
            }
            if (!decision->has_value()) {
                respond(Json(nullptr));
                return;
            }
            // Built on the main thread because the resource table has no lock.
            auto pending = std::make_shared<Pending>();
            pending->offer = std::move(**decision);
            Json answer = Json::object();
            answer["rid"] = resources_.add(pending);
            answer["currentVersion"] = pending->offer.current_version;
            answer["version"] = pending->offer.version;
            answer["date"] = pending->offer.pub_date ? Json(*pending->offer.pub_date) : Json(nullptr);
            answer["body"] = pending->offer.notes ? Json(*pending->offer.notes) : Json(nullptr);
            respond(std::move(answer));
        });
    });
}

void Updater::download(const Args& args, bool then_install, Responder respond) {
    auto pending = resources_.find<Pending>(args);
    if (!pending) {
        respond(tl::unexpected(pending.error()));
        return;
    }
    // Arguments are read before `busy` is claimed, so these early returns have no flag to give
    // back. A missing or null `onEvent` means no progress events.
    std::optional<std::string> event;
    if (auto on_event = args.member("onEvent"); on_event && !(*on_event)->is_null()) {
        auto name = args.string("onEvent");
        if (!name) {
            respond(tl::unexpected(name.error()));
            return;
        }
        event = *name;
    }
    // exchange claims the flag and reports its old value in one step: of two calls at once, one
    // gets false and goes on, the other gets true and is refused.
    if ((*pending)->busy.exchange(true)) {
        respond(tl::unexpected(std::string("the update is already being downloaded or installed")));
        return;
    }
    auto config = config_;
    auto emit = [this, event](Json payload) {
        if (!event) return;
        post([this, event, payload = std::move(payload)] { events_.emit(*event, payload); });
    };
    // The worker holds the offer by shared_ptr, so the page may close the id during the download.
    start_worker([this, config, pending = *pending, then_install, emit,
                  respond = std::move(respond)](const std::atomic<bool>& stop) {
        auto bytes = fetch(
            pending->offer.artifact.url, kMaxArtifactBytes, stop,
            [&](std::optional<std::uint64_t> length) {
                Json data = Json::object();
                if (length) data["contentLength"] = *length;
                emit(Json{{"event", "Started"}, {"data", data}});
            },
            [&](std::size_t chunk) { emit(Json{{"event", "Progress"}, {"data", {{"chunkLength", chunk}}}}); });

        // Verification comes before both storing and installing. Finished is sent after it, so it
        // tells the page that the artifact was accepted, not that it is installed.
        tl::expected<void, std::string> outcome;
        if (!bytes) {
            outcome = tl::unexpected("update download failed: " + bytes.error());
        } else if (auto verified = config->verify(*bytes, pending->offer, config->public_key); !verified) {
            // Nothing has been written yet: a refused artifact never reaches the disk.
            outcome = tl::unexpected(verified.error());
        } else {
            emit(Json{{"event", "Finished"}});
            if (then_install) {
                outcome = install_executable(*bytes, config->install_path);
                if (!outcome) outcome = tl::unexpected("update install failed: " + outcome.error());
            } else {
                // Only a plain download keeps the bytes; a later `install` needs them.
                pending->verified = std::move(*bytes);
            }
        }
        // Cleared after `verified` is written and before the reply is posted: the next operation
        // sees the bytes, and a page that reacts to the reply is not refused.
        pending->busy = false;
        post([respond, outcome = std::move(outcome)] {
            if (outcome) respond(Json(nullptr));
            else respond(tl::unexpected(outcome.error()));
        });
    });
}

void Updater::install(const Args& args, Responder respond) {
    auto pending = resources_.find<Pending>(args);
    if (!pending) {
        respond(tl::unexpected(pending.error()));
        return;
    }
    // `verified` is written by a download worker: read it only while holding the handle's busy flag.
    if ((*pending)->busy.exchange(true)) {
        respond(tl::unexpected(std::string("the update is already being downloaded or installed")));
        return;
    }
    if (!(*pending)->verified) {
        (*pending)->busy = false;
        respond(tl::unexpected(std::string("the update has not been downloaded")));
        return;
    }
    auto config = config_;
    // The stop flag is ignored here: an installation that has begun runs to its end.
    start_worker([this, config, pending = *pending, respond = std::move(respond)](const std::atomic<bool>&) {
        // The bytes stay in the offer, so a failed install can be tried again without downloading.
        auto outcome = install_executable(*pending->verified, config->install_path);
        pending->busy = false;
        post([respond, outcome = std::move(outcome)] {
            if (outcome) respond(Json(nullptr));
            else respond(tl::unexpected("update install failed: " + outcome.error()));
        });
    });
}

}  // namespace quelto::gtk
