/*
 * Ties two views of a Bluetooth device together, the platform's paired list and the live Core
 * Audio devices, with the address in normal form as the shared key. The scan stores that key, a
 * device UID is searched for it, a bookmark remembers it and resolving compares against it.
 * Building a bookmark runs in a fixed order, because the address selects the paired entry, the
 * entry helps to decide the output kind, and the kind gives a Bluetooth device its symbol. Opening
 * a connection is separate from this and needs only an address.
 */
#include "audio/bluetooth_audio.h"

#include "audio/audio_failure.h"
#include "platform/bluetooth.h"
#include "settings/audio_output_kind.h"

#include <regex>

namespace {

constexpr std::uint16_t kAudioSink = 0x110B;
constexpr std::uint16_t kHandsFree = 0x111E;
constexpr std::uint16_t kHeadset = 0x1108;
constexpr std::uint32_t kMajorAudioVideo = 4;
// A baseband slot lasts 0.625 ms, so 0x4000 = 16384 slots × 0.625 ms = 10.24 s.
constexpr std::uint16_t kPageTimeoutSlots = 0x4000;

} // namespace

std::string BluetoothAudio::normalizedAddress(std::string_view address) {
    return platform::normalizedBluetoothAddress(address);
}

std::optional<std::string> BluetoothAudio::addressInUID(std::string_view uid) {
    // Six hex pairs, found anywhere in the text; a longer run of pairs yields its first six.
    // Static, so that the pattern is compiled only once.
    static const std::regex pattern("[0-9A-Fa-f]{2}(?:[:-][0-9A-Fa-f]{2}){5}");
    std::match_results<std::string_view::const_iterator> match;
    if (!std::regex_search(uid.begin(), uid.end(), match, pattern)) return std::nullopt;
    // A match is 17 characters long, so its first iterator can be dereferenced to get the pointer
    // that the view needs.
    return normalizedAddress(std::string_view(&*match[0].first, std::size_t(match[0].length())));
}

std::vector<PairedAudioDevice> BluetoothAudio::paired() {
    std::vector<PairedAudioDevice> out;
    auto devices = platform::BluetoothDevice::pairedDevices();
    if (!devices) return out;
    for (const platform::BluetoothDevice& device : *devices) {
        bool a2dp = device.hasServiceRecord(kAudioSink);
        bool microphone = device.hasServiceRecord(kHandsFree) || device.hasServiceRecord(kHeadset);
        bool audioClass = device.deviceClassMajor() == kMajorAudioVideo;
        // One of the three signs is enough: a device that reports another major class stays in the
        // list if it has an audio sink or microphone record.
        if (!microphone && !a2dp && !audioClass) continue;
        auto address = device.addressString();
        // Without an address there is no key to match a live device or bookmark against, so the
        // entry is dropped.
        if (!address) continue;
        PairedAudioDevice paired;
        paired.address = normalizedAddress(*address);
        paired.name = device.name().value_or("蓝牙音频设备");
        paired.connected = device.isConnected();
        paired.hasMicrophone = microphone;
        // Minor class numbers have a meaning only within their major class, so the field stays
        // empty for other classes.
        if (audioClass) paired.minorClass = int(device.deviceClassMinor());
        out.push_back(std::move(paired));
    }
    return out;
}

std::optional<AudioDevice> BluetoothAudio::resolve(const DeviceBookmark& bookmark, bool input,
                                                   const std::vector<AudioDevice>& devices) {
    // Filtering by direction comes first, so when the two halves of a headset are separate
    // devices, an address match cannot return the half without channels in the wanted direction.
    // The pointers refer into `devices`; the result is a copy.
    std::vector<const AudioDevice*> candidates;
    for (const AudioDevice& d : devices)
        if ((input ? d.inputs : d.outputs) > 0) candidates.push_back(&d);
    // The exact UID is tried over all candidates before the address, so list order cannot let an
    // address match win over it.
    if (const auto& uid = input ? bookmark.inputUID : bookmark.outputUID)
        for (const AudioDevice* d : candidates)
            if (d->uid == *uid) return *d;
    if (bookmark.bluetoothAddress) {
        std::string wanted = normalizedAddress(*bookmark.bluetoothAddress);
        // An address in a UID is not enough here, the transport must be Bluetooth too. A UID
        // without an address gives an empty optional, which never equals `wanted`.
        for (const AudioDevice* d : candidates)
            if (AudioDevice::isBluetoothTransport(d->transport) && addressInUID(d->uid) == wanted) return *d;
    }
    return std::nullopt;
}

