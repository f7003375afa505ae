// A Qt test with the application model behind the views: the model on the simulated world and the virtual
// clock (fake tap sessions), its bridge, and the look's process-wide state put back to the environment's
// (classic theme, the system's appearance and accessibility options, the application following the
// system) before and after each test. settle() ends a model turn and runs the Qt turn that follows.
#pragma once

#include "model/model_fixture.h"
#include "model/panel_theme.h"
#include "platform/qt/accessibility_options.h"
#include "platform/qt/system_appearance.h"
#include "support/look_state.h"
#include "support/qt_scene.h"
#include "support/qt_test_support.h"
#include "ui/bridge/app_model_bridge.h"
#include "ui/look/glass_material.h"
#include "ui/look/look_environment.h"
#include "ui/look/panel_theme_attached.h"

#include <memory>

namespace looktest {

using support::resetLook;

class LookTest : public support::QtTest {
  protected:
    LookTest() : world(modeltest::modelWorld()) { resetLook(); }
    ~LookTest() override {
        bridge.reset();
        model.reset();
        resetLook();
    }

    // Builds the model (services started) and its bridge; fake tap sessions unless given a factory.
    AppModel& start(AudioEngine::SessionFactory factory = {}) {
        store = std::make_shared<PreferencesStore>(folder.path() / "settings.json");
        model = std::make_unique<AppModel>(true, store, factory ? std::move(factory) : fakes.factory());
        bridge = std::make_unique<ui::AppModelBridge>(*model);
        ui::LookEnvironment::shared().follow(*bridge);
        settle();
        return *model;
    }
    // Ends the model's turn (its notification) and runs the Qt turns after it.
    void settle() {
        for (int i = 0; i < 3; ++i) {
            time.pump();
            support::processQtEvents();
        }
    }

    // The glass tint updateMaterial gives for a theme, appearance and density.
    static QColor expectedTint(AppearanceTheme theme, bool dark, double density) {
        GlassMaterialInput in;
        in.theme = theme;
        in.dark = dark;
        in.density = density;
        const GlassMaterial m = updateMaterial(in);
        return ui::toQColor(m.tintColor, m.tintAlpha);
    }

    support::VirtualTime time;
    support::InstalledWorld world;
    modeltest::InstalledDesktop desktop;
    support::TemporaryFolder folder{"look"};
    support::FakeTapSessions fakes;
    std::shared_ptr<PreferencesStore> store;
    std::unique_ptr<AppModel> model;
    std::unique_ptr<ui::AppModelBridge> bridge;
};

} // namespace looktest
