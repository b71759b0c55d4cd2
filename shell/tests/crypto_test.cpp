/*
 * Checks the SHA-256 helpers, the Base64 decoder, both in one go and in pieces, and
 * verify_signed_text, which builds on such decoding to check a minisign signature over a text. The
 * signature tests share two keys: they sign a text, damage one part at a time and read from the
 * start of the error message which step refused it. The order of those steps is therefore part of
 * what is tested.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "quelto/crypto.h"
#include "quelto/minisign.h"
#include "signing_support.h"

namespace quelto {
namespace {

using testing::TestKey;

// The digests of the empty text and of "abc" are the well-known SHA-256 examples. is_hex_digest
// wants exactly 64 hex digits but takes upper case too, although sha256_hex writes lower case.
TEST(Digest, IsLowerCaseHexOfSha256) {
    EXPECT_EQ(sha256_hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(sha256_hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_TRUE(is_hex_digest(std::string(64, 'A')));
    EXPECT_FALSE(is_hex_digest(std::string(63, 'a')));
    EXPECT_FALSE(is_hex_digest(std::string(63, 'a') + "g"));
}

TEST(Base64, DecodesOnlyCanonicalPaddedText) {
    EXPECT_EQ(base64_decode("aGVsbG8=").value(), "hello");
    EXPECT_EQ(base64_decode("").value(), "");
    // "aGVsbG9=" has the right length and alphabet, but its last digit leaves a bit set that no
    // byte uses: 8 stands for 111100 and 9 for 111101, and the two lowest bits must be zero.
    // "QQ==QUFB" has padding before the end. ASSERT in the loop matters, as error() may only be
    // read when there is no value.
    for (const char* bad : {"aGVsbG8", "aGVsbG9=", "aGVs bG8=", "aGVsbG8=\n", "aGVs*G8=", "QQ==QUFB", "aGVsbG8=="}) {
        auto r = base64_decode(bad);
        ASSERT_FALSE(r.has_value()) << bad;
        EXPECT_EQ(r.error().kind, Base64Failure::invalid) << bad;
    }
    // Too long is only reported for valid text, and never for text that is invalid further on.
    EXPECT_EQ(base64_decode("aGVsbG8=", 4).error().kind, Base64Failure::too_large);
    // The limit counts decoded bytes and is inclusive: "hello" has 5, so 5 passes and 4 does not.
    EXPECT_EQ(base64_decode("aGVsbG8=", 5).value(), "hello");
    std::string long_text = base64_encode(std::string(200000, 'x'));
    EXPECT_EQ(base64_decode(long_text, 1000).error().kind, Base64Failure::too_large);
    // This lies far past the point where 1000 bytes have been decoded, so the decoder has to go on
    // checking after the limit is exceeded, and invalid wins over too_large.
    long_text[150000] = '!';
    EXPECT_EQ(base64_decode(long_text, 1000).error().kind, Base64Failure::invalid);
    EXPECT_EQ(base64_decode(base64_encode(std::string(200000, 'y'))).value(), std::string(200000, 'y'));
}

// Piece boundaries fall inside groups, on the padded last group and past the end; the pieces join to the
// whole, and a digest fed piece by piece equals the one-shot digest.
TEST(Base64, DecodesInPiecesAcrossEveryBoundary) {
    std::string bytes;
    // 131 is odd, so any 256 bytes in a row hold each byte value once, and a lost or swapped piece
    // changes the result.
    for (int i = 0; i < 3000; ++i) bytes.push_back(static_cast<char>(i * 131 + 7));
    // The lengths cover all three remainders by 3, hence no, one and two padding characters, and
    // lie on both sides of the 768-byte piece.
    for (std::size_t length : {0u, 1u, 2u, 3u, 4u, 5u, 767u, 768u, 769u, 2999u, 3000u}) {
        const std::string text = base64_encode(bytes.substr(0, length));
        ASSERT_EQ(base64_check(text).value(), length);
        for (std::size_t piece : {1u, 2u, 3u, 4u, 768u, 1u << 22}) {
            std::string joined;
            Sha256 digest;
            ASSERT_TRUE(base64_decode_pieces(text, piece, [&](std::string_view part) {
                // A piece is rounded down to whole groups of 3 bytes, but never below one group: 4
                // gives 3, 768 stays 768, and 1 gives 3, not 0.
                EXPECT_LE(part.size(), std::max<std::size_t>(3, piece / 3 * 3));
                joined.append(part);
                digest.update(part);
                return true;
            }));
            EXPECT_EQ(joined, bytes.substr(0, length)) << length << " in pieces of " << piece;
            EXPECT_EQ(to_hex(digest.finish()), sha256_hex(joined));
        }
    }
    int calls = 0;
    // The sink accepts the first piece and refuses the second. The 3000 bytes would make 1000
    // pieces of 3, so a count of 2 shows that nothing is delivered after a refusal.
    EXPECT_FALSE(base64_decode_pieces(base64_encode(bytes), 3, [&](std::string_view) { return ++calls < 2; }));
    EXPECT_EQ(calls, 2) << "a refusing sink stops the decoding";
}

// The keys are made once for the whole suite and shared, so tests must only read them. verify
// folds the result into one string, "ok" or the error text, which lets a test compare the start of
// the message.
class SignedText : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        key = new TestKey();
        other = new TestKey();
    }
    static void TearDownTestSuite() {
        delete key;
        delete other;
    }
    static std::string verify(std::string_view data, std::string_view sig, std::string_view pub) {
        auto r = verify_signed_text(data, sig, pub);
        return r ? "ok" : r.error();
    }
    static inline TestKey* key = nullptr;
    static inline TestKey* other = nullptr;
};

TEST_F(SignedText, AcceptsPrehashedAndLegacySignaturesWithSurroundingWhiteSpace) {
    const std::string data = "{\"schema\":1}\n";
    EXPECT_EQ(verify(data, key->sign(data), key->public_key()), "ok");
    // The second argument asks for the legacy form, which signs the text itself and not its hash;
    // both forms must verify.
    EXPECT_EQ(verify(data, key->sign(data, true), key->public_key()), "ok");
    EXPECT_EQ(verify(data, "\r\n  " + key->sign(data) + "\n\n", "  " + key->public_key() + "\n"), "ok");
    // The data are taken byte for byte: one more line end is a different text.
    EXPECT_EQ(verify(data + "\n", key->sign(data), key->public_key()).rfind("imza doğrulanamadı: ", 0), 0u);
}

// Each row damages one part; the message names the failing step.
TEST_F(SignedText, EveryTamperingFailsWithItsOwnStep) {
    const std::string data = "manifest bytes";
    const std::string file = key->sign_file(data);
    const std::string legacy = key->sign_file(data, true);
    // A signature file has four lines, and the rows below index them from 0: untrusted comment,
    // signature, trusted comment, global signature.
    auto lines = [](const std::string& text) {
        std::vector<std::string> out;
        std::istringstream in(text);
        for (std::string l; std::getline(in, l);) out.push_back(l);
        return out;
    };
    auto join = [](const std::vector<std::string>& ls) {
        std::string out;
        for (const auto& l : ls) out += l + "\n";
        return out;
    };
    auto with_line = [&](const std::string& f, int index, const std::string& text) {
        auto ls = lines(f);
        ls[index] = text;
        return base64_encode(join(ls));
    };
    auto flip_in_line = [&](const std::string& f, int index, std::size_t byte) {
        auto ls = lines(f);
        std::string raw = base64_decode(ls[index]).value();
        raw[byte] ^= 0x01;
        ls[index] = base64_encode(raw);
        return base64_encode(join(ls));
    };
    const std::string pub = key->public_key();
    const std::string sig = base64_encode(file);
    // The row that uses this needs a signature text that ends in padding; with none to strip, it
    // would equal the valid one.
    std::string unpadded = sig;
    while (unpadded.back() == '=') unpadded.pop_back();
    std::string bad_key_file = key->public_file();
    // Lands in the key line near its end. '*' is no Base64 digit, but the outer encoding is made
    // afterwards, so the decoding step passes and parsing fails.
    bad_key_file[bad_key_file.size() - 5] = '*';

    // The prefixes follow the steps: Base64, UTF-8 and parsing for the key, the same three for the
    // signature, then verification. Each row leaves the steps before its own intact.
    struct Case {
        const char* name;
        std::string data, signature, key, prefix;
    } cases[] = {
        {"key not Base64", data, sig, pub.substr(1), "pubkey base64 çözülemedi: "},
        {"key not UTF-8", data, sig, base64_encode("\xff\xfe"), "pubkey utf8 değil: "},
        {"key file garbled", data, sig, base64_encode(bad_key_file), "pubkey ayrıştırılamadı: "},
        {"key file one line", data, sig, base64_encode(lines(key->public_file())[1]), "pubkey ayrıştırılamadı: "},
        {"signature padding removed", data, unpadded, pub, "imza base64 çözülemedi: "},
        {"signature not UTF-8", data, base64_encode("untrusted comment: \xc3\x28"), pub, "imza utf8 değil: "},
        {"signature three lines", data, base64_encode(join({lines(file)[0], lines(file)[1], lines(file)[2]})), pub,
         "imza ayrıştırılamadı: "},
        {"trusted comment label missing", data, with_line(file, 2, "comment: x"), pub, "imza ayrıştırılamadı: "},
        {"unknown algorithm", data, with_line(file, 1, base64_encode("Xx" + base64_decode(lines(file)[1])->substr(2))),
         pub, "imza ayrıştırılamadı: "},
        {"data byte changed", "manifest bytez", sig, pub, "imza doğrulanamadı: "},
        {"legacy data byte changed", "manifest bytez", base64_encode(legacy), pub, "imza doğrulanamadı: "},
        {"signature byte changed", data, flip_in_line(file, 1, 20), pub, "imza doğrulanamadı: "},
        {"key id changed", data, flip_in_line(file, 1, 3), pub, "imza doğrulanamadı: "},
        {"trusted comment changed", data, with_line(file, 2, "trusted comment: timestamp:2 file:test"), pub,
         "imza doğrulanamadı: "},
        {"global signature changed", data, flip_in_line(file, 3, 7), pub, "imza doğrulanamadı: "},
        {"another key", data, other->sign(data), pub, "imza doğrulanamadı: "},
    };
    for (const Case& c : cases) {
        const std::string got = verify(c.data, c.signature, c.key);
        EXPECT_EQ(got.rfind(c.prefix, 0), 0u) << c.name << ": " << got;
        EXPECT_GT(got.size(), c.prefix.size()) << c.name << ": the reason follows the colon";
    }
}

}  // namespace
}  // namespace quelto
