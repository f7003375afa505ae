/*
 * Chooses the drawing for a remembered device from its bookmark and converts drawing cases to and
 * from their text names. The resolver first reads the route, symbol, identifiers and kind, then
 * runs an ordered chain of tests on the device name in which the first match wins, so moving a
 * test can change the outcome. Icons for the input side leave the chain early or have their result
 * narrowed at the end. No state passes from one call to the next; the name's words are cached only
 * for the length of one resolution.
 */
#include "ui/kit/device_artwork.h"

#include "settings/audio_output_kind.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <set>
#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace ui {
namespace {

// Indexed by the enum's numeric value, so entries must keep the order of DeviceArtwork. A missing
// entry still compiles and leaves an empty name at the end of the array.
constexpr std::array<std::string_view, kDeviceArtworkCount> kNames{
    "wirelessHeadphones",
    "wiredHeadphones",
    "earbuds",
    "wiredEarbuds",
    "openEar",
    "headset",
    "smartWireless",
    "smartWired",
    "portableSpeaker",
    "desktopSpeakers",
    "studioMonitor",
    "soundbar",
    "wirelessMic",
    "wiredMic",
    "usbMic",
    "lavalier",
    "conference",
    "builtInMic",
    "laptop",
    "display",
    "tv",
    "airplay",
    "interface",
    "mixer",
    "amplifier",
    "usb",
    "analog",
    "virtual",
    "loopback",
    "aggregate",
};

using List = std::initializer_list<std::string_view>;

// The name as the rules read it: lower-cased (full Unicode, locale-independent), and its words computed at
// most once, when a rule first asks for them.
class Name {
  public:
    explicit Name(std::string_view name) {
        unicode_ =
            icu::UnicodeString::fromUTF8(icu::StringPiece(name.data(), static_cast<int32_t>(name.size())));
        // The root locale keeps matching the same on every system: Turkish rules would lower "IEM"
        // to a dotless i, and "iem" would no longer be found.
        unicode_.toLower(icu::Locale::getRoot());
        unicode_.toUTF8String(lower_);
    }

    // Finds plain substrings, even inside a longer word, so the terms must be lower case and
    // distinctive. Terms with spaces or hyphens, such as "wf-1000xm", belong here because word()
    // would see them as several words.
    bool has(List list) const {
        return std::any_of(list.begin(), list.end(),
                           [this](std::string_view s) { return lower_.find(s) != std::string::npos; });
    }
    // For short terms that would turn up inside others: "amp" matches "tube amp" but not "lamp".
    // Not const, because the first call fills the word cache.
    bool word(List list) {
        const std::set<std::string>& w = words();
        return std::any_of(list.begin(), list.end(),
                           [&w](std::string_view s) { return w.contains(std::string(s)); });
    }

  private:
    // Maximal runs of letters and numbers; a combining mark stays with the letter it follows.
    const std::set<std::string>& words() {
        // The optional tells "not split yet" from "split, but no words", so a name made only of
        // punctuation is not scanned again.
        if (words_) return *words_;
        words_.emplace();
        icu::UnicodeString current;
        auto flush = [&] {
            if (current.isEmpty()) return;
            std::string utf8;
            current.toUTF8String(utf8);
            words_->insert(std::move(utf8));
            current.remove();
        };
        for (int32_t i = 0; i < unicode_.length();) {
            const UChar32 c = unicode_.char32At(i);
            // Chinese characters count as letters, so "客厅tv" is a single word and word({"tv"})
            // misses it, while "客厅 tv" matches. A mark with no letter before it acts as a
            // separator.
            const auto mask = U_GET_GC_MASK(c);
            const bool part = (mask & (U_GC_L_MASK | U_GC_N_MASK)) != 0 ||
                              (!current.isEmpty() && (mask & U_GC_M_MASK) != 0);
            if (part)
                current.append(c);
            else
                flush();
            // Characters outside the basic plane take two UTF-16 units; stepping by one would read
            // their second half as a separate character.
            i += U16_LENGTH(c);
        }
        // The last word has no separator after it to trigger the flush.
        flush();
        return *words_;
    }

