// Arbitrary bytes as a settings file: decoding either succeeds or throws DecodeError, never anything else.
// A document that decodes must encode, and read back equal. The strict JSON reader underneath reads what
// nlohmann's own reader reads, unless it refuses a member named twice.
#include "platform/strict_json.h"
#include "settings/preferences_json.h"
#include "settings/preferences_store.h"

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    {
        std::optional<nlohmann::json> strict, plain;
        bool duplicate = false;
        try {
            strict = platform::parseJsonWithUniqueMembers(bytes);
        } catch (const platform::DuplicateMemberError&) {
            duplicate = true;
        } catch (const nlohmann::json::exception&) {
        }
        try {
            plain = nlohmann::json::parse(bytes);
        } catch (const nlohmann::json::exception&) {
        }
        if (!duplicate && strict != plain) std::abort();
    }
    Preferences decoded;
    try {
        decoded = PreferencesStore::decode(bytes);
    } catch (const settings::DecodeError&) {
        return 0;
    }
    // Whatever was read is finite and valid text, so it can be written, and it reads back the same.
    const std::string written = settings::encodeDocument(decoded);
    if (!(PreferencesStore::decode(written) == decoded)) std::abort();
    if (settings::encodeDocument(PreferencesStore::decode(written)) != written) std::abort();
    return 0;
}
