/*
 * Keeps the remembered devices up to date and turns them into display rows. merge folds one seen
 * device into devices, while updateDevicePairs rebuilds relatedInputs, a map from output UID to
 * input UID, out of the live device list. displayGroups combines the two into rows of one or two
 * entries and caches nothing. renameGroup and moveGroup start from those rows, find one by its id
 * and write the result back to devices, so the catalog order decides the row order.
 */
#include "settings/device_catalog.h"

#include "settings/text_limits.h"

#include <algorithm>
#include <cstddef>
#include <set>

namespace {

// Transports whose input and output halves may be one physical device. Bluetooth, AirPlay, aggregate and
// virtual devices never pair.
bool pairableTransport(std::uint32_t transport) {
    for (std::uint32_t t : {fourcc("bltn"), fourcc("usb "), fourcc("pci "), fourcc("thun"), fourcc("1394"),
                            fourcc("hdmi"), fourcc("dprt")})
        if (transport == t) return true;
    return false;
}

// Bluetooth evidence, an address or the id prefix, outranks the stored connection: an entry with a
// "bluetooth:" id and connection usb counts as Bluetooth. The cable symbol is a fallback for
// entries with no stored connection.
std::optional<DeviceConnection> effectiveConnection(const DeviceBookmark& b) {
    if (b.bluetoothAddress || b.id.starts_with("bluetooth:")) return DeviceConnection::bluetooth;
    if (b.connection) return b.connection;
    if (b.symbol == "cable.connector") return DeviceConnection::usb;
    return std::nullopt;
}

// An entry with a Bluetooth address is neither input-only nor output-only, which keeps it out of
// the pairing in displayGroups.
bool isInputOnly(const DeviceBookmark& b) {
    return b.supportsInput && !b.supportsOutput && !b.bluetoothAddress;
}
bool isOutputOnly(const DeviceBookmark& b) {
    return b.supportsOutput && !b.supportsInput && !b.bluetoothAddress;
}

} // namespace

// ---- DeviceBookmark ----

bool DeviceBookmark::sharesUID(const DeviceBookmark& other) const {
    // UIDs are compared within one direction, and a missing UID matches nothing, so two entries
    // without UIDs do not share one.
    return (inputUID && other.inputUID && *inputUID == *other.inputUID) ||
           (outputUID && other.outputUID && *outputUID == *other.outputUID);
}

std::string DeviceBookmark::displayName() const {
    if (alias && !TextLimits::isBlank(*alias)) return *alias;
    return name;
}

bool DeviceBookmark::isBluetoothRoute() const {
    // An empty optional equals no enumerator, so an entry without a known connection gives false
    // here and in isWiredRoute.
    return effectiveConnection(*this) == DeviceConnection::bluetooth;
}

bool DeviceBookmark::isWiredRoute() const {
    auto c = effectiveConnection(*this);
    return c == DeviceConnection::usb || c == DeviceConnection::wired;
}

std::optional<std::string> DeviceBookmark::connectionTitle() const {
    auto c = effectiveConnection(*this);
    if (!c) return std::nullopt;
    switch (*c) {
    case DeviceConnection::bluetooth:
        return "蓝牙";
    case DeviceConnection::usb:
        return "USB 有线";
    case DeviceConnection::wired:
        return "有线";
    case DeviceConnection::airplay:
        return "AirPlay";
    }
    return std::nullopt;
}

// ---- DeviceDisplayGroup ----

std::optional<DeviceBookmark> DeviceDisplayGroup::input() const {
    for (const auto& m : members)
        if (m.supportsInput) return m;
    return std::nullopt;
}

std::optional<DeviceBookmark> DeviceDisplayGroup::output() const {
    for (const auto& m : members)
        if (m.supportsOutput) return m;
    return std::nullopt;
}

std::string DeviceDisplayGroup::id() const {
    // An input-only entry shown alone goes by its own id, but once paired its row answers to the
    // output's id. A row id held across a pairing change may therefore no longer be found.
    if (auto out = output()) return out->id;
    return members.empty() ? std::string() : members.front().id;
}