    icu::UnicodeString unicode_;
    std::string lower_;
    std::optional<std::set<std::string>> words_;
};

// What a bookmark-side result becomes on the input side: the wearable kinds stay, the rest is a microphone.
DeviceArtwork inputSide(DeviceArtwork a) {
    // Only Bluetooth routes get this far on the input side, since resolveDeviceArtwork returns
    // earlier for the others; hence the wireless microphone as the default.
    switch (a) {
    case DeviceArtwork::wirelessHeadphones:
    case DeviceArtwork::earbuds:
    case DeviceArtwork::openEar:
    case DeviceArtwork::headset:
        return a;
    default:
        return DeviceArtwork::wirelessMic;
    }
}

// Steps 9 on: the words of the name, then the kinds.
DeviceArtwork byName(const DeviceBookmark& b, Name& name, bool bluetooth, bool wired, AudioOutputKind kind,
                     DeviceArtwork h, DeviceArtwork s, DeviceArtwork fallback) {
    using A = DeviceArtwork;
    // Tested before the television, so "TV Soundbar" is drawn as a soundbar.
    if (name.has({"soundbar", "sound bar", "回音壁", "条形音箱"})) return A::soundbar;
    if (name.word({"tv", "hdtv", "oledtv"}) || name.has({"电视"}) || b.symbol == "tv") return A::tv;
    if (kind == AudioOutputKind::display || b.symbol == "display" || name.has({"studio display", "显示器"}))
        return A::display;
    if (name.has({"speakerphone", "conference", "会议麦", "会议音", "全向麦", "jabra speak"}))
        return A::conference;
    if (name.has({"调音台", "mixer", "mixing console", "rødecaster", "rodecaster"})) return A::mixer;
    if (name.has({"音频接口", "声卡", "audio interface", "scarlett", "focusrite", "apollo twin"}))
        return A::interface;
    if (name.word({"dac", "amp"}) || name.has({"amplifier", "耳放", "功放", "解码器"})) return A::amplifier;
    if (name.has({"freeclip", "openfit", "open ear", "open-ear", "骨传导", "开放式耳机", "耳夹式"}) && !wired)
        return A::openEar;
    if (name.has({"headset", "耳麦", "游戏耳机", "电竞耳机"})) return A::headset;
    // Must precede the "airpods" test below, which would otherwise draw these as earbuds.
    if (name.has({"airpods max"})) return h;
    if (name.word({"enco", "iems", "iem"}) ||
        name.has({"airpods", "freebuds", "earbuds", "earpods", "wf-1000xm", "galaxy buds", "earphones",
                  "in-ear", "入耳式", "耳塞"})) {
        // A known route outranks the wording. With neither route known, only "earpods" is taken as
        // wired.
        if (wired) return A::wiredEarbuds;
        if (bluetooth) return A::earbuds;
        return name.has({"earpods"}) ? A::wiredEarbuds : A::earbuds;
    }
    if (name.has({"智能音箱", "智能音响", "小爱音箱", "homepod", "smart speaker", "echo dot", "nest audio"}))
        return bluetooth ? A::smartWireless : A::smartWired;
    if (name.has({"studio monitor", "monitor speaker", "监听音箱", "监听音响", "genelec"}))
        return A::studioMonitor;
    if (name.has({"portable speaker", "便携音箱", "beats pill", "jbl flip", "jbl charge"}))
        return A::portableSpeaker;
    if (name.has({"desktop speaker", "桌面音箱", "电脑音箱"})) return A::desktopSpeakers;
    // The general kind comes after the product names, so a speaker called "JBL Flip" is drawn as
    // portable even when s is the desktop pair.
    if (kind == AudioOutputKind::speaker) return s;
    if (b.outputKind == "headphones" || b.symbol == "headphones" ||
        name.has({"wh-1000xm", "quietcomfort", "耳机", "headphone"}) || name.word({"qc45", "qc35"}))
        return h;
    return fallback;
}

} // namespace

const std::array<DeviceArtwork, kDeviceArtworkCount>& allDeviceArtworks() {
    static const std::array<DeviceArtwork, kDeviceArtworkCount> all = [] {
        std::array<DeviceArtwork, kDeviceArtworkCount> out{};
        // Relies on the enumerators running from 0 without gaps.
        for (int i = 0; i < kDeviceArtworkCount; ++i)
            out[static_cast<std::size_t>(i)] = static_cast<DeviceArtwork>(i);
        return out;
    }();
    return all;
}

