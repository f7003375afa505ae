// A signing key made for one test, and the simulated feed's archive signed with it.
#pragma once

#include "platform/sim/sim_software_update.h"

#include <string>

namespace support {

struct UpdateSigningKey {
    UpdateSigningKey();
    ~UpdateSigningKey();
    UpdateSigningKey(const UpdateSigningKey&) = delete;
    UpdateSigningKey& operator=(const UpdateSigningKey&) = delete;
    // Base64 of the 32 raw public key bytes, as the bundle configures it.
    std::string publicKey() const;
    // Base64 of the Ed25519 signature.
    std::string sign(const std::string& data) const;
    // The item signed over its archive.
    platform::SimUpdateFeed::Item signedItem(platform::SimUpdateFeed::Item item) const;

  private:
    void* key_;
};

} // namespace support
