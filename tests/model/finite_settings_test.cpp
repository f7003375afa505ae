// Numbers that are not finite are replaced by what the system already reads them as, everywhere in the
// document, so the file's JSON form can always be written.
#include "model/finite_settings.h"
#include "settings/preferences_json.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

// Puts NaN and infinities into the volumes, equalizers, presets, call ducking, saved outputs and
// scene of one Preferences value, then takes it through a fixed sequence: detection, a refused
// encoding, replacement in place and an accepted encoding. The checks after that pin what each
// kind of field becomes. A second test passes a finite document through the same two model calls
// and expects no change.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Shared by the equalizer, the preset and the scene below. The finite 3 between two bad bands
// shows that entries are replaced one by one: {NaN, 3, -inf} must become {0, 3, 0}.
DeviceEQ brokenEQ() {
    DeviceEQ eq;
    eq.enabled = true;
    eq.tenBand = true;
    eq.bands = {kNaN, 3, -kInf};
    eq.preamp = kInf;
    eq.legacyBands = std::vector<float>{kNaN};
    return eq;
}

TEST(FiniteSettings, EveryNonFiniteNumberIsReplacedAndTheDocumentEncodes) {
    Preferences p;
    p.apps["a"].volume = kNaN;
    p.apps["b"].volume = kInf;
    p.apps["c"].volume = -kInf;
    p.deviceVolumes = {{"uid-1", kNaN}, {"uid-2", 0.4f}};
    AdvancedPreferences advanced;
    advanced.interface.panelGlassDensity = std::numeric_limits<double>::quiet_NaN();
    advanced.equalizers["k"] = brokenEQ();
    advanced.equalizerPresets = std::vector<EqualizerPreset>{{"p", "预设", brokenEQ()}};
    advanced.multiOutput.levels = {{"k", kNaN}};
    advanced.callDucking = CallDucking{true, {}, {}, kNaN};
    DisconnectProtection protection;
    protection.savedOutputs = std::map<std::string, ProtectedOutputVolume>{{"uid-1", {kInf, true}}};
    advanced.protection = protection;
    AudioScene scene;
    scene.id = "S";
    scene.systemVolume = kNaN;
    scene.inputVolume = kNaN;
    scene.apps["a"].volume = -kInf;
    scene.equalizers["k"] = brokenEQ();
    scene.multiOutput.levels = {{"k", kInf}};
    advanced.scenes = {scene};
    p.advanced = advanced;

    // Both asserts end the test on failure, because the checks below would prove nothing if the
    // document could be encoded from the start.
    ASSERT_TRUE(model::hasNonFiniteValue(p));
    ASSERT_THROW(settings::encodeDocument(p), std::exception);
    EXPECT_TRUE(model::replaceNonFiniteValues(p));
    EXPECT_FALSE(model::hasNonFiniteValue(p));
    EXPECT_NO_THROW(settings::encodeDocument(p));

    EXPECT_EQ(p.apps["a"].volume, 1.0f) << "NaN plays at full volume";
    EXPECT_EQ(p.apps["b"].volume, 1.0f);
    EXPECT_EQ(p.apps["c"].volume, 0.0f);
    // A NaN entry is removed here, not given a default: uid-1 goes and uid-2 keeps 0.4.
    EXPECT_EQ(p.deviceVolumes, (std::map<std::string, float>{{"uid-2", 0.4f}}));
    const AdvancedPreferences& a = *p.advanced;
    EXPECT_FALSE(a.interface.panelGlassDensity.has_value());
    EXPECT_EQ(a.equalizers.at("k").bands, (std::vector<float>{0, 3, 0}));
    EXPECT_FALSE(a.equalizers.at("k").preamp.has_value());
    EXPECT_EQ(a.equalizers.at("k").legacyBands, std::vector<float>{0});
    EXPECT_EQ((*a.equalizerPresets)[0].eq, a.equalizers.at("k"));
    EXPECT_EQ(a.multiOutput.levels.at("k"), 1.0f);
    // Ducking falls back to 0.25, unlike the app and system volumes, where NaN becomes 1.0.
    EXPECT_EQ(a.callDucking->remainingVolume, 0.25f);
    // The uid-1 entry survives with its optional volume emptied, unlike the deviceVolumes entry
    // above.
    EXPECT_FALSE(a.protection->savedOutputs->at("uid-1").volume.has_value());
    EXPECT_EQ(a.scenes[0].systemVolume, 1.0f);
    EXPECT_FALSE(a.scenes[0].inputVolume.has_value());
    EXPECT_EQ(a.scenes[0].apps.at("a").volume, 0.0f);
    EXPECT_EQ(a.scenes[0].multiOutput.levels.at("k"), 1.0f);
}

TEST(FiniteSettings, AFiniteDocumentIsLeftAlone) {
    Preferences p;
    p.apps["a"].volume = 0.3f;
    p.advanced = AdvancedPreferences{};
    const Preferences before = p;
    EXPECT_FALSE(model::hasNonFiniteValue(p));
    EXPECT_FALSE(model::replaceNonFiniteValues(p));
    EXPECT_EQ(p, before);
}

} // namespace
