// quelto-embed-assets: turns a static front-end export into an embedded asset table.
//   quelto-embed-assets <export dir> <output dir> <symbol name>
// Writes <output dir>/assets.bin (every file Brotli-compressed, back to back) and assets_table.cpp:
// the sorted keys with offsets, the script hash sources of the content policy, and a top-level asm
// block that pulls the blob in with .incbin, so the compiler never parses the bytes and a
// multi-megabyte export builds as fast as a small one. CMake runs it only when a file of the export
// changes.
#include <brotli/encode.h>
#include <openssl/sha.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    if (!in && !in.eof()) throw std::runtime_error("cannot read " + path.string());
    return out.str();
}

void write_file(const fs::path& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

std::string base64(const unsigned char* data, std::size_t size) {
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t i = 0; i < size; i += 3) {
        std::uint32_t chunk = static_cast<std::uint32_t>(data[i]) << 16;
        if (i + 1 < size) chunk |= static_cast<std::uint32_t>(data[i + 1]) << 8;
        if (i + 2 < size) chunk |= data[i + 2];
        out += kAlphabet[(chunk >> 18) & 63];
        out += kAlphabet[(chunk >> 12) & 63];
        out += i + 1 < size ? kAlphabet[(chunk >> 6) & 63] : '=';
        out += i + 2 < size ? kAlphabet[chunk & 63] : '=';
    }
    return out;
}

// "'sha256-<Base64 of the SHA-256 of text>'", the form of a hash source of the content policy.
std::string hash_source(std::string_view text) {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest);
    return "'sha256-" + base64(digest, sizeof digest) + "'";
}

std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// Whether the attribute text of an opening tag names a "src" attribute.
bool has_src_attribute(std::string_view attrs) {
    std::size_t i = 0;
    while (i < attrs.size()) {
        while (i < attrs.size() && (is_space(attrs[i]) || attrs[i] == '/')) ++i;
        std::size_t name_start = i;
        while (i < attrs.size() && !is_space(attrs[i]) && attrs[i] != '=' && attrs[i] != '/') ++i;
        std::string name = lower(attrs.substr(name_start, i - name_start));
        while (i < attrs.size() && is_space(attrs[i])) ++i;
        if (i < attrs.size() && attrs[i] == '=') {
            ++i;
            while (i < attrs.size() && is_space(attrs[i])) ++i;
            if (i < attrs.size() && (attrs[i] == '"' || attrs[i] == '\'')) {
                char quote = attrs[i++];
                while (i < attrs.size() && attrs[i] != quote) ++i;
                ++i;
            } else {
                while (i < attrs.size() && !is_space(attrs[i])) ++i;
            }
        }
        if (name == "src") return true;
        if (name.empty() && i == name_start) ++i;
    }
    return false;
}

// The exact text of every inline script (no src attribute) of an HTML page, in document order.
std::vector<std::string_view> inline_scripts(std::string_view html) {
    std::vector<std::string_view> out;
    const std::string lowered = lower(html);
    std::size_t at = 0;
    while ((at = lowered.find("<script", at)) != std::string::npos) {
        std::size_t after_name = at + 7;
        if (after_name < lowered.size() && !is_space(lowered[after_name]) && lowered[after_name] != '>' &&
            lowered[after_name] != '/') {
            at = after_name;
            continue;
        }
        // End of the opening tag, skipping quoted attribute values.
        std::size_t i = after_name;
        char quote = 0;
        for (; i < html.size(); ++i) {
            if (quote) {
                if (html[i] == quote) quote = 0;
            } else if (html[i] == '"' || html[i] == '\'') {
                quote = html[i];
            } else if (html[i] == '>') {
                break;
            }
        }
        if (i >= html.size()) break;
        std::string_view attrs = html.substr(after_name, i - after_name);
        std::size_t body_start = i + 1;
        std::size_t close = lowered.find("</script", body_start);
        if (close == std::string::npos) break;
        if (!has_src_attribute(attrs)) out.push_back(html.substr(body_start, close - body_start));
        at = close + 8;
    }
    return out;
}

std::string compress(const std::string& data) {
    std::string out(BrotliEncoderMaxCompressedSize(data.size()) + 16, '\0');
    std::size_t size = out.size();
    if (!BrotliEncoderCompress(9, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, data.size(),
                               reinterpret_cast<const std::uint8_t*>(data.data()), &size,
                               reinterpret_cast<std::uint8_t*>(out.data()))) {
        throw std::runtime_error("brotli compression failed");
    }
    out.resize(size);
    return out;
}

// A C++ string literal holding exactly these bytes (octal escapes cannot swallow following digits).
std::string literal(std::string_view bytes) {
    std::string out = "\"";
    for (unsigned char c : bytes) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '/' || c == '.' || c == '_' || c == '-' ||
            (c >= '0' && c <= '9') || c == ' ' || c == '\'' || c == '+' || c == '=') {
            out += static_cast<char>(c);
        } else {
            char buf[5];
            std::snprintf(buf, sizeof buf, "\\%03o", c);
            out += buf;
        }
    }
    return out + "\"";
}