std::string DeviceDisplayGroup::originalName() const {
    auto in = input();
    auto out = output();
    // A single entry that supports both directions is its own input and output, so its names agree
    // and this branch is skipped.
    if (in && out && in->name != out->name) {
        if (in->inputUID == "BuiltInMicrophoneDevice" && out->outputUID == "BuiltInSpeakerDevice") {
            // "MacBook Pro Microphone" and "MacBook Pro Speakers" share "MacBook Pro ", which is
            // trimmed to "MacBook Pro". A common start without "Mac" gives the fixed title
            // instead.
            std::string prefix =
                TextLimits::trimmedHorizontally(TextLimits::commonPrefix(in->name, out->name));
            if (prefix.find("Mac") != std::string::npos) return prefix;
            return "Mac 内置音频";
        }
        return out->name;
    }
    if (out) return out->name;
    return members.empty() ? std::string() : members.front().name;
}

// ---- DeviceListPreferences ----

void DeviceListPreferences::merge(const DeviceBookmark& seen) {
    // Searched anew at each use, because the id change and the list rebuild below both alter the
    // answer.
    auto withID = [&] {
        return std::find_if(devices.begin(), devices.end(), [&](const auto& d) { return d.id == seen.id; });
    };
    if (seen.bluetoothAddress) {
        // An "audio:" entry of this device becomes its Bluetooth entry, keeping alias, flags and place.
        if (withID() == devices.end()) {
            auto plain = std::find_if(devices.begin(), devices.end(), [&](const auto& d) {
                return !d.bluetoothAddress && d.sharesUID(seen);
            });
            if (plain != devices.end()) plain->id = seen.id;
        }
        auto kept = withID();
        if (kept != devices.end()) {
            std::size_t keptIndex = static_cast<std::size_t>(kept - devices.begin());
            std::vector<DeviceBookmark> remaining;
            remaining.reserve(devices.size());
            // The kept entry may still lack its Bluetooth address, which is copied at the end of
            // merge. Without the index test it would be dropped along with the other plain entries
            // that share a UID.
            for (std::size_t i = 0; i < devices.size(); ++i)
                if (i == keptIndex || devices[i].bluetoothAddress || !devices[i].sharesUID(seen))
                    remaining.push_back(std::move(devices[i]));
            devices = std::move(remaining);
        }
    }

    // If the id is unknown, a Bluetooth entry sharing a UID is updated instead, so a plain
    // sighting of a known Bluetooth device does not add a second entry.
    auto target = withID();
    if (target == devices.end())
        target = std::find_if(devices.begin(), devices.end(),
                              [&](const auto& d) { return d.bluetoothAddress && d.sharesUID(seen); });
    if (target == devices.end()) {
        devices.push_back(seen);
        return;
    }

    DeviceBookmark& t = *target;
    t.name = seen.name;
    t.symbol = seen.symbol;
    // A sighting without a connection leaves the stored one alone, except that a plain
    // "laptopcomputer" sighting clears it.
    if (seen.connection || (!seen.bluetoothAddress && seen.symbol == "laptopcomputer"))
        t.connection = seen.connection;
    if (seen.outputKind && *seen.outputKind != "unknown") t.outputKind = seen.outputKind;
    if (seen.inputUID) t.inputUID = seen.inputUID;
    if (seen.outputUID) t.outputUID = seen.outputUID;
    if (seen.bluetoothAddress) t.bluetoothAddress = seen.bluetoothAddress;
    // A direction the entry already had keeps the user's choice.
    if (!t.supportsInput && seen.supportsInput) t.showInput = seen.showInput;
    if (!t.supportsOutput && seen.supportsOutput) t.showOutput = seen.showOutput;
    // The support flags change after the show flags, whose tests need the old values. They are
    // never cleared here, so a direction missing from one sighting is still remembered.
    t.supportsInput = t.supportsInput || seen.supportsInput;
    t.supportsOutput = t.supportsOutput || seen.supportsOutput;
}

