// The seven commands through which the front end drives its own patches.
#include <optional>
#include <system_error>

#include "quelto/build_config.h"
#include "quelto/crypto.h"
#include "quelto/file_io.h"
#include "quelto/manifest.h"
#include "quelto/patch_store.h"
#include "quelto/shell.h"

namespace quelto {

namespace fs = std::filesystem;

namespace {

using Reason = tl::unexpected<std::string>;

// Decoded bytes per step of an upload: large enough for fast block calls, small enough to stay in the cache.
constexpr std::size_t kUploadPieceBytes = 3 << 18;

// The first `count` Unicode scalar values of a UTF-8 text.
std::string first_chars(const std::string& text, std::size_t count) {
    std::size_t at = 0;
    for (std::size_t n = 0; n < count && at < text.size(); ++n) {
        ++at;
        while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) ++at;
    }
    return text.substr(0, at);
}

// The string argument without copying it (an upload can be tens of megabytes).
tl::expected<const std::string*, std::string> string_ref(const Args& args, std::string_view key) {
    auto value = args.member(key);
    if (!value) return Reason(value.error());
    if (!(*value)->is_string()) {
        return Reason(args.invalid(key, "invalid type: " + describe_json_value(**value) + ", expected a string"));
    }
    return &(*value)->get_ref<const std::string&>();
}

tl::expected<void, std::string> make_objects_dir(const fs::path& root) {
    std::error_code ec;
    fs::create_directories(root / "objects", ec);
    if (ec) return Reason("dizin açılamadı: " + ec.message());
    return {};
}

CommandResult status(Shell& shell) {
    Json active = nullptr;
    if (auto g = shell.ui_patch.active.read(); g && g->has_value()) active = (*g)->frontendHash;
    Json pending = nullptr;
    Json blocked = Json::array();
    if (auto root = patch_root(shell)) {
        if (auto marker = read_pending(*root)) pending = marker->hash;
        for (const auto& h : read_blocked(*root)) blocked.push_back(h);  // a set: already ascending
    }
    return Json{{"nativeVersion", build::kVersion},
                {"activeHash", active},
                {"pendingHash", pending},
                {"blocked", blocked},
                {"enabled", !trim_ascii(shell.updater_public_key).empty()}};
}

CommandResult prepare(Shell& shell, const std::string& manifest_text, const std::string& signature) {
    auto manifest = validate_manifest(shell, manifest_text, signature);
    if (!manifest) {
        append_error_log(shell, "prepare", manifest.error());
        return Reason(manifest.error());
    }
    auto root = patch_root(shell);
    if (!root) return Reason(root.error());
    if (auto made = make_objects_dir(*root); !made) return Reason(made.error());

    std::set<std::string> digests;
    for (const auto& [path, entry] : manifest->files) digests.insert(entry.sha256);
    Json missing = Json::array();
    std::uint64_t reused = 0;
    for (const std::string& digest : digests) {
        if (read_verified_object(*root, digest)) {
            ++reused;
        } else {
            // Damaged or absent: delete whatever is there so the upload starts clean.
            if (is_hex_digest(digest)) remove_file(*root / "objects" / digest);
            missing.push_back(digest);
        }
    }
    return Json{{"frontendHash", manifest->frontendHash},
                {"objectsBaseUrl", manifest->objectsBaseUrl},
                {"missing", missing},
                {"reused", reused}};
}

// The object is decoded, hashed and written piece by piece: an upload never holds its decoded bytes in one piece
// next to its text, and the bytes are touched once while still in the cache.
CommandResult put_object(Shell& shell, const std::string& sha256, const std::string& data) {
    if (!is_hex_digest(sha256)) return Reason(std::string("geçersiz sha256"));
    auto size = base64_check(data, kMaxObjectBytes);
    if (!size) {
        if (size.error().kind == Base64Failure::too_large) return Reason(std::string("parça çok büyük"));
        return Reason("base64 çözülemedi: " + size.error().message);
    }
    auto root = patch_root(shell);
    if (!root) return Reason(root.error());
    if (auto made = make_objects_dir(*root); !made) return Reason(made.error());
    const fs::path target = *root / "objects" / sha256;
    // A part name of this upload's own: another instance uploading the same object writes its own part,
    // and the last rename wins with identical bytes.
    const fs::path part = unique_temporary_name(target, ".part");
    auto writer = SyncedFileWriter::open(part, true);
    if (!writer) return Reason("geçici dosya açılamadı: " + writer.error().message);
    Sha256 digest;
    std::optional<WriteError> failed;
    base64_decode_pieces(data, kUploadPieceBytes, [&](std::string_view piece) {
        digest.update(piece);
        if (auto written = writer->write(piece); !written) failed = written.error();
        return !failed;
    });
    if (!failed) {
        if (auto finished = writer->finish(); !finished) failed = finished.error();
    }
    if (failed) {
        remove_file(part);
        return Reason("geçici dosya yazılamadı: " + failed->message);
    }
    if (to_hex(digest.finish()) != sha256) {
        remove_file(part);
        const std::string message = "sha256 uyuşmadı: " + sha256;
        append_error_log(shell, "put_object", message);
        return Reason(message);
    }
    if (auto renamed = rename_file(part, target); !renamed) {
        remove_file(part);
        return Reason("nesne taşınamadı: " + renamed.error());
    }
    return Json(true);
}

CommandResult activate(Shell& shell, const std::string& manifest_text, const std::string& signature) {
    auto manifest = validate_manifest(shell, manifest_text, signature);
    if (!manifest) {
        append_error_log(shell, "activate", manifest.error());
        return Reason(manifest.error());
    }
    auto root = patch_root(shell);
    if (!root) return Reason(root.error());
    // Every object is checked before anything is written.
    for (const auto& [path, entry] : manifest->files) {
        if (!read_verified_object(*root, entry.sha256)) return Reason("parça eksik ya da bozuk: " + path);
    }
    if (auto w = write_file_atomic(*root / "pending", manifest->frontendHash + ":0"); !w) {
        return Reason("pending yazılamadı: " + w.error());
    }
    shell.patch_trial.reset();  // a trial this run held is over; the next start tries the new patch
    if (auto w = write_file_atomic(*root / "active.json", manifest_text); !w) {
        return Reason("manifest yazılamadı: " + w.error());
    }
    if (auto w = write_file_atomic(*root / "active.sig", trim_ascii(signature)); !w) {
        return Reason("imza yazılamadı: " + w.error());
    }
    const std::string hash = manifest->frontendHash;
    {
        auto guard = shell.ui_patch.active.write();
        // A poisoned state cannot take the patch: say so rather than report an activation that is not served.
        if (!guard) return Reason(std::string("UiPatchState kullanılamıyor"));
        *guard = std::move(*manifest);
    }
    return Json{{"applied", true}, {"frontendHash", hash}};
}

}  // namespace

