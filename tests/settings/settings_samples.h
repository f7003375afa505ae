// Settings documents for the settings tests: one with every member present, and large ones; and long names.
#pragma once

#include "settings/preferences.h"

#include <limits>
#include <string>

namespace samples {

// Every optional field present, every record kind used, floats that need their shortest form, and text
// that needs escaping.
inline Preferences fullDocument() {
    Preferences p;
    p.version = 1;
    p.processingEnabled = false;
    p.rememberApps = true;
    p.rememberDevices = true;
    // AppLevel is filled by position: singleEar, volume, muted, outputDeviceID, then an optional
    // flag. The three applications differ in what is present: this one sets all five members, the
    // next only volume and muted, and the last has a volume of 0 with muted false.
    p.apps["com.apple.Music"] =
        AppLevel{PlaybackChannel::left, 0.35f, false, "bluetooth:AA-BB-CC-DD-EE-FF", true};
    // One third has no exact float. The nearest one is about 0.333333343, and the shortest decimal
    // that reads back as the same float is 0.33333334.
    p.apps["process:/usr/bin/say"] = AppLevel{std::nullopt, 1.0f / 3.0f, true, std::nullopt, std::nullopt};
    p.apps["com.tencent.meeting"] =
        AppLevel{PlaybackChannel::right, 0.0f, false, "system:BuiltInSpeaker", false};
    // Widened to double, 0.1f is 0.10000000149011612, while 0.1 is enough to restore the float.
    // The three keys also differ in form: a bare UID, a prefixed id and a UID with a suffix.
    p.deviceVolumes["BuiltInSpeakerDevice"] = 0.1f;
    p.deviceVolumes["bluetooth:AA-BB-CC-DD-EE-FF"] = 1.0f;
    p.deviceVolumes["aa-bb-cc-dd-ee-ff:output"] = 0.75f;

    // The first bookmark fills in both directions, an address and an alias. The second leaves
    // inputUID, bluetoothAddress, alias and the two input flags at their defaults, so the list
    // holds a full and a sparse record.
    DeviceBookmark headphones;
    headphones.id = "bluetooth:AA-BB-CC-DD-EE-FF";
    headphones.name = "小明的 AirPods Pro";
    headphones.symbol = "headphones";
    headphones.inputUID = "aa-bb-cc-dd-ee-ff:input";
    headphones.outputUID = "aa-bb-cc-dd-ee-ff:output";
    headphones.bluetoothAddress = "AA-BB-CC-DD-EE-FF";
    headphones.supportsInput = true;
    headphones.supportsOutput = true;
    headphones.showInput = false;
    headphones.showOutput = true;
    // The two quotation marks and the single backslash must be escaped in JSON, next to Chinese
    // text that may stay as it is.
    headphones.alias = "耳机 \"通勤\"\\备用";
    headphones.outputKind = "headphones";
    headphones.connection = DeviceConnection::bluetooth;
    DeviceBookmark usb;
    usb.id = "audio:USB-Interface-01";
    usb.name = "Studio\tInterface\n\x01";
    usb.symbol = "cable.connector";
    usb.outputUID = "USB-Interface-01";
    usb.supportsOutput = true;
    usb.showOutput = true;
    // connection takes an enumerator, whereas outputKind takes text, so it can carry a kind that
    // no other sample uses. A round trip has to keep the text unchanged.
    usb.outputKind = "earbuds-later-kind";
    usb.connection = DeviceConnection::usb;
    p.deviceList = DeviceListPreferences{
        {headphones, usb}, std::map<std::string, std::string>{{"USB-Interface-01", "USB-Interface-01-In"}}};

    AdvancedPreferences a;
    DisconnectProtection protection;
    protection.latchedDeviceID = "bluetooth:AA-BB-CC-DD-EE-FF";
    // One saved output has a volume and the other has none, only its flag, so the absent volume
    // must not come back as 0.
    protection.savedOutputs = std::map<std::string, ProtectedOutputVolume>{
        {"BuiltInSpeakerDevice", {0.6f, false}}, {"DisplayAudio", {std::nullopt, true}}};
    protection.enabled = true;
    protection.deviceIDs = {"bluetooth:AA-BB-CC-DD-EE-FF"};
    protection.restoreOnReconnect = true;
    protection.excludedDeviceIDs = std::vector<std::string>{"audio:Wired"};
    protection.automaticHeadphoneIDs = std::vector<std::string>{"bluetooth:AA-BB-CC-DD-EE-FF"};
    protection.headphoneOverrides = std::map<std::string, bool>{{"audio:USB-Interface-01", false}};
    a.protection = protection;
    a.callDucking = CallDucking{true, {"com.tencent.meeting", "us.zoom.xos"}, {"com.apple.Music"}, 0.25f};
    // The key is the id of the first scene below. Change both together, or the shortcut no longer
    // belongs to a scene in this document.
    a.sceneShortcuts =
        std::map<std::string, Shortcut>{{"6F1C2A52-0B7E-4C1D-9B47-3E0D2F9A1C11", Shortcut{18, 0x1900, "1"}}};
    DeviceEQ presetEQ;
    presetEQ.enabled = true;
    // Ten values to match tenBand. 1.5 and -2.25 are exact in binary, 0.1 and 3.3 are not, and the
    // whole numbers have no fraction to print.
    presetEQ.bands = {1.5f, -2.25f, 0.1f, 0, 0, 0, 0, 0, 3.3f, -12};
    presetEQ.tenBand = true;
    presetEQ.preamp = -6.5f;
    presetEQ.automaticHeadroom = false;
    a.equalizerPresets =
        std::vector<EqualizerPreset>{{"0D5A8F13-7C44-4E2B-8E0A-5B6C7D8E9F00", "我的预设", presetEQ}};
    a.autoOutput = true;
    a.autoInput = false;
    a.automaticOutputIDs = std::vector<std::string>{"bluetooth:AA-BB-CC-DD-EE-FF", "audio:USB-Interface-01"};
    // The empty list is assigned explicitly, so the document also has a list with nothing in it
    // beside the filled one for outputs.
    a.automaticInputIDs = std::vector<std::string>{};
    a.interface.themeID = "ocean";
    a.interface.appearanceMode = "dark";
    a.interface.deviceIconStyleID = "classic";
    // This is a double literal, unlike the 0.1f among the device volumes. The two are different
    // binary values with the same short form, 0.1.
    a.interface.panelGlassDensity = 0.1;
    a.interface.compact = true;
    a.interface.showStatus = false;
    a.interface.hudPosition = "top";
    a.interface.hudStyle = "dark";
    DeviceEQ legacy;
    legacy.enabled = true;
    legacy.bands = {6, 0, 0, 0, 0};
    // The conversion works on the five bands just assigned, so it has to come after them.
    legacy.convertToTenBand();
    a.equalizers["bluetooth:AA-BB-CC-DD-EE-FF"] = legacy;
    // An entry whose equaliser has nothing but defaults: the key itself must survive even though
    // no setting was changed.
    a.equalizers["system:BuiltInSpeakerDevice"] = DeviceEQ{};
    // The ids in the level map repeat those in the device list, so both have to be edited
    // together.
    a.multiOutput =
        MultiOutputSettings{true,
                            {"audio:USB-Interface-01", "system:BuiltInSpeakerDevice"},
                            {{"audio:USB-Interface-01", 0.8f}, {"system:BuiltInSpeakerDevice", 1}}};
    AudioScene scene;
    scene.id = "6F1C2A52-0B7E-4C1D-9B47-3E0D2F9A1C11";
    scene.name = "会议 🎧";
    scene.inputDeviceID = "bluetooth:AA-BB-CC-DD-EE-FF";
    scene.outputDeviceID = "bluetooth:AA-BB-CC-DD-EE-FF";
    scene.systemVolume = 0.45f;
    scene.inputVolume = 0.9f;
    scene.systemMuted = false;
    scene.inputMuted = true;
    // Above 1, unlike the application levels at the top of the document; capping it at 1 while
    // reading or writing would change the scene.
    scene.apps["com.apple.Music"] = AppLevel{std::nullopt, 1.5f, false, std::nullopt, std::nullopt};
    scene.processingEnabled = true;
    scene.equalizers["bluetooth:AA-BB-CC-DD-EE-FF"] = presetEQ;
    scene.multiOutput = MultiOutputSettings{};
    scene.boostedOutputs = std::map<std::string, bool>{{"bluetooth:AA-BB-CC-DD-EE-FF", true}};
    AudioScene bare;
    bare.id = "A0000000-0000-4000-8000-000000000001";
    bare.name = "Bare";
    // The largest finite float, about 3.4028235e38, tests number formatting at the end of the
    // range. The other optional members of this scene stay unset.
    bare.systemVolume = std::numeric_limits<float>::max();
    bare.processingEnabled = false;
    a.scenes = {scene, bare};
    a.boostedOutputs =
        std::map<std::string, bool>{{"audio:USB-Interface-01", false}, {"bluetooth:AA-BB-CC-DD-EE-FF", true}};
    // Assignment copies `a`, so it must be complete by now; later changes to `a` would not reach
    // the document.
    p.advanced = a;

    p.shortcuts["panel"] = Shortcut{46, 2304, "M"};
    p.shortcuts["mute"] = Shortcut{96, 0, "F5"};
    // 4294967295 is the largest 32-bit unsigned value and does not fit a signed 32-bit integer, so
    // the key code must stay unsigned all the way through.
    p.shortcuts["laterAction"] = Shortcut{4294967295u, 0x1F00, "x"};
    return p;
}

// A document of the given size: applications with levels, remembered devices, and scenes with ten-band
// equalisers for several devices.
inline Preferences largeDocument(int apps, int devices, int scenes) {
    Preferences p;
    AdvancedPreferences a;
    DeviceListPreferences list;
    // Each device appears under two names: the id with the "audio:" prefix, used by applications
    // and scenes, and the bare UID, used as the key in deviceVolumes.
    for (int i = 0; i < devices; ++i) {
        DeviceBookmark b;
        b.id = "audio:Device-" + std::to_string(i);
        b.name = "设备 " + std::to_string(i);
        b.symbol = "speaker.wave.2";
        b.outputUID = "Device-" + std::to_string(i);
        // Devices 0, 3, 6 and so on have an input; ten devices give four. The supportsInput and
        // showInput tests below use the same condition and must stay in step. The optional is
        // spelled out because a string and nullopt have no common type.
        b.inputUID =
            i % 3 == 0 ? std::optional<std::string>("Device-" + std::to_string(i) + "-In") : std::nullopt;
        b.supportsOutput = true;
        b.supportsInput = i % 3 == 0;
        b.showOutput = true;
        b.showInput = i % 3 == 0;
        b.outputKind = "speaker";
        b.connection = DeviceConnection::usb;
        list.devices.push_back(b);
        // Volumes run from 0 to 0.99 and then start again: device 150 gets 0.5.
        p.deviceVolumes["Device-" + std::to_string(i)] = static_cast<float>(i % 100) / 100.0f;
    }
    p.deviceList = list;
    for (int i = 0; i < apps; ++i) {
        AppLevel level;
        // The result stays below 1, at most 96/97. As 97 is an odd prime, every value but 0 has to
        // be rounded to a float, which gives long decimals to write.
        level.volume = static_cast<float>(i % 97) / 97.0f;
        level.muted = i % 7 == 0;
        if (i % 5 == 0) level.singleEar = PlaybackChannel::left;
        // The inner choice avoids a remainder by zero. With 10 devices application 12 points to
        // Device-2; with 0 devices the divisor is 1 and the id is Device-0, which is then not in
        // the list.
        if (i % 4 == 0) level.outputDeviceID = "audio:Device-" + std::to_string(i % (devices ? devices : 1));
        p.apps["com.example.application" + std::to_string(i)] = level;
    }
    for (int s = 0; s < scenes; ++s) {
        AudioScene scene;
        // Pads the number to the 12 digits of the last group: scene 7 gets eleven zeros before the
        // 7. An int has at most 10 digits, so the zero count cannot go negative for these indexes.
        scene.id =
            "00000000-0000-4000-8000-" + std::string(12 - std::to_string(s).size(), '0') + std::to_string(s);
        scene.name = "场景 " + std::to_string(s);
        scene.outputDeviceID = "audio:Device-" + std::to_string(s);
        scene.systemVolume = 0.5f;
        // Fixed at 25 whatever `apps` is, so 40 scenes add 1000 application entries of their own.
        for (int i = 0; i < 25; ++i)
            scene.apps["com.example.application" + std::to_string(i)] =
                AppLevel{std::nullopt, 0.8f, false, {}, {}};
        // Also fixed: with fewer than four devices, some equalisers belong to ids that the device
        // list does not have.
        for (int d = 0; d < 4; ++d) {
            DeviceEQ eq;
            eq.enabled = true;
            eq.bands = {1.5f, 2.5f, 0.5f, -1.5f, -3.25f, 0, 1.75f, 2, 0.25f, -0.5f};
            eq.tenBand = true;
            eq.preamp = -2.5f;
            eq.automaticHeadroom = true;
            scene.equalizers["audio:Device-" + std::to_string(d)] = eq;
        }
        scene.multiOutput.devices = {"audio:Device-1", "audio:Device-2"};
        scene.multiOutput.levels = {{"audio:Device-1", 0.7f}, {"audio:Device-2", 0.9f}};
        a.scenes.push_back(scene);
    }
    p.advanced = a;
    return p;
}

// `n` copies of `unit`: names at and past the length limits.
inline std::string repeat(const std::string& unit, int n) {
    // `n` counts units, not bytes: three copies of a two-byte character take six bytes. Zero or a
    // negative `n` gives an empty string.
    std::string s;
    for (int i = 0; i < n; ++i)
        s += unit;
    return s;
}

} // namespace samples