// Finds pairs among the live devices first, then carries over stored pairs that have at least one
// half absent. The result replaces relatedInputs as a whole, so a stored pair that fails a test
// below is forgotten.
void DeviceListPreferences::updateDevicePairs(
    const std::vector<LiveDevice>& live,
    const std::function<std::vector<AudioObjectID>(const LiveDevice&)>& relatedIDs) {
    std::map<AudioObjectID, std::size_t> idCount;
    std::map<std::string, std::size_t> uidCount;
    for (const auto& d : live) {
        ++idCount[d.id];
        ++uidCount[d.uid];
    }

    struct Candidate {
        const LiveDevice* device;
        std::set<AudioObjectID> related;
    };
    std::vector<Candidate> candidates;
    for (const auto& d : live) {
        bool oneDirection = (d.inputs > 0 && d.outputs <= 0) || (d.outputs > 0 && d.inputs <= 0);
        // A repeated id or UID cannot tell devices apart, so every holder of it is left out, not
        // just the later ones.
        if (d.id == 0 || TextLimits::trimmed(d.uid).empty() || idCount[d.id] != 1 || uidCount[d.uid] != 1 ||
            !pairableTransport(d.transport) || !oneDirection)
            continue;
        // The pointer refers into live, and isCandidate below compares these addresses, so the
        // loop must bind d by reference.
        candidates.push_back({&d, {}});
    }
    std::map<AudioObjectID, std::size_t> listed; // how many candidates list an id
    for (auto& c : candidates) {
        // Without a callback the sets stay empty: no new pair is found, but stored ones can still
        // be carried over.
        if (relatedIDs)
            for (AudioObjectID r : relatedIDs(*c.device))
                if (r != c.device->id) c.related.insert(r);
        for (AudioObjectID r : c.related)
            ++listed[r];
    }
    auto candidateWithID = [&](AudioObjectID id) -> const Candidate* {
        for (const auto& c : candidates)
            if (c.device->id == id) return &c;
        return nullptr;
    };
    auto listedOnce = [&](AudioObjectID id) {
        auto it = listed.find(id);
        return it != listed.end() && it->second == 1;
    };

    std::map<std::string, std::string> pairs;
    std::set<std::string> used;
    for (const auto& o : candidates) {
        // A pair must be mutual and exclusive. If output 40 lists only 41 and input 41 lists only
        // 40, they pair; if candidate 42 also lists 41, listed[41] is 2 and they do not.
        if (o.device->outputs <= 0 || o.related.size() != 1) continue;
        AudioObjectID hID = *o.related.begin();
        const Candidate* h = candidateWithID(hID);
        if (!h || h->related != std::set<AudioObjectID>{o.device->id} || !listedOnce(hID) ||
            !listedOnce(o.device->id) || h->device->inputs <= 0 ||
            h->device->transport != o.device->transport)
            continue;
        pairs[o.device->uid] = h->device->uid;
        used.insert(o.device->uid);
        used.insert(h->device->uid);
    }

    if (relatedInputs) {
        std::map<std::string, std::size_t> occurrences;
        // Keys and values are counted together, so a UID that is the input of two outputs, or
        // stands on both sides, disqualifies the pairs it appears in.
        for (const auto& [k, v] : *relatedInputs) {
            ++occurrences[k];
            ++occurrences[v];
        }
        auto liveWithUID = [&](const std::string& uid) -> const LiveDevice* {
            for (const auto& d : live)
                if (d.uid == uid) return &d;
            return nullptr;
        };
        auto isCandidate = [&](const LiveDevice* d) {
            return std::any_of(candidates.begin(), candidates.end(),
                               [&](const Candidate& c) { return c.device == d; });
        };
        for (const auto& [k, v] : *relatedInputs) {
            if (occurrences[k] != 1 || occurrences[v] != 1) continue;
            if (TextLimits::trimmed(k).empty() || TextLimits::trimmed(v).empty()) continue;
            if (used.count(k) || used.count(v)) continue;
            const LiveDevice* out = liveWithUID(k);
            const LiveDevice* in = liveWithUID(v);
            // Both halves present: the related-devices rule alone decides.
            if (out && in) continue;
            // A half that is present must still qualify as a candidate in its stored direction.
            // With both halves absent neither test applies and the pair is kept.
            if (out && (!isCandidate(out) || out->outputs <= 0)) continue;
            if (in && (!isCandidate(in) || in->inputs <= 0)) continue;
            pairs.emplace(k, v);
        }
    }

    if (pairs.empty())
        relatedInputs.reset();
    else
        relatedInputs = std::move(pairs);
}

