/*
 * Generates a fresh Ed25519 key pair per object with OpenSSL and hands out the public key and
 * signatures as base64 text. The key is held as a void pointer from constructor to destructor, so
 * it must be cast back at each use. A signed feed item takes its signature over the archive built
 * from that same item.
 */
#include "support/update_signing.h"

#include <openssl/evp.h>
#include <stdexcept>
#include <vector>

namespace support {

namespace {
std::string base64(const unsigned char* bytes, std::size_t length) {
    // Base64 turns each started group of 3 bytes into 4 characters, and EVP_EncodeBlock adds a
    // terminating NUL: 32 bytes need 45 places, and the resize below leaves 44.
    std::string out(4 * ((length + 2) / 3) + 1, '\0');
    const int written =
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), bytes, static_cast<int>(length));
    out.resize(static_cast<std::size_t>(written));
    return out;
}
} // namespace

UpdateSigningKey::UpdateSigningKey() : key_(nullptr) {
    EVP_PKEY_CTX* context = EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr);
    EVP_PKEY* key = nullptr;
    if (!context || EVP_PKEY_keygen_init(context) != 1 || EVP_PKEY_keygen(context, &key) != 1)
        throw std::runtime_error("no Ed25519 key");
    EVP_PKEY_CTX_free(context);
    key_ = key;
}

UpdateSigningKey::~UpdateSigningKey() {
    EVP_PKEY_free(static_cast<EVP_PKEY*>(key_));
}

std::string UpdateSigningKey::publicKey() const {
    unsigned char raw[32];
    std::size_t length = sizeof raw;
    EVP_PKEY_get_raw_public_key(static_cast<EVP_PKEY*>(key_), raw, &length);
    return base64(raw, length);
}

std::string UpdateSigningKey::sign(const std::string& data) const {
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    unsigned char signature[64];
    std::size_t length = sizeof signature;
    // No digest is named because Ed25519 hashes internally; it also signs only in one shot.
    EVP_DigestSignInit(context, nullptr, nullptr, nullptr, static_cast<EVP_PKEY*>(key_));
    EVP_DigestSign(context, signature, &length, reinterpret_cast<const unsigned char*>(data.data()),
                   data.size());
    EVP_MD_CTX_free(context);
    return base64(signature, length);
}

platform::SimUpdateFeed::Item UpdateSigningKey::signedItem(platform::SimUpdateFeed::Item item) const {
    item.signature = sign(platform::SimUpdateFeed::archive(item));
    return item;
}

} // namespace support
