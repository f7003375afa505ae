// The user's explicit protection choice for one device. The kind-dependent operations (kind and the
// headphone defaults) are in protection_kind.cpp, beside the output-kind inference they use.
#include "settings/advanced_preferences.h"

#include <algorithm>
#include <set>

void DisconnectProtection::setDevice(const std::string& id, bool included) {
    deviceIDs.erase(std::remove(deviceIDs.begin(), deviceIDs.end(), id), deviceIDs.end());
    const auto& stored = excludedDeviceIDs.value_or(std::vector<std::string>{});
    std::set<std::string> excluded(stored.begin(), stored.end());
    if (included) {
        deviceIDs.push_back(id);
        excluded.erase(id);
    } else {
        excluded.insert(id);
    }
    // std::set orders by byte, which is Unicode scalar order for UTF-8.
    excludedDeviceIDs = std::vector<std::string>(excluded.begin(), excluded.end());
}
