// The panel's plain state over an inert model (no services, no refresh) whose published fields each test
// sets as it needs: live devices, defaults, volumes, the catalog, labels and settings.
#pragma once

#include "model/model_fixture.h"

#include <string>
#include <utility>
#include <vector>

namespace paneltest {

// Public, so that the lambdas of table rows can reach it.
class PanelStateTest : public modeltest::ModelTest {
  public:
    PanelStateTest() { start(false); }
    using modeltest::ModelTest::model;

    static AudioDevice device(AudioObjectID id, std::string uid, std::string name, int inputs, int outputs,
                              std::uint32_t transport = fourcc("usb ")) {
        AudioDevice d;
        d.id = id;
        d.uid = std::move(uid);
        d.name = std::move(name);
        d.inputs = inputs;
        d.outputs = outputs;
        d.transport = transport;
        return d;
    }
    // A remembered device for one live device's direction, shown there.
    static DeviceBookmark remembered(const AudioDevice& device, bool input, bool shown = true) {
        DeviceBookmark b = modeltest::bookmark(device.uid, !input, shown);
        b.name = device.name;
        return b;
    }
    void setCatalog(std::vector<DeviceBookmark> entries) {
        model->preferences.edit().deviceList = DeviceListPreferences{std::move(entries), std::nullopt};
    }
    AdvancedPreferences& advanced() {
        auto& prefs = model->preferences.edit();
        if (!prefs.advanced) prefs.advanced = AdvancedPreferences();
        return *prefs.advanced;
    }
    InterfaceSettings& interface() { return advanced().interface; }
    // Disconnect protection holds the output.
    void holdOutput() {
        DisconnectProtection protection;
        protection.enabled = true;
        protection.latchedDeviceID = "audio:Headphones";
        advanced().protection = protection;
    }
};

} // namespace paneltest
