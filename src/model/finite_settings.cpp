/*
 * One walker passes over the numbers of a settings document for two callers: a check that only
 * looks and a replacement that writes. Both take the same path through the same tests, so the
 * check reports what the replacement would change. The found flag only ever goes from false to
 * true, so each call builds its own walker.
 */
#include "model/finite_settings.h"

#include <cmath>
#include <iterator>

namespace model {

namespace {

// Visits every number of the document; `apply` false only looks. Each fix returns whether the value was
// not finite.
class Walker {
  public:
    explicit Walker(bool apply) : apply_(apply) {}
    bool found() const { return found_; }

    void level(float& value) {
        if (std::isfinite(value)) return;
        found_ = true;
        // NaN compares false with everything, so it needs its own test. NaN and plus infinity
        // become 1, minus infinity becomes 0.
        if (apply_) value = std::isnan(value) || value > 0 ? 1.0f : 0.0f;
    }
    void gain(float& value) {
        if (std::isfinite(value)) return;
        found_ = true;
        if (apply_) value = 0;
    }
    template <class T> void optional(std::optional<T>& value) {
        if (!value || std::isfinite(*value)) return;
        found_ = true;
        if (apply_) value.reset();
    }
    void eq(DeviceEQ& eq) {
        for (float& band : eq.bands)
            gain(band);
        if (eq.legacyBands)
            for (float& band : *eq.legacyBands)
                gain(band);
        optional(eq.preamp);
    }
    void levels(std::map<std::string, AppLevel>& apps) {
        for (auto& [id, entry] : apps)
            level(entry.volume);
    }
    void equalizers(std::map<std::string, DeviceEQ>& all) {
        for (auto& [key, entry] : all)
            eq(entry);
    }
    void multi(MultiOutputSettings& settings) {
        for (auto& [key, value] : settings.levels)
            level(value);
    }
    void deviceVolumes(std::map<std::string, float>& volumes) {
        // The loop header does not advance, because erasing already yields the next entry; the
        // looking pass has to step over the bad entry itself or it would never end.
        for (auto it = volumes.begin(); it != volumes.end();) {
            if (std::isfinite(it->second)) {
                ++it;
                continue;
            }
            found_ = true;
            it = apply_ ? volumes.erase(it) : std::next(it);
        }
    }
    void advanced(AdvancedPreferences& advanced) {
        if (advanced.protection && advanced.protection->savedOutputs)
            for (auto& [uid, saved] : *advanced.protection->savedOutputs)
                optional(saved.volume);
        if (advanced.callDucking && !std::isfinite(advanced.callDucking->remainingVolume)) {
            found_ = true;
            if (apply_) advanced.callDucking->remainingVolume = 0.25f;
        }
        if (advanced.equalizerPresets)
            for (EqualizerPreset& preset : *advanced.equalizerPresets)
                eq(preset.eq);
        optional(advanced.interface.panelGlassDensity);
        equalizers(advanced.equalizers);
        multi(advanced.multiOutput);
        // A scene carries its own levels, equalisers and multi-output settings, so they are walked
        // separately from the live ones.
        for (AudioScene& scene : advanced.scenes) {
            level(scene.systemVolume);
            optional(scene.inputVolume);
            levels(scene.apps);
            equalizers(scene.equalizers);
            multi(scene.multiOutput);
        }
    }
    // A number added to the document has to be reached from here, or both the check and the
    // replacement miss it.
    void document(Preferences& preferences) {
        levels(preferences.apps);
        deviceVolumes(preferences.deviceVolumes);
        if (preferences.advanced) advanced(*preferences.advanced);
    }

  private:
    // Guards each assignment, reset and erase above; an unguarded write would alter the const
    // document given to the check.
    bool apply_;
    bool found_ = false;
};

} // namespace

bool hasNonFiniteValue(const Preferences& preferences) {
    Walker walker(false);
    // The looking walker never writes.
    walker.document(const_cast<Preferences&>(preferences));
    return walker.found();
}

bool replaceNonFiniteValues(Preferences& preferences) {
    Walker walker(true);
    walker.document(preferences);
    return walker.found();
}

} // namespace model
