/*
 * Reads the signed release-control record and answers from it whether a UI patch may run and
 * whether an offered version may be installed. The `release_control_apply` command verifies the
 * record, parses it and stores it in `shell.control->data` under the write lock, together with
 * this installation's rollout bucket. The two gates read that state under the read lock. Until a
 * record is applied, patches are allowed and any higher version is accepted.
 */
#include "quelto/release_control.h"

#include <chrono>
#include <limits>
#include <system_error>

#ifdef _WIN32
#include <process.h>
#define QUELTO_GETPID _getpid
#else
#include <unistd.h>
#define QUELTO_GETPID getpid
#endif

#include "quelto/build_config.h"
#include "quelto/crypto.h"
#include "quelto/file_io.h"
#include "quelto/json.h"
#include "quelto/manifest.h"
#include "quelto/minisign.h"
#include "quelto/semver.h"
#include "quelto/shell.h"

namespace quelto {

namespace fs = std::filesystem;

namespace {

using Reason = tl::unexpected<std::string>;

// Returns the bare error type, which converts to the result of whichever reader calls it.
Reason wrong_type(std::string_view field, const Json& value, std::string_view expected) {
    return Reason("invalid type for `" + std::string(field) + "`: " + describe_json_value(value) + ", expected " +
                  std::string(expected));
}

tl::expected<std::uint64_t, std::string> read_unsigned(std::string_view field, const Json& value, std::uint64_t max,
                                                       std::string_view type_name) {
    // The limit is checked in 64 bits, before callers narrow the number. With a maximum of 255,
    // the integers 256 and -1 are an invalid value, while "50" or 1.5 is an invalid type.
    if (value.is_number_unsigned() && value.get<std::uint64_t>() <= max) return value.get<std::uint64_t>();
    if (value.is_number_integer()) {
        return Reason("invalid value for `" + std::string(field) + "`: integer `" + dump_json(value) + "`, expected " +
                      std::string(type_name));
    }
    return wrong_type(field, value, type_name);
}

// One element of the wrong type fails the whole list, so a damaged block list is reported and not
// quietly shortened.
tl::expected<std::vector<std::string>, std::string> read_strings(std::string_view field, const Json& value) {
    if (!value.is_array()) return wrong_type(field, value, "a sequence");
    std::vector<std::string> out;
    for (const auto& item : value) {
        if (!item.is_string()) return wrong_type(field, item, "a string");
        out.push_back(item.get<std::string>());
    }
    return out;
}

tl::expected<std::optional<std::string>, std::string> read_optional_string(const Json& o, std::string_view field) {
    // A missing field and an explicit null both mean "not set"; only another type is an error.
    auto it = o.find(field);
    if (it == o.end() || it->is_null()) return std::nullopt;
    if (!it->is_string()) return wrong_type(field, *it, "a string");
    return it->get<std::string>();
}

bool listed(const std::vector<std::string>& list, std::string_view value) {
    for (const auto& item : list) {
        // Spaces around a list entry are forgiven, but `value` is taken as given and letter case
        // counts.
        if (trim_ascii(item) == value) return true;
    }
    return false;
}

std::uint8_t bucket_of(std::string_view id) {
    Sha256Digest digest = sha256(id);
    // Reads the first four digest bytes as a big-endian number, so an id lands in the same bucket
    // on every platform. A digest starting 00 00 01 2d gives 301 and bucket 1. Each byte is
    // widened before the shift, as a high byte shifted by 24 would overflow an int.
    std::uint32_t n = (std::uint32_t{digest[0]} << 24) | (std::uint32_t{digest[1]} << 16) |
                      (std::uint32_t{digest[2]} << 8) | std::uint32_t{digest[3]};
    return static_cast<std::uint8_t>(n % 100);
}

}  // namespace

// Only `schema` is required. Other absent fields keep the defaults of `ReleaseControl`, and
// unknown fields are ignored.
tl::expected<ReleaseControl, std::string> parse_release_control(std::string_view text) {
    auto json = parse_json(text);
    if (!json) return Reason(json.error());
    if (!json->is_object()) return wrong_type("control", *json, "struct ReleaseControl");
    const Json& o = *json;
    ReleaseControl rc;

    // Read here but not judged; the apply command decides which schema it supports.
    auto schema = o.find("schema");
    if (schema == o.end()) return Reason(std::string("missing field `schema`"));
    auto schema_value = read_unsigned("schema", *schema, std::numeric_limits<std::uint32_t>::max(), "u32");
    if (!schema_value) return Reason(schema_value.error());
    rc.schema = static_cast<std::uint32_t>(*schema_value);

    auto generated = read_optional_string(o, "generatedAt");
    if (!generated) return Reason(generated.error());
    rc.generatedAt = std::move(*generated);
    auto min_version = read_optional_string(o, "minVersion");
    if (!min_version) return Reason(min_version.error());
    rc.minVersion = std::move(*min_version);

    if (auto it = o.find("blockedVersions"); it != o.end()) {
        auto list = read_strings("blockedVersions", *it);
        if (!list) return Reason(list.error());
        rc.blockedVersions = std::move(*list);
    }
    if (auto it = o.find("rolloutPercent"); it != o.end()) {
        // Values from 101 to 255 parse and are capped at 100 in `update_gate`.
        auto percent = read_unsigned("rolloutPercent", *it, 255, "u8");
        if (!percent) return Reason(percent.error());
        rc.rolloutPercent = static_cast<std::uint8_t>(*percent);
    }
    if (auto it = o.find("uiPatch"); it != o.end()) {
        // Null is refused here, unlike for `generatedAt` and `minVersion`.
        if (!it->is_object()) return wrong_type("uiPatch", *it, "struct UiPatchControl");
        if (auto e = it->find("enabled"); e != it->end()) {
            if (!e->is_boolean()) return wrong_type("uiPatch.enabled", *e, "a boolean");
            rc.uiPatch.enabled = e->get<bool>();
        }
        if (auto h = it->find("blockedHashes"); h != it->end()) {
            auto list = read_strings("uiPatch.blockedHashes", *h);
            if (!list) return Reason(list.error());
            rc.uiPatch.blockedHashes = std::move(*list);
        }
    }
    return rc;
}

// Derives the bucket, 0 to 99, from an id kept in the data directory, so an installation keeps its
// place in a rollout across starts.
std::uint8_t compute_install_bucket(const Shell& shell) {
    std::optional<fs::path> dir = shell.data_dir ? shell.data_dir() : std::nullopt;
    // Without a data directory no id can be kept; such installations all share one fixed bucket.
    if (!dir) return bucket_of("unknown");
    std::error_code ec;
    fs::create_directories(*dir, ec);
    const fs::path file = *dir / "install-id";
    if (auto text = read_regular_file(file, 64 * 1024); text && is_valid_utf8(*text)) {
        std::string_view id = trim_ascii(*text);
        // Only the length is checked. An id of any other length is replaced by a new one below.
        if (id.size() == 32) return bucket_of(id);
    }
    const auto nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count();
    const std::string seed =
        std::to_string(nanos) + ":" + std::to_string(QUELTO_GETPID()) + ":" + dir->string();
    // The cut to 32 characters must agree with the length test above, or the stored id would be
    // rejected and replaced at every start.
    const std::string id = sha256_hex(seed).substr(0, 32);
    (void)write_file_atomic(file, id);  // on failure the id is new at every start
    return bucket_of(id);
}

void install_bucket_startup(Shell& shell) {
    // Computed before the lock is taken, so no file access happens while readers wait.
    const std::uint8_t bucket = compute_install_bucket(shell);
    auto guard = shell.control->data.write();
    if (guard) guard->installBucket = bucket;
}

bool release_control_allows_patch(ControlState& state, std::string_view frontend_hash) {
    auto guard = state.data.read();
    if (!guard) return false;  // a poisoned lock gives the negative answer
    // No record applied yet: nothing has withdrawn the patch.
    if (!guard->control) return true;
    const UiPatchControl& ui = guard->control->uiPatch;
    if (!ui.enabled) return false;
    return !listed(ui.blockedHashes, frontend_hash);
}

bool update_gate(ControlState& state, const SemVer& current, const SemVer& offered) {
    auto guard = state.data.read();
    if (!guard) return false;
    // Positive when the offered version is higher than the running one.
    const auto order = compare_versions(offered, current);
    if (!guard->control) return order > 0;
    const ReleaseControl& rc = *guard->control;

    // A blocked running version is moved to any other release, higher or lower.
    if (listed(rc.blockedVersions, current.text())) return order != 0;

    if (rc.minVersion) {
        // Below the minimum, the rollout is skipped. With a minimum of 1.4.0 and 1.3.0 running,
        // 1.5.0 is accepted in every bucket, while 1.3.5 does not reach the minimum and falls
        // through to the rollout. A minimum that does not parse is ignored.
        if (auto minimum = parse_semver(trim_ascii(*rc.minVersion))) {
            if (compare_versions(current, *minimum) < 0 && compare_versions(offered, *minimum) >= 0) return true;
        }
    }
    // Buckets start at 0, so the comparison is strict: 25 percent admits buckets 0 to 24, 0 admits
    // none and 100 admits all.
    return order > 0 && guard->installBucket < std::min<unsigned>(rc.rolloutPercent, 100);
}

// Keeps "cannot be compared" apart from "not allowed": a version that does not parse is an error,
// not false.
tl::expected<bool, std::string> update_gate_text(ControlState& state, std::string_view current,
                                                 std::string_view offered) {
    auto v = parse_semver(current);
    if (!v) return Reason(v.error());
    auto r = parse_semver(offered);
    if (!r) return Reason(r.error());
    return update_gate(state, *v, *r);
}

void register_release_control_commands(Dispatcher& dispatcher, Shell& shell) {
    // The handler holds `shell` by reference, so the shell must outlive the dispatcher.
    dispatcher.add("release_control_apply", [&shell](const Args& args) -> CommandResult {
        auto control = args.string("control");
        if (!control) return Reason(control.error());
        auto signature = args.string("signature");
        if (!signature) return Reason(signature.error());

        if (trim_ascii(shell.updater_public_key).empty()) return Reason(kNoPublicKeyMessage);
        // The signature covers the exact text, so it is checked before that same string is parsed;
        // nothing in the record is used until it matches.
        if (auto verified = verify_signed_text(*control, *signature, shell.updater_public_key); !verified) {
            return Reason(verified.error());
        }
        auto record = parse_release_control(*control);
        if (!record) return Reason("kontrol dosyası ayrıştırılamadı: " + record.error());
        if (record->schema != 1) return Reason("kontrol şeması desteklenmiyor: " + std::to_string(record->schema));
        const std::uint8_t bucket = compute_install_bucket(shell);
        const bool blocked = listed(record->blockedVersions, build::kVersion);
        // Built while `record` is still whole, because it is moved into the shared state below.
        Json result = {{"applied", true},
                       {"rolloutPercent", record->rolloutPercent},
                       {"installBucket", bucket},
                       {"uiPatchEnabled", record->uiPatch.enabled},
                       {"blocked", blocked}};
        auto guard = shell.control->data.write();
        if (!guard) return Reason(std::string("kontrol durumu kullanılamıyor"));
        // Bucket and record change under one write lock, so a gate never pairs a new record with
        // an old bucket. Any failure above leaves the previous record in force.
        guard->installBucket = bucket;
        guard->control = std::move(*record);
        return result;
    });
}

}  // namespace quelto