std::vector<DeviceDisplayGroup> DeviceListPreferences::displayGroups() const {
    static const std::map<std::string, std::string> none;
    const auto& related = relatedInputs ? *relatedInputs : none;

    // Holds catalog indexes per input UID, so that a UID claimed by several input-only entries can
    // be recognised as ambiguous and left unpaired.
    std::map<std::string, std::vector<std::size_t>> inputsByUID;
    for (std::size_t i = 0; i < devices.size(); ++i)
        if (isInputOnly(devices[i]) && devices[i].inputUID) inputsByUID[*devices[i].inputUID].push_back(i);

    // The largest size_t value, which cannot be an index into devices.
    constexpr std::size_t unpaired = static_cast<std::size_t>(-1);
    std::vector<std::size_t> partner(devices.size(), unpaired);
    for (std::size_t i = 0; i < devices.size(); ++i) {
        const auto& d = devices[i];
        if (!isOutputOnly(d) || !d.outputUID) continue;
        auto r = related.find(*d.outputUID);
        if (r == related.end()) continue;
        auto in = inputsByUID.find(r->second);
        if (in == inputsByUID.end() || in->second.size() != 1) continue;
        std::size_t j = in->second.front();
        // When two outputs lead to the same input, the first in catalog order gets it and the
        // other stays a row of its own.
        if (partner[j] != unpaired) continue;
        partner[i] = j;
        partner[j] = i;
    }

    std::vector<DeviceDisplayGroup> groups;
    for (std::size_t i = 0; i < devices.size(); ++i) {
        // A pair is emitted once, at the place of its earlier half. With entries 0 and 2 paired
        // out of three, partner is 2, unpaired, 0, and the rows are {0, 2} and {1}.
        if (partner[i] == unpaired)
            groups.push_back({{devices[i]}});
        else if (i < partner[i])
            groups.push_back({{devices[i], devices[partner[i]]}});
    }
    return groups;
}

bool DeviceListPreferences::renameGroup(const std::string& groupID, const std::string& name) {
    std::string clean = TextLimits::trimmed(name);
    if (TextLimits::graphemeCount(clean) > TextLimits::deviceAlias) return false;
    auto groups = displayGroups();
    auto group = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.id() == groupID; });
    if (group == groups.end()) return false;

    std::optional<std::string> alias;
    // An empty name, or one equal to the original, removes the alias, so the row follows later
    // changes of the device name.
    if (!clean.empty() && clean != group->originalName()) alias = clean;
    bool changed = false;
    for (auto& d : devices) {
        // Both halves of a pair get the same alias, matched by id because the groups hold copies
        // of the entries.
        bool member = std::any_of(group->members.begin(), group->members.end(),
                                  [&](const auto& m) { return m.id == d.id; });
        if (member && d.alias != alias) {
            d.alias = alias;
            changed = true;
        }
    }
    return changed;
}

bool DeviceListPreferences::moveGroup(const std::string& groupID, std::int64_t offset) {
    auto groups = displayGroups();
    auto group = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.id() == groupID; });
    if (group == groups.end() || offset == 0) return false;
    auto index = static_cast<std::int64_t>(group - groups.begin());
    auto count = static_cast<std::int64_t>(groups.size());
    // Compared without forming index + offset, which could overflow.
    if (offset < -index || offset > count - 1 - index) return false;

    DeviceDisplayGroup moved = std::move(*group);
    groups.erase(group);
    // The target counts in the list without the moved row, which makes it the final position:
    // moving A by 2 in A, B, C leaves B, C and inserts A at 2, giving B, C, A.
    groups.insert(groups.begin() + (index + offset), std::move(moved));
    // Flattening the rows also brings the two halves of a pair next to each other, even if other
    // entries stood between them before.
    std::vector<DeviceBookmark> reordered;
    reordered.reserve(devices.size());
    for (auto& g : groups)
        for (auto& m : g.members)
            reordered.push_back(std::move(m));
    devices = std::move(reordered);
    return true;
}
