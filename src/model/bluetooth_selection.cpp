// Bluetooth scanning and the pending selections that connect a Bluetooth device and make it the default.
#include "audio/audio_failure.h"
#include "audio/hal.h"
#include "model/app_model.h"
#include "platform/files.h"
#include "platform/workspace_events.h"

#include <algorithm>
#include <exception>

namespace {

constexpr double kGiveUpAfter = 25;   // s of uptime after the selection began
constexpr double kAttemptSpacing = 3; // s of uptime between default-device writes
// Using up the attempts does not end a selection. With writes at 0, 3, 6 and 9 s it makes no fifth
// one, but keeps watching until 25 s for the system to adopt the device.
constexpr int kMaxAttempts = 4;
constexpr const char* kConnecting = "正在连接…";
constexpr const char* kWaitingForAudio = "等待音频就绪…";
constexpr const char* kSwitching = "正在切换音频…";

// Output and input selections of one device get separate labels, for example "false:" or "true:"
// followed by the id. The catalog code builds the same form when it moves a label to a new id, so
// the two must stay alike.
std::string labelKey(bool input, const std::string& bookmarkID) {
    return std::string(input ? "true" : "false") + ":" + bookmarkID;
}

// Expects a set of normalized addresses, since only the bookmark's side is normalized here. A
// bookmark without an address counts as not connected.
bool addressConnected(const DeviceBookmark& bookmark, const std::set<std::string>& connected) {
    return bookmark.bluetoothAddress &&
           connected.count(BluetoothAudio::normalizedAddress(*bookmark.bluetoothAddress)) > 0;
}

} // namespace

// The pairing query runs on the utility queue and its result returns to the main queue. Calls made
// while a scan is under way are dropped; finishBluetoothScan lowers the flag again.
void AppModel::scanBluetooth() {
    if (scanningBluetooth) return;
    scanningBluetooth = true;
    lastBluetoothScan = platform::dispatcher().wallClock();
    // The jobs hold only a weak reference, so a model destroyed during the scan is neither kept
    // alive nor touched: the result is discarded.
    std::weak_ptr<AppModel*> weak = alive_;
    platform::dispatcher().utility().async([weak] {
        std::vector<PairedAudioDevice> found = BluetoothAudio::paired();
        platform::dispatcher().main().async([weak, found = std::move(found)] {
            auto alive = weak.lock();
            if (!alive) return;
            AppModel& model = **alive;
            model.guarded([&] { model.finishBluetoothScan(found); });
        });
    });
}

// The paired list is stored first because updateDeviceCatalog reads it. The connected set is
// rebuilt from nothing, so devices that have disconnected drop out.
void AppModel::finishBluetoothScan(const std::vector<PairedAudioDevice>& found) {
    pairedDevices = found;
    std::set<std::string> connected;
    for (const PairedAudioDevice& device : found)
        if (device.connected) connected.insert(BluetoothAudio::normalizedAddress(device.address));
    connectedBluetoothAddresses = std::move(connected);
    scanningBluetooth = false;
    // Comes before the notice lookup: a catalog update can replace device ids and moves the
    // notice's id along with them.
    if (updateDeviceCatalog(true)) synchronizeProtectionDefaults();
    if (!deviceConnectionNotice.get() || !preferences->deviceList) return;
    const auto& catalog = preferences->deviceList->devices;
    auto bookmark = std::find_if(catalog.begin(), catalog.end(), [&](const DeviceBookmark& b) {
        return b.id == deviceConnectionNotice.get()->deviceID;
    });
    if (bookmark == catalog.end()) return;
    const bool now = addressConnected(*bookmark, connectedBluetoothAddresses);
    if (deviceConnectionNotice.get()->bluetoothConnected != now)
        deviceConnectionNotice.edit()->bluetoothConnected = now;
}

