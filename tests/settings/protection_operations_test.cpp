// The user's explicit protection choice for one device.
#include "settings/advanced_preferences.h"

#include <gtest/gtest.h>

namespace {

using IDs = std::vector<std::string>;

} // namespace

// Including removes every earlier copy and appends one, so b, a, b becomes a, b. Excluding removes
// all copies and sorts the whole excluded list, even if it came in unsorted: c, a plus b gives a,
// b, c. In the unicode row z sorts before é.
TEST(ProtectionSetDeviceTest, KeepsOneEntryAndASortedExcludedList) {
    struct Case {
        const char* label;
        IDs devices;
        // Starting from std::nullopt, the list must still end up present, because an empty
        // optional does not equal an empty vector.
        std::optional<IDs> excluded;
        std::string id;
        bool included;
        IDs expectedDevices;
        IDs expectedExcluded;
    } cases[] = {
        {"include a repeated id", {"b", "a", "b"}, std::nullopt, "b", true, {"a", "b"}, {}},
        {"exclude a repeated id", {"b", "a", "b"}, IDs{"z"}, "b", false, {"a"}, {"b", "z"}},
        {"exclude keeps the list sorted", {}, IDs{"c", "a"}, "b", false, {}, {"a", "b", "c"}},
        {"exclude twice", {}, IDs{"b"}, "b", false, {}, {"b"}},
        {"include takes it out of the excluded list", {"a"}, IDs{"b", "c"}, "b", true, {"a", "b"}, {"c"}},
        {"unicode order", {}, IDs{"bluetooth:é"}, "bluetooth:z", false, {}, {"bluetooth:z", "bluetooth:é"}},
    };
    for (const auto& c : cases) {
        DisconnectProtection p;
        p.deviceIDs = c.devices;
        p.excludedDeviceIDs = c.excluded;
        // A choice for one device must leave the automatic list untouched.
        p.automaticHeadphoneIDs = IDs{"keep"};
        p.setDevice(c.id, c.included);
        EXPECT_EQ(p.deviceIDs, c.expectedDevices) << c.label;
        EXPECT_EQ(p.excludedDeviceIDs, c.expectedExcluded) << c.label;
        EXPECT_EQ(p.automaticHeadphoneIDs, IDs{"keep"}) << c.label;
    }
}
