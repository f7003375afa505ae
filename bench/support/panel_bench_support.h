// The world of the panel's benchmarks: `outputs` remembered outputs "device-<d>" with a volume and a mute,
// the first `inputs` of them with a remembered microphone too, and `apps` playing applications; with
// `storedSettings`, a stored level per application and an equaliser per output, which make a scene snapshot
// as large as in use. The model is started and its first refresh has run.
#pragma once

#include "model_bench_support.h"

#include <string>

namespace model_bench {

class PanelHarness : public Harness {
  public:
    PanelHarness(const std::string& name, int outputs, int inputs, int apps, bool storedSettings)
        : Harness(name) {
        Preferences stored;
        DeviceListPreferences catalog;
        AdvancedPreferences advanced;
        for (int d = 0; d < outputs; ++d) {
            platform::DeviceSpec spec = deviceSpec(d);
            spec.output.mainVolume = platform::VolumeSpec{0.5f, true};
            spec.output.mute = false;
            DeviceBookmark bookmark = deviceBookmark(d);
            if (d < inputs) {
                spec.input.streams = {{1, fourcc("micr"), std::nullopt}};
                bookmark.inputUID = spec.uid;
                bookmark.supportsInput = bookmark.showInput = true;
            }
            world().addDevice(spec);
            if (storedSettings) {
                DeviceEQ& eq = advanced.equalizers[bookmark.id];
                eq.enabled = true;
                eq.bands = {1, 2, 3, 2, 1};
            }
            catalog.devices.push_back(bookmark);
        }
        stored.deviceList = catalog;
        if (storedSettings) {
            stored.advanced = advanced;
            for (int a = 0; a < apps; ++a)
                stored.apps[appID(a)].volume = 0.5f;
        }
        addPlayingApps(apps);
        start(storeWith(stored));
        pump();
    }
};

} // namespace model_bench