// Registers the one pending selection of this direction. A device that is already live needs no
// connecting and waits for resolvePendingSelections; any other is first connected on the Bluetooth
// queue, and finishConnection then takes over.
void AppModel::beginBluetoothSelection(const DeviceBookmark& bookmark, bool input) {
    if (!bookmark.bluetoothAddress) return;
    // Overwriting the old entry without this would leave its label behind, and automatic switching
    // does nothing while any label exists.
    cancelConnection(input);
    clearConnectionNotice(bookmark.id, input);
    const bool live = BluetoothAudio::resolve(bookmark, input, devices).has_value();
    // The token tells this selection from a later one in the same direction. If B is chosen while
    // A's job is still queued, A's job finds B's token and does not connect.
    const std::string token = platform::randomUUID();
    // A live device starts with its audio already marked as awaited, so the first default-device
    // write need not wait for finishConnection.
    pending[input] = PendingSelection{
        token, bookmark, DeviceSelectionProgress{platform::dispatcher().uptime(), 0, std::nullopt}, live,
        std::nullopt};
    const std::string key = labelKey(input, bookmark.id);
    if (live) {
        // The next refresh makes it the default.
        connectionLabels.edit()[key] = kSwitching;
        return;
    }
    connectionLabels.edit()[key] = kConnecting;

    std::weak_ptr<AppModel*> weak = alive_;
    const std::string address = *bookmark.bluetoothAddress;
    bluetoothQueue->async([weak, token, input, address] {
        // The main queue never waits on this queue, so this hop cannot deadlock.
        bool current = false;
        platform::dispatcher().main().sync([&] {
            auto alive = weak.lock();
            if (!alive) return;
            auto it = (*alive)->pending.find(input);
            current = it != (*alive)->pending.end() && it->second.token == token;
        });
        if (!current) return;
        std::optional<std::string> failure;
        // A failure is carried to the main queue as text, where finishConnection turns it into a
        // notice.
        try {
            BluetoothAudio::connect(address); // blocks this queue for up to the page timeout
        } catch (const AudioFailure& error) {
            failure = error.message;
        } catch (const std::exception& error) {
            failure = std::string(error.what());
        }
        platform::dispatcher().main().async([weak, token, input, failure] {
            auto alive = weak.lock();
            if (!alive) return;
            AppModel& model = **alive;
            model.guarded([&] { model.finishConnection(token, input, failure); });
        });
    });
}

// The token is tested again because the selection may have been cancelled, replaced or timed out
// while connect was blocking; a late result is then ignored, failure or not.
void AppModel::finishConnection(const std::string& token, bool input,
                                const std::optional<std::string>& failure) {
    auto it = pending.find(input);
    if (it == pending.end() || it->second.token != token) return;
    if (failure) {
        // Copied because cancelConnection erases the entry that the iterator points to, and the
        // notice still needs its name and id.
        const DeviceBookmark bookmark = it->second.bookmark;
        cancelConnection(input);
        deviceConnectionNotice =
            DeviceConnectionNotice{bookmark.id, bookmark.name,
                                   input,       DeviceConnectionNotice::Kind::connectionFailed,
                                   failure,     addressConnected(bookmark, connectedBluetoothAddresses)};
        return;
    }
    // Recorded without waiting for the next scan, so a notice raised if the audio never appears
    // already shows the device as connected.
    if (const auto& address = it->second.bookmark.bluetoothAddress)
        connectedBluetoothAddresses.edit().insert(BluetoothAudio::normalizedAddress(*address));
    // Until this is set, resolvePendingSelections makes no write for the selection, even if the
    // device turns up in the list.
    it->second.waitingForAudio = true;
    connectionLabels.edit()[labelKey(input, it->second.bookmark.id)] = kWaitingForAudio;
    refresh(true);
}

// Drops the selection and its label, and does nothing if none is pending. A connect already
// running is not interrupted; its result no longer finds its token.
void AppModel::cancelConnection(bool input) {
    auto it = pending.find(input);
    if (it == pending.end()) return;
    const std::string key = labelKey(input, it->second.bookmark.id);
    pending.erase(it);
    if (connectionLabels->count(key)) connectionLabels.edit().erase(key);
}