DeviceBookmark BluetoothAudio::bookmark(const AudioDevice& device,
                                        const std::vector<PairedAudioDevice>& paired,
                                        AudioObjectID currentInput, AudioObjectID currentOutput) {
    const std::uint32_t transport = device.transport;
    std::optional<std::string> uidAddress = addressInUID(device.uid);
    bool bluetooth = false;
    std::optional<std::string> address;
    if (AudioDevice::isBluetoothTransport(transport)) {
        bluetooth = true;
        address = uidAddress;
        if (!address) {
            // The UID holds no address, so the name is tried, but only a unique one counts. With
            // two paired devices of the same name `count` is 2, the address stays empty and the id
            // below falls back to the UID, rather than tying the bookmark to the wrong device.
            const PairedAudioDevice* only = nullptr;
            int count = 0;
            for (const PairedAudioDevice& p : paired)
                if (p.name == device.name) {
                    only = &p;
                    ++count;
                }
            if (count == 1) address = only->address;
        }
    } else if (uidAddress && (device.uid.ends_with(":input") || device.uid.ends_with(":output"))) {
        // Under another transport, an address together with a direction suffix in the UID still
        // marks the device as Bluetooth.
        bluetooth = true;
        address = uidAddress;
    }
    const bool isVirtual = transport == fourcc("virt") || transport == fourcc("grup");
    const bool isDisplay = transport == fourcc("dprt") || transport == fourcc("hdmi");

    // Stays unknown when there is no address or no paired entry has it; the device's own hints
    // then decide.
    AudioOutputKind pairedKind = AudioOutputKind::unknown;
    if (address)
        for (const PairedAudioDevice& p : paired)
            if (p.address == *address) {
                pairedKind = inferAudioOutputKind(p.name, "", p.minorClass);
                break;
            }
    AudioOutputKind nameKind = inferAudioOutputKind(device.name, "", std::nullopt);
    // Headphones reported by the live device beat the name. Another reported kind is used only
    // when the name says nothing; otherwise the name decides, even if its kind is unknown too.
    AudioOutputKind hintRule = device.outputKind == AudioOutputKind::headphones ? AudioOutputKind::headphones
                               : device.outputKind && nameKind == AudioOutputKind::unknown
                                   ? *device.outputKind
                                   : nameKind;
    // The first true condition wins, so a virtual or display transport overrides even a paired
    // Bluetooth kind.
    AudioOutputKind kind = isVirtual                                             ? AudioOutputKind::virtual_
                           : isDisplay                                           ? AudioOutputKind::display
                           : bluetooth && pairedKind != AudioOutputKind::unknown ? pairedKind
                                                                                 : hintRule;

    DeviceBookmark b;
    if (bluetooth) {
        b.symbol = symbolName(kind);
        b.connection = DeviceConnection::bluetooth;
    } else {
        // Order matters here as well: a USB microphone gets the cable symbol, because its
        // transport is tested before its missing outputs.
        b.symbol = transport == fourcc("bltn")   ? "laptopcomputer"
                   : isVirtual                   ? "waveform"
                   : isDisplay                   ? "display"
                   : transport == fourcc("usb ") ? "cable.connector"
                   : device.outputs == 0         ? "mic"
                                                 : "speaker.wave.2";
        // Four-character codes need the trailing space in "usb ". Transports without a branch,
        // such as displays, leave the connection at its default.
        if (transport == fourcc("usb "))
            b.connection = DeviceConnection::usb;
        else if (transport == fourcc("thun") || transport == fourcc("1394"))
            b.connection = DeviceConnection::wired;
        else if (transport == fourcc("airp"))
            b.connection = DeviceConnection::airplay;
        else if (transport == fourcc("bltn") && device.outputKind == AudioOutputKind::headphones)
            b.connection = DeviceConnection::wired;
    }
    // Input and output devices with the same address get the same id, while without an address
    // each UID makes its own.
    b.id = address ? "bluetooth:" + *address : "audio:" + device.uid;
    b.name = device.name;
    if (device.inputs > 0) b.inputUID = device.uid;
    if (device.outputs > 0) b.outputUID = device.uid;
    b.bluetoothAddress = address;
    b.supportsInput = device.inputs > 0;
    b.supportsOutput = device.outputs > 0;
    // Each direction is judged alone: a virtual device that is the default output but not the
    // default input appears only among the outputs.
    b.showInput = b.supportsInput && (!isVirtual || device.id == currentInput);
    b.showOutput = b.supportsOutput && (!isVirtual || device.id == currentOutput);
    b.alias = std::nullopt;
    b.outputKind = std::string(rawValue(kind));
    return b;
}

void BluetoothAudio::connect(const std::string& address) {
    auto device = platform::BluetoothDevice::withAddress(address);
    if (!device || !device->isPaired())
        throw AudioFailure("此蓝牙设备尚未配对。请先在系统蓝牙设置中完成配对。");
    if (device->isConnected()) return;
    platform::IOReturn status = device->openConnection(kPageTimeoutSlots, false);
    // An error status is ignored if the device is connected by now, since the connection is all
    // the caller wants.
    if (status != platform::kIOReturnSuccess && !device->isConnected())
        throw AudioFailure("蓝牙连接失败（" + std::to_string(status) +
                           "）。请确认设备已开机并靠近 Mac，再在蓝牙设置中检查连接状态。");
}