std::string_view rawValue(DeviceArtwork artwork) {
    const auto i = static_cast<std::size_t>(artwork);
    // A value outside the enum, negative ones included after the unsigned cast, is reported as
    // "analog".
    return i < kNames.size() ? kNames[i] : std::string_view("analog");
}

std::optional<DeviceArtwork> deviceArtwork(std::string_view raw) {
    for (std::size_t i = 0; i < kNames.size(); ++i)
        if (kNames[i] == raw) return static_cast<DeviceArtwork>(i);
    return std::nullopt;
}

DeviceArtwork resolveDeviceArtwork(const DeviceBookmark& b, bool input,
                                   std::optional<AudioOutputKind> kindOverride) {
    using A = DeviceArtwork;
    Name name(b.name);
    const bool bluetooth = b.isBluetoothRoute();
    const bool wired = b.isWiredRoute();
    const bool plainBluetooth = b.bluetoothAddress.has_value() || b.id.starts_with("bluetooth:");
    // The cable symbol counts as USB only when the bookmark records no connection; a recorded one
    // decides by itself.
    const bool usb = !plainBluetooth && (b.connection == DeviceConnection::usb ||
                                         (!b.connection && b.symbol == "cable.connector"));
    // A device that can only record is treated as input even when the caller passes false.
    const bool onInput = input || (b.supportsInput && !b.supportsOutput);
    const AudioOutputKind kind = b.kind().value_or(inferAudioOutputKind(b.name, b.symbol, std::nullopt));
    const A h = bluetooth ? A::wirelessHeadphones : A::wiredHeadphones;
    const A s = bluetooth ? A::portableSpeaker : A::desktopSpeakers;
    const A fallback = usb ? A::usb : bluetooth ? A::portableSpeaker : A::analog;

    // An override that agrees with the bookmark's kind is skipped so that the name can still give
    // a finer drawing: headphones named "AirPods" stay earbuds. One that disagrees settles the
    // matter without reading the name.
    if (kindOverride && !onInput && *kindOverride != kind) {
        switch (*kindOverride) {
        case AudioOutputKind::headphones:
            return h;
        case AudioOutputKind::speaker:
            return s;
        case AudioOutputKind::display:
            return A::display;
        case AudioOutputKind::virtual_:
            return A::virtual_;
        case AudioOutputKind::unknown:
            return fallback;
        }
    }
    if ((!plainBluetooth && b.connection == DeviceConnection::airplay) || b.symbol == "airplayaudio")
        return A::airplay;
    if (!bluetooth && !wired &&
        (b.symbol == "laptopcomputer" || b.inputUID == "BuiltInMicrophoneDevice" ||
         b.outputUID == "BuiltInSpeakerDevice"))
        return onInput ? A::builtInMic : A::laptop;
    // Composite and loopback devices are tested before the virtual kind, which would otherwise
    // give them its generic drawing.
    if (name.has({"多输出", "聚合设备", "集合设备", "multi-output", "multi output", "aggregate device"}))
        return A::aggregate;
    if (name.has({"blackhole", "loopback", "回环设备"})) return A::loopback;
    if (kind == AudioOutputKind::virtual_ || b.symbol == "waveform" || name.has({"wemeet audio"}))
        return A::virtual_;
    if (name.has({"领夹", "领麦", "lavalier", "dji mic", "wireless go"})) return A::lavalier;
    // Ends the search for input that is not Bluetooth, so a wired headset's input side shows a
    // microphone, not a headset.
    if (!bluetooth && onInput) return usb ? A::usbMic : A::wiredMic;

    const A result = byName(b, name, bluetooth, wired, kind, h, s, fallback);
    return onInput ? inputSide(result) : result;
}

double deviceIconSide(double size) {
    // The default size of 20 gives 27.2, so 27; 24 gives 32.64, so 33.
    return std::round(size * 1.36);
}

std::string classicDeviceSymbol(const DeviceBookmark& bookmark, bool input,
                                std::optional<AudioOutputKind> kindOverride) {
    // The input side wins over any override.
    if (input) return "mic";
    if (!kindOverride) return bookmark.symbol;
    return std::string(symbolName(*kindOverride));
}

} // namespace ui