// Advances each pending selection by at most one step per call. Time spent connecting counts
// towards the limit: if the connect takes 20 s, only about 5 s remain for writes.
void AppModel::resolvePendingSelections() {
    // Iterates over a copy because cancelConnection erases from the map inside the loop.
    const std::map<bool, PendingSelection> selections = pending;
    for (auto [input, selection] : selections) {
        const std::optional<AudioDevice> live = BluetoothAudio::resolve(selection.bookmark, input, devices);
        const double now = platform::dispatcher().uptime();
        const AudioObjectID current = systemDefaultDevice(input);
        const double age = now - selection.progress.startedAt;
        DeviceSelectionProgress& progress = selection.progress;

        enum class Step { wait, done, giveUp, attempt } step = Step::wait;
        // The order matters. A device that is already the default succeeds even past 25 s, and
        // from 25 s on no further write is tried. Id 0 means no device, so it must not match an
        // absent default.
        if (live && live->id != 0 && live->id == current)
            step = Step::done;
        else if (age >= kGiveUpAfter)
            step = Step::giveUp;
        else if (live && selection.waitingForAudio && live->id != 0 && progress.attempts < kMaxAttempts &&
                 (!progress.lastAttemptAt || now - *progress.lastAttemptAt >= kAttemptSpacing))
            step = Step::attempt;
        if (step == Step::attempt) {
            ++progress.attempts;
            progress.lastAttemptAt = now;
        }
        // The loop works on a copy, so the new attempt count and time must be stored back, or
        // neither the spacing nor the limit of four would hold.
        pending[input] = selection;

        const std::string& id = selection.bookmark.id;
        switch (step) {
        case Step::wait:
            break;
        case Step::done:
            cancelConnection(input);
            clearConnectionNotice(id, input);
            (input ? inputID : outputID) = live->id;
            break;
        case Step::giveUp:
            // The id stays valid after this because it refers to the loop's copy, not to the
            // erased entry.
            cancelConnection(input);
            deviceConnectionNotice =
                DeviceConnectionNotice{id,
                                       selection.bookmark.name,
                                       input,
                                       live ? DeviceConnectionNotice::Kind::selectionFailed
                                            : DeviceConnectionNotice::Kind::audioUnavailable,
                                       selection.lastError,
                                       addressConnected(selection.bookmark, connectedBluetoothAddresses)};
            break;
        case Step::attempt:
            connectionLabels.edit()[labelKey(input, id)] = kSwitching;
            // No tap session may hold the old output while the default changes.
            if (!input) engine->stopAll(true);
            try {
                HAL::check(writeSystemDefaultDevice(live->id, input), "设置音频属性", false);
            } catch (const AudioFailure& failure) {
                // Shown only if the selection gives up; the next write comes no sooner than 3 s later.
                if (auto it = pending.find(input); it != pending.end())
                    it->second.lastError = failure.message;
                break;
            }
            // A write that was accepted clears the error of an earlier one, so a later notice does
            // not report an outdated cause.
            if (auto it = pending.find(input); it != pending.end()) it->second.lastError = std::nullopt;
            // An accepted write may not have taken effect yet. If the default still reads
            // differently, the selection stays pending and a later call finds it done or writes
            // again.
            if (systemDefaultDevice(input) == live->id) {
                cancelConnection(input);
                clearConnectionNotice(id, input);
                (input ? inputID : outputID) = live->id;
            }
            break;
        }
    }
}

// Both device and direction must match: choosing a device as output leaves a notice about its
// input standing.
void AppModel::clearConnectionNotice(const std::string& deviceID, bool input) {
    const auto& notice = deviceConnectionNotice.get();
    if (notice && notice->deviceID == deviceID && notice->input == input)
        deviceConnectionNotice = std::nullopt;
}

// Repeats the choice as a manual selection, with all that selectBookmark settles first. If the
// device has left the catalog, nothing happens and the notice stays.
void AppModel::retryDeviceConnectionNotice() {
    if (!deviceConnectionNotice.get() || !preferences->deviceList) return;
    const auto& catalog = preferences->deviceList->devices;
    auto bookmark = std::find_if(catalog.begin(), catalog.end(), [&](const DeviceBookmark& b) {
        return b.id == deviceConnectionNotice.get()->deviceID;
    });
    if (bookmark == catalog.end()) return;
    const DeviceBookmark chosen = *bookmark; // the selection may change the catalog
    selectBookmark(chosen, deviceConnectionNotice.get()->input);
}

void AppModel::openBluetoothSettings() {
    platform::workspace::openURL("x-apple.systempreferences:com.apple.BluetoothSettings");
}
