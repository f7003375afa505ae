// Settings document costs on a large document: 500 applications, 100 remembered devices and 20 scenes with
// ten-band equalisers. Encode and decode are pure; a save includes the two synced atomic writes.
#include "settings/preferences_json.h"
#include "settings/preferences_store.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <optional>

namespace {

// Built from loop counters alone, with no random input, so every call returns the same document
// and all four benchmarks measure the same content. Applications, scenes and equalisers refer to
// devices by the "audio:Device-N" ids made in the first loop.
Preferences largeDocument() {
    Preferences p;
    AdvancedPreferences a;
    DeviceListPreferences list;
    for (int i = 0; i < 100; ++i) {
        DeviceBookmark b;
        b.id = "audio:Device-" + std::to_string(i);
        b.name = "输出设备 " + std::to_string(i);
        b.symbol = "speaker.wave.2";
        b.outputUID = "Device-" + std::to_string(i);
        // True for 0, 3, ... 99, so 34 of the 100 devices have an input; the others leave inputUID
        // unset and, two lines down, both input flags false.
        if (i % 3 == 0) b.inputUID = "Device-" + std::to_string(i) + "-In";
        b.supportsOutput = b.showOutput = true;
        b.supportsInput = b.showInput = i % 3 == 0;
        b.outputKind = i % 2 ? "speaker" : "headphones";
        b.connection = DeviceConnection::usb;
        list.devices.push_back(b);
        p.deviceVolumes["Device-" + std::to_string(i)] = static_cast<float>(i) / 100.0f;
    }
    // The list is copied here, so it must be complete by now; a device added to it later would not
    // reach the document.
    p.deviceList = list;
    for (int i = 0; i < 500; ++i) {
        AppLevel level;
        // Stays below 1 and repeats after 97 applications: number 96 gets 96/97, about 0.99, and
        // number 97 starts again at 0.
        level.volume = static_cast<float>(i % 97) / 97.0f;
        level.muted = i % 7 == 0;
        if (i % 5 == 0) level.singleEar = PlaybackChannel::left;
        // Multiples of 4 taken modulo 100 give 125 routed applications on 25 devices: application
        // 104 goes to Device-4, as application 4 does.
        if (i % 4 == 0) level.outputDeviceID = "audio:Device-" + std::to_string(i % 100);
        p.apps["com.example.application" + std::to_string(i)] = level;
    }
    DeviceEQ eq;
    eq.enabled = true;
    eq.bands = {1.5f, 2.5f, 0.5f, -1.5f, -3.25f, 0, 1.75f, 2, 0.35f, -0.5f};
    eq.tenBand = true;
    eq.preamp = -2.5f;
    eq.automaticHeadroom = true;
    for (int d = 0; d < 10; ++d)
        a.equalizers["audio:Device-" + std::to_string(d)] = eq;
    for (int s = 0; s < 20; ++s) {
        AudioScene scene;
        // Starting at 10 keeps the suffix at two digits, so each id has the 36 characters of a
        // UUID: scene 0 ends in 10, scene 19 in 29.
        scene.id = "00000000-0000-4000-8000-0000000000" + std::to_string(10 + s);
        scene.name = "场景 " + std::to_string(s);
        scene.outputDeviceID = "audio:Device-" + std::to_string(s);
        scene.systemVolume = 0.5f;
        for (int i = 0; i < 25; ++i)
            scene.apps["com.example.application" + std::to_string(i)] =
                AppLevel{std::nullopt, 0.8f, false, {}, {}};
        for (int d = 0; d < 4; ++d)
            scene.equalizers["audio:Device-" + std::to_string(d)] = eq;
        a.scenes.push_back(scene);
    }
    // Copied last, once the equalisers and all the scenes are in.
    p.advanced = a;
    return p;
}

// A fresh folder under the system's temporary folder, or nothing (and the benchmark skipped) when none can
// be made.
std::optional<std::filesystem::path> temporaryFolder(benchmark::State& state) {
    // mkdtemp replaces the six X's in place, so the pattern is a writable string, and it holds the
    // real folder name when it is returned below.
    std::string pattern = (std::filesystem::temp_directory_path() / "brevaly-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        state.SkipWithError("no temporary folder");
        return std::nullopt;
    }
    return std::filesystem::path(pattern);
}

void encode(benchmark::State& state) {
    // Built before the loop, so only the encoding is timed.
    const Preferences document = largeDocument();
    std::size_t bytes = 0;
    for (auto _ : state) {
        auto text = settings::encodeDocument(document);
        bytes = text.size();
        benchmark::DoNotOptimize(text);
    }
    state.counters["bytes"] = static_cast<double>(bytes);
    // The library wants the total over the whole run and divides by the time itself; one size
    // stands for all iterations because the document is const.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(encode)->Unit(benchmark::kMillisecond);

void decode(benchmark::State& state) {
    const std::string text = settings::encodeDocument(largeDocument());
    for (auto _ : state)
        benchmark::DoNotOptimize(PreferencesStore::decode(text));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(decode)->Unit(benchmark::kMillisecond);

// A save as the model makes it: the same long-lived store, the document changing a little every time.
void fullSave(benchmark::State& state) {
    const auto made = temporaryFolder(state);
    if (!made) return;
    const std::filesystem::path& folder = *made;
    PreferencesStore store(folder / "Olvent" / "settings.json");
    Preferences document = largeDocument();
    // The first write to the empty folder happens here, outside the timing.
    store.save(document);
    int n = 0;
    for (auto _ : state) {
        // Changes an entry that already exists, so the document does not grow. The volume runs 0,
        // 0.01, ... 0.99 and then from 0 again, so no two saves in a row get the same document.
        document.apps["com.example.application1"].volume = static_cast<float>(n++ % 100) / 100.0f;
        store.save(document);
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(fullSave)->Unit(benchmark::kMillisecond);

// The same save by a store that remembers nothing, so it reads and decodes both files first.
void coldSave(benchmark::State& state) {
    const auto made = temporaryFolder(state);
    if (!made) return;
    const std::filesystem::path& folder = *made;
    Preferences document = largeDocument();
    // Puts a saved document in place before the timing, so the first timed save finds one as the
    // later ones do.
    PreferencesStore(folder / "Olvent" / "settings.json").save(document);
    int n = 0;
    for (auto _ : state) {
        document.apps["com.example.application1"].volume = static_cast<float>(n++ % 100) / 100.0f;
        // The store is made and destroyed within each iteration, so its construction counts in the
        // time.
        PreferencesStore(folder / "Olvent" / "settings.json").save(document);
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(coldSave)->Unit(benchmark::kMillisecond);

} // namespace
