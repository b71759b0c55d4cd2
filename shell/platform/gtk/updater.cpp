#include "quelto/gtk/updater.h"

#include <curl/curl.h>

#include <atomic>
#include <optional>
#include <thread>

#include "quelto/gtk/main_thread.h"

namespace quelto::gtk {

namespace {

constexpr std::size_t kMaxDescriptionBytes = 1 << 20;
constexpr std::size_t kMaxArtifactBytes = std::size_t{512} << 20;

struct Transfer {
    std::string body;
    std::size_t limit = 0;
    bool too_large = false;
    CURL* curl = nullptr;
    bool started = false;
    std::function<void(std::optional<std::uint64_t>)> on_start;
    std::function<void(std::size_t)> on_chunk;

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
    if (transfer->body.size() + n > transfer->limit) {
        transfer->too_large = true;
        return 0;  // aborts the transfer
    }
    transfer->start();
    transfer->body.append(data, n);
    if (transfer->on_chunk) transfer->on_chunk(n);
    return n;
}

// One GET; the body, or the reason it failed. Redirects are followed but must stay on allowed URLs.
tl::expected<std::string, std::string> fetch(const std::string& url, std::size_t limit,
                                             std::function<void(std::optional<std::uint64_t>)> on_start = {},
                                             std::function<void(std::size_t)> on_chunk = {}) {
    if (!is_allowed_update_url(url)) return tl::unexpected("the URL must use https: " + url);
    CURL* curl = curl_easy_init();
    if (curl == nullptr) return tl::unexpected(std::string("cannot start an HTTP transfer"));
    Transfer transfer;
    transfer.limit = limit;
    transfer.curl = curl;
    transfer.on_start = std::move(on_start);
    transfer.on_chunk = std::move(on_chunk);
    std::string user_agent = "quelto-voska-updater";
    curl_slist* headers = curl_slist_append(nullptr, "Cache-Control: no-store");
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, user_agent.c_str());
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 30L);
    // A stalled transfer (under 1 byte/s for 60 s) is given up.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, 60L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, on_write);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    CURLcode code = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    char* effective = nullptr;
    curl_easy_getinfo(curl, CURLINFO_EFFECTIVE_URL, &effective);
    std::string final_url = effective != nullptr ? effective : url;
    if (code == CURLE_OK) transfer.start();
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);

    if (transfer.too_large) return tl::unexpected("the response is larger than " + std::to_string(limit) + " bytes");
    if (code != CURLE_OK) return tl::unexpected(std::string(curl_easy_strerror(code)));
    if (!is_allowed_update_url(final_url)) return tl::unexpected("redirected to a URL that is not https: " + final_url);
    if (status < 200 || status > 299) return tl::unexpected("HTTP status " + std::to_string(status));
    return std::move(transfer.body);
}

}  // namespace

struct Updater::Pending {
    UpdateOffer offer;
    std::atomic<bool> busy{false};
    std::optional<std::string> verified;  // the artifact, once downloaded and verified
};

void init_http_transport() { curl_global_init(CURL_GLOBAL_DEFAULT); }

Updater::Updater(UpdaterConfig config, EventHub& events, ResourceTable& resources)
    : config_(std::make_shared<const UpdaterConfig>(std::move(config))), events_(events), resources_(resources) {}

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
    if (config_->public_key.empty()) {
        respond(tl::unexpected(std::string("updater pubkey yapılandırılmamış")));
        return;
    }
    auto config = config_;
    std::thread([this, config, respond = std::move(respond)] {
        tl::expected<std::optional<UpdateOffer>, std::string> decision =
            fetch(config->endpoint, kMaxDescriptionBytes)
                .and_then([&](const std::string& text) {
                    return decide_update(text, config->current_version, config->target, config->gate);
                });
        run_on_main([this, respond, decision = std::move(decision)]() mutable {
            if (!decision) {
                respond(tl::unexpected("update check failed: " + decision.error()));
                return;
            }
            if (!decision->has_value()) {
                respond(Json(nullptr));
                return;
            }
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
    }).detach();
}

void Updater::download(const Args& args, bool then_install, Responder respond) {
    auto pending = resources_.find<Pending>(args);
    if (!pending) {
        respond(tl::unexpected(pending.error()));
        return;
    }
    std::optional<std::string> event;
    if (auto on_event = args.member("onEvent"); on_event && !(*on_event)->is_null()) {
        auto name = args.string("onEvent");
        if (!name) {
            respond(tl::unexpected(name.error()));
            return;
        }
        event = *name;
    }
    if ((*pending)->busy.exchange(true)) {
        respond(tl::unexpected(std::string("the update is already being downloaded or installed")));
        return;
    }
    auto config = config_;
    auto emit = [this, event](Json payload) {
        if (!event) return;
        run_on_main([this, event, payload = std::move(payload)] { events_.emit(*event, payload); });
    };
    std::thread([config, pending = *pending, then_install, emit, respond = std::move(respond)] {
        auto bytes = fetch(
            pending->offer.artifact.url, kMaxArtifactBytes,
            [&](std::optional<std::uint64_t> length) {
                Json data = Json::object();
                if (length) data["contentLength"] = *length;
                emit(Json{{"event", "Started"}, {"data", data}});
            },
            [&](std::size_t chunk) { emit(Json{{"event", "Progress"}, {"data", {{"chunkLength", chunk}}}}); });

        tl::expected<void, std::string> outcome;
        if (!bytes) {
            outcome = tl::unexpected("update download failed: " + bytes.error());
        } else if (auto verified = config->verify(*bytes, pending->offer.artifact.signature, config->public_key);
                   !verified) {
            // Nothing has been written yet: a refused artifact never reaches the disk.
            outcome = tl::unexpected(verified.error());
        } else {
            emit(Json{{"event", "Finished"}});
            if (then_install) {
                outcome = install_executable(*bytes, config->install_path);
                if (!outcome) outcome = tl::unexpected("update install failed: " + outcome.error());
            } else {
                pending->verified = std::move(*bytes);
            }
        }
        pending->busy = false;
        run_on_main([respond, outcome = std::move(outcome)] {
            if (outcome) respond(Json(nullptr));
            else respond(tl::unexpected(outcome.error()));
        });
    }).detach();
}

void Updater::install(const Args& args, Responder respond) {
    auto pending = resources_.find<Pending>(args);
    if (!pending) {
        respond(tl::unexpected(pending.error()));
        return;
    }
    if (!(*pending)->verified) {
        respond(tl::unexpected(std::string("the update has not been downloaded")));
        return;
    }
    if ((*pending)->busy.exchange(true)) {
        respond(tl::unexpected(std::string("the update is already being downloaded or installed")));
        return;
    }
    auto config = config_;
    std::thread([config, pending = *pending, respond = std::move(respond)] {
        auto outcome = install_executable(*pending->verified, config->install_path);
        pending->busy = false;
        run_on_main([respond, outcome = std::move(outcome)] {
            if (outcome) respond(Json(nullptr));
            else respond(tl::unexpected("update install failed: " + outcome.error()));
        });
    }).detach();
}

}  // namespace quelto::gtk