std::string join(const std::vector<std::string>& items) {
    std::string out;
    for (const auto& item : items) {
        if (!out.empty()) out += ' ';
        out += item;
    }
    return out;
}

// A top-level asm block that places the blob in read-only data between two symbols.
std::string incbin(const fs::path& blob_path, const std::string& symbol) {
    const std::string escaped = blob_path.generic_string();
    if (escaped.find_first_of("\"\\\n") != std::string::npos) {
        throw std::runtime_error("the build directory's path must not contain quotes, backslashes or line ends");
    }
    std::ostringstream out;
    // The table may be compiled for Windows (PE/COFF), whose assembler has no ".previous" and other section flags.
    out << "#ifdef _WIN32\n"
        << "#define QUELTO_BLOB_SECTION \".section .rdata$" << symbol << ",\\\"dr\\\"\\n\"\n"
        << "#define QUELTO_BLOB_END \".text\\n\"\n"
        << "#else\n"
        << "#define QUELTO_BLOB_SECTION \".section .rodata." << symbol << ",\\\"a\\\"\\n\"\n"
        << "#define QUELTO_BLOB_END \".previous\\n\"\n"
        << "#endif\n"
        << "asm(QUELTO_BLOB_SECTION\n"
        << "    \".balign 16\\n\"\n"
        << "    \".globl " << symbol << "\\n\"\n"
        << "    \"" << symbol << ":\\n\"\n"
        << "    \".incbin \\\"" << escaped << "\\\"\\n\"\n"
        << "    \".globl " << symbol << "_end\\n\"\n"
        << "    \"" << symbol << "_end:\\n\"\n"
        << "    \".byte 0\\n\"\n"
        << "    QUELTO_BLOB_END);\n\n";
    return out.str();
}

}  // namespace

int main(int argc, char** argv) try {
    if (argc != 4) {
        std::cerr << "usage: quelto-embed-assets <export dir> <output dir> <symbol name>\n";
        return 2;
    }
    const fs::path input = argv[1];
    const fs::path output = argv[2];
    const std::string symbol = argv[3];
    if (!fs::is_directory(input)) throw std::runtime_error("not a directory: " + input.string());
    fs::create_directories(output);

    struct File {
        std::string key;
        fs::path path;
    };
    std::vector<File> files;
    for (auto it = fs::recursive_directory_iterator(input); it != fs::recursive_directory_iterator(); ++it) {
        if (!it->is_regular_file()) continue;
        files.push_back({"/" + fs::relative(it->path(), input).generic_string(), it->path()});
    }
    std::sort(files.begin(), files.end(), [](const File& a, const File& b) { return a.key < b.key; });

    std::string blob;
    std::ostringstream table;
    std::vector<std::string> every_page;
    table << "// Generated by quelto-embed-assets from " << input.generic_string() << ". Do not edit.\n"
          << "#include \"quelto/assets.h\"\n\n"
          << incbin(fs::absolute(output / "assets.bin"), symbol)
          << "extern \"C\" const unsigned char " << symbol << "[];\n"
          << "extern \"C\" const unsigned char " << symbol << "_end[];\n\n"
          << "namespace {\n\nconst quelto::AssetEntry kEntries[] = {\n";
    for (const File& file : files) {
        const std::string data = read_file(file.path);
        const std::string packed = compress(data);
        const std::string ext = lower(file.path.extension().string());
        std::vector<std::string> page;
        if (ext == ".js") every_page.push_back(hash_source(data));
        if (ext == ".html" || ext == ".htm") {
            for (std::string_view script : inline_scripts(data)) page.push_back(hash_source(script));
        }
        table << "    {" << literal(file.key) << ", " << blob.size() << "u, " << packed.size() << "u, " << data.size()
              << "u, " << literal(join(page)) << "},\n";
        blob += packed;
    }
    if (files.empty()) table << "    {\"\", 0u, 0u, 0u, \"\"},\n";
    table << "};\n\n}  // namespace\n\n"
          << "namespace quelto {\n\nconst EmbeddedAssets& embedded_assets() {\n"
          << "    static const EmbeddedAssets assets{" << symbol << ", static_cast<std::size_t>(" << symbol << "_end - "
          << symbol << "), std::span<const AssetEntry>(kEntries, " << files.size() << "u), "
          << literal(join(every_page)) << "};\n    return assets;\n}\n\n}  // namespace quelto\n";

    write_file(output / "assets.bin", blob);
    write_file(output / "assets_table.cpp", table.str());
    std::cout << "embedded " << files.size() << " files (" << blob.size() << " bytes compressed) from " << input
              << "\n";
    return 0;
} catch (const std::exception& e) {
    std::cerr << "quelto-embed-assets: " << e.what() << "\n";
    return 1;
}
