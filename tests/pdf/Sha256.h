#pragma once
// SHA-256 of bytes given in pieces, through Nettle, in the hexadecimal form sha256sum prints.

#include <nettle/sha2.h>

#include <string>
#include <string_view>

namespace pdftest {

class Sha256 {
public:
    Sha256() { sha256_init(&context_); }

    void Add(std::string_view bytes) {
        sha256_update(&context_, bytes.size(), reinterpret_cast<const std::uint8_t*>(bytes.data()));
    }

    // The digest of everything added; the object starts again afterwards.
    std::string HexDigest() {
        std::uint8_t digest[SHA256_DIGEST_SIZE];
        sha256_digest(&context_, sizeof digest, digest);
        static constexpr char kHex[] = "0123456789abcdef";
        std::string text;
        for (const std::uint8_t byte : digest) {
            text += kHex[byte >> 4];
            text += kHex[byte & 15];
        }
        return text;
    }

private:
    sha256_ctx context_;
};

} // namespace pdftest