void register_ui_patch_commands(Dispatcher& dispatcher, Shell& shell) {
    dispatcher.add("ui_patch_status", [&shell](const Args&) { return status(shell); });

    dispatcher.add("ui_patch_log", [&shell](const Args& args) -> CommandResult {
        auto context = args.string("context");
        if (!context) return Reason(context.error());
        auto message = args.string("message");
        if (!message) return Reason(message.error());
        append_error_log(shell, first_chars(*context, 40), first_chars(*message, 500));
        return Json(nullptr);
    });

    dispatcher.add("ui_patch_prepare", [&shell](const Args& args) -> CommandResult {
        auto manifest = string_ref(args, "manifest");
        if (!manifest) return Reason(manifest.error());
        auto signature = string_ref(args, "signature");
        if (!signature) return Reason(signature.error());
        return prepare(shell, **manifest, **signature);
    });

    dispatcher.add("ui_patch_put_object", [&shell](const Args& args) -> CommandResult {
        auto sha = string_ref(args, "sha256");
        if (!sha) return Reason(sha.error());
        auto data = string_ref(args, "data");
        if (!data) return Reason(data.error());
        return put_object(shell, **sha, **data);
    });

    dispatcher.add("ui_patch_activate", [&shell](const Args& args) -> CommandResult {
        auto manifest = string_ref(args, "manifest");
        if (!manifest) return Reason(manifest.error());
        auto signature = string_ref(args, "signature");
        if (!signature) return Reason(signature.error());
        return activate(shell, **manifest, **signature);
    });

    dispatcher.add("ui_patch_confirm", [&shell](const Args&) -> CommandResult {
        auto root = patch_root(shell);
        if (!root) return Json(false);
        bool removed = remove_file(*root / "pending");
        shell.patch_trial.reset();  // the trial is over
        return Json(removed);
    });

    dispatcher.add("ui_patch_rollback", [&shell](const Args&) -> CommandResult {
        auto root = patch_root(shell);
        if (!root) return Json(false);
        clear_active(*root);
        shell.patch_trial.reset();
        auto guard = shell.ui_patch.active.write();
        if (!guard) return Json(false);
        guard->reset();
        return Json(true);
    });
}

}  // namespace quelto
