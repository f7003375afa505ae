// The equaliser editor's view over a running model, driven by mouse and keys in both layouts: each control
// writes its row of the setting; a refused field entry shows the stored value again at once; the
// conversion alert writes nothing on "取消" or Escape; presets are chosen from the menu, saved, picked,
// renamed and deleted through the file; the compact layout's rows and "更多设置".
#include "equaliser_scene.h"
#include "look_fixture.h"
#include "ui/equaliser/equalizer_band_slider.h"
#include "ui/equaliser/equalizer_editor_state.h"
#include "ui/kit/panel_menu.h"
#include "ui/look/hover_help.h"

#include <QInputMethodEvent>
#include <QTest>
#include <cmath>
#include <memory>

namespace {

using looktest::LookTest;
using support::QuickScene;

using equalisertest::kSpeakers;

// Fixture for a view built over the model and bridge that the base fixture supplies. Tests drive
// the view by item name through real window events, then compare what the model stored with what
// the items show. A setting a test needs at the start goes in through store() before open(), so
// the view is built with it already in place.
class EqualiserViewTest : public LookTest {
  protected:
    void SetUp() override {
        LookTest::SetUp();
        start();
        // Counting requests lets a test prove that an action wrote nothing: it notes the count,
        // acts, and expects the same number.
        model->onEngineRequest = [this](const AudioEngine::Request&) { ++requests; };
    }
    // The view goes first, while the model and bridge it was built on still exist.
    ~EqualiserViewTest() override { scene.reset(); }

    // A failed ASSERT here leaves only this helper, not the test that called it; the same holds
    // for click, typeInto and choose.
    void open(bool detailed) {
        scene = equalisertest::editorScene(*bridge, detailed);
        ASSERT_NE(scene->root(), nullptr);
        scene->show();
        settle();
    }
    // A missing item is recorded as a failure but null is still returned, so a caller that uses
    // the result directly would then crash.
    QQuickItem* item(const QString& name) const {
        QQuickItem* found = support::findItem(scene->root(), name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    // False both for an item that was never created and for one that is hidden, itself or through
    // a parent, and neither case counts as a failure.
    bool shown(const QString& name) const {
        QQuickItem* found = support::findItem(scene->root(), name);
        return found && found->isVisible();
    }
    void click(const QString& name) {
        QQuickItem* target = item(name);
        ASSERT_NE(target, nullptr);
        scene->click(target, {target->width() / 2, target->height() / 2});
        settle();
    }
    // Replaces the whole content of a field and commits it with Return. Passing false for
    // settleAfter lets the caller look at the field right after the Return, before settle() gives
    // later updates a chance to run.
    void typeInto(const QString& name, const QString& text, bool settleAfter = true) {
        QQuickItem* field = item(name);
        ASSERT_NE(field, nullptr);
        // Keys reach the focused item only in an active window, so activation has to come before
        // the click that gives focus.
        scene->window().requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&scene->window()));
        scene->click(field, {field->width() / 2, field->height() / 2});
        // Select all first, so that the new text replaces the old instead of being inserted into
        // it.
        QTest::keyClick(&scene->window(), Qt::Key_A, Qt::ControlModifier);
        if (!text.isEmpty()) {
            // Committed text, as an input method delivers it (Chinese included).
            QInputMethodEvent typed;
            typed.setCommitString(text);
            QCoreApplication::sendEvent(scene->window().activeFocusItem(), &typed);
        } else {
            // With nothing to commit, deleting the selection is what empties the field.
            QTest::keyClick(&scene->window(), Qt::Key_Backspace);
        }
        QTest::keyClick(&scene->window(), Qt::Key_Return);
        support::processQtEvents();
        if (settleAfter) settle();
    }
    // A device without a record yields a default DeviceEQ, so callers can't tell "nothing stored"
    // from a stored default.
    DeviceEQ stored() const {
        const auto& advanced = model->preferences.get().advanced;
        if (!advanced || !advanced->equalizers.count(kSpeakers)) return DeviceEQ();
        return advanced->equalizers.at(kSpeakers);
    }
    // Writes through the model and not the controls, as a change from outside the view would.
    void store(DeviceEQ eq) {
        model->setEQ(kSpeakers, eq);
        settle();
    }
    ui::PanelMenu* menu(const char* name) const { return scene->root()->findChild<ui::PanelMenu*>(name); }
    // Clicks the row of a menu that is open.
    void choose(ui::PanelMenu* m, int row) {
        ASSERT_TRUE(m && m->isOpen());
        // The menu has a window of its own, and the row's position is used in that window's
        // coordinates, so the events go there and not to the scene.
        QQuickWindow& w = m->window()->quickWindow();
        const QPoint at = m->rowRect(row).center().toPoint();
        QTest::mouseMove(&w, at);
        QTest::mouseClick(&w, Qt::LeftButton, {}, at);
        support::processQtEvents();
        settle();
    }
    // Moves the test clock on before reading, then loads with a fresh store, so the result comes
    // from the file and not from the model's memory.
    Preferences onDisk() {
        time.advance(1);
        return PreferencesStore(folder.path() / "settings.json").load();
    }

    int requests = 0;
    std::unique_ptr<QuickScene> scene;
};

TEST_F(EqualiserViewTest, EachDetailedControlWritesItsRow) {
    open(true);
    EXPECT_FALSE(shown("moreButton"));
    EXPECT_FALSE(shown("axisCaption"));
    EXPECT_TRUE(shown("responseView"));
    EXPECT_TRUE(shown("preampSection"));
    EXPECT_FALSE(shown("conversionNotice"));
    EXPECT_TRUE(shown("resetBand9"));
    EXPECT_FALSE(item("bandSlider0")->isEnabled()); // switched off: only the sliders follow

    // A field of the switched-off equaliser stores a ten-band setting that stays off.
    typeInto("bandField2", "3.33");
    // The model keeps 3.33 as typed; only the text is rounded to one decimal.
    EXPECT_EQ(stored().bands[2], 3.33f);
    EXPECT_FALSE(stored().enabled);
    EXPECT_EQ(item("bandField2")->property("text").toString(), "3.3");
    // A refused entry writes nothing and shows the stored value again at once.
    const int before = requests;
    typeInto("bandField2", "abc", false);
    EXPECT_EQ(requests, before);
    EXPECT_EQ(item("bandField2")->property("text").toString(), "3.3");
    typeInto("bandField4", "-40");
    // Out of range is not refused like "abc" but limited: -40 becomes -12.
    EXPECT_EQ(stored().bands[4], -12.0f);
    // An emptied field shows its title until it holds text again; empty is refused like "abc".
    QQuickItem* title = item("bandFieldTitle1");
    EXPECT_FALSE(title->isVisible());
    const int beforeEmpty = requests;
    // Spelled out instead of using typeInto, because the title has to be checked between the
    // Backspace and the Return.
    scene->click(item("bandField1"), {item("bandField1")->width() / 2, item("bandField1")->height() / 2});
    QTest::keyClick(&scene->window(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&scene->window(), Qt::Key_Backspace);
    EXPECT_TRUE(title->isVisible());
    EXPECT_EQ(title->property("text").toString(), "dB");
    QTest::keyClick(&scene->window(), Qt::Key_Return);
    settle();
    EXPECT_EQ(requests, beforeEmpty);
    EXPECT_FALSE(title->isVisible());
    EXPECT_EQ(item("bandField1")->property("text").toString(), "0.0");

    click("equaliserSwitch");
    EXPECT_TRUE(stored().enabled);
    EXPECT_TRUE(item("bandSlider0")->isEnabled());

    auto* slider = qobject_cast<ui::EqualizerBandSlider*>(item("bandSlider0"));
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->height(), 128);
    // Six pixels below the top of the 128-pixel slider already gives the full +12 dB.
    scene->press(slider, {14, 6});
    scene->release(slider, {14, 6});
    settle();
    EXPECT_EQ(stored().bands[0], 12.0f);
    click("resetBand0");
    EXPECT_EQ(stored().bands[0], 0.0f);
    // Resetting band 0 must leave its neighbours alone.
    EXPECT_EQ(stored().bands[2], 3.33f);

    // The preamp slider writes multiples of 0.5 dB.
    QQuickItem* preamp = item("preampSlider");
    scene->click(preamp, {preamp->width() * 0.75, preamp->height() / 2});
    settle();
    ASSERT_TRUE(stored().preamp);
    // Doubling turns multiples of 0.5 into whole numbers: 3.5 gives 7 and passes, 3.3 gives 6.6
    // and fails.
    EXPECT_EQ(*stored().preamp * 2, std::round(*stored().preamp * 2));
    // Anything from 1.5 to 4.5 passes, so the exact pixel mapping of the slider is left open.
    EXPECT_NEAR(*stored().preamp, 3, 1.5);
    EXPECT_EQ(item("preampText")->property("text").toString(),
              QString::fromStdString(ui::signedDBText(*stored().preamp)));
    // A move that leaves the stored value as it was still leaves the knob at that value.
    const float kept = *stored().preamp;
    // One pixel further right falls on the same 0.5 dB step, so the stored value can't change and
    // the knob must not stay at the raw click position.
    scene->click(preamp, {preamp->width() * 0.75 + 1, preamp->height() / 2});
    settle();
    EXPECT_EQ(*stored().preamp, kept);
    EXPECT_EQ(preamp->property("value").toDouble(), kept);

    click("headroomCheckbox");
    EXPECT_EQ(stored().automaticHeadroom, false);
    // The minus is U+2212, not a hyphen, and stays even in front of zero.
    EXPECT_EQ(item("compensationText")->property("text").toString(), "补偿 \u22120.0 dB");

    // The preset menu chooses "低音增强"; "恢复平直" flattens and keeps the switch.
    click("presetButton");
    ui::PanelMenu* presets = menu("presetMenu");
    ASSERT_NE(presets, nullptr);
    // The menu row and the index into builtIn() are the same number, so the order of both must
    // match.
    choose(presets, 4);
    EXPECT_EQ(stored().bands, EqualizerPreset::builtIn()[4].eq.bands);
    EXPECT_EQ(item("presetButton")->property("text").toString(), "预设 · 低音增强");
    click("flattenButton");
    EXPECT_EQ(stored().bands, std::vector<float>(10, 0.0f));
    // Flattening clears the preamp as well as the ten bands.
    EXPECT_EQ(stored().preamp, 0.0f);
    EXPECT_TRUE(stored().enabled);
}

TEST_F(EqualiserViewTest, ASliderShowsItsValueAsHelpAndTheRestOfTheBandRowTheRowsHelp) {
    DeviceEQ eq = ui::EqualizerEditorState::fallback();
    eq.bands[2] = -3.5f;
    store(eq);
    open(true);
    QObject* sliderTip = item("bandSlider2")->findChild<QObject*>("bandSliderTip2");
    QObject* rowTip = scene->root()->findChild<QObject*>("bandRowTip");
    ASSERT_TRUE(sliderTip && rowTip);
    const auto hoverOver = [&](const char* name, QPointF at) {
        scene->moveMouse(item(name), at);
        // The help waits for kDelay on the test clock, so the test advances that clock instead of
        // sleeping.
        time.advance(ui::HoverHelp::kDelay);
        settle();
    };
    hoverOver("bandSlider2", {14, 60});
    EXPECT_TRUE(sliderTip->property("visible").toBool());
    EXPECT_EQ(sliderTip->property("text").toString(), "-3.5 dB");
    EXPECT_FALSE(rowTip->property("visible").toBool());
    // The field lies in the same band row but outside the slider, so the slider's help gives way
    // to the row's.
    hoverOver("bandField2", {4, 4});
    EXPECT_FALSE(sliderTip->property("visible").toBool());
    EXPECT_TRUE(rowTip->property("visible").toBool());
    EXPECT_EQ(rowTip->property("text").toString(), "曲线连接各频段增益；完整频率响应可在更多设置中查看。");
}

TEST_F(EqualiserViewTest, TheConversionAlertWritesOnlyOnConvertAndTheFiveBandsComeBack) {
    DeviceEQ five;
    five.enabled = true;
    // Five values make this the older form of the setting, which brings up the conversion notice
    // and hides the preamp.
    five.bands = {6, 0, 0, 0, 0};
    store(five);
    open(true);
    EXPECT_TRUE(shown("conversionNotice"));
    EXPECT_FALSE(shown("preampSection"));
    EXPECT_FALSE(shown("bandSlider5"));
    EXPECT_FALSE(shown("conversionAlert"));

    // One count taken here covers both ways of dismissing the alert, the button and Escape.
    const int before = requests;
    click("convertButton");
    EXPECT_TRUE(shown("conversionAlert"));
    click("cancelConversionButton");
    EXPECT_FALSE(shown("conversionAlert"));
    click("convertButton");
    scene->window().requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&scene->window()));
    QTest::keyClick(&scene->window(), Qt::Key_Escape);
    settle();
    EXPECT_FALSE(shown("conversionAlert"));
    EXPECT_EQ(requests, before);
    // Compares the whole setting, so a change to the switch or any other compared part would show
    // too.
    EXPECT_EQ(stored(), five);

    click("convertButton");
    click("confirmConversionButton");
    EXPECT_FALSE(shown("conversionAlert"));
    EXPECT_TRUE(stored().isTenBand());
    // The five original values travel along with the converted setting, and reverting must give
    // back an equal one.
    EXPECT_EQ(stored().legacyBands, (std::vector<float>{6, 0, 0, 0, 0}));
    EXPECT_TRUE(shown("preampSection"));
    EXPECT_TRUE(shown("bandSlider9"));
    EXPECT_TRUE(shown("revertButton"));
    click("revertButton");
    EXPECT_EQ(stored(), five);
    EXPECT_FALSE(shown("revertButton"));
}

TEST_F(EqualiserViewTest, PresetsAreSavedPickedRenamedAndDeletedThroughTheFile) {
    open(true);
    EXPECT_FALSE(item("savePresetButton")->isEnabled());
    EXPECT_FALSE(shown("managePresetsButton"));
    typeInto("presetNameField", "  我的音效  ");
    EXPECT_TRUE(item("savePresetButton")->isEnabled());
    click("savePresetButton");
    EXPECT_EQ(item("presetFeedback")->property("text").toString(), "已保存，可用于其他设备");
    Preferences disk = onDisk();
    ASSERT_TRUE(disk.advanced && disk.advanced->equalizerPresets);
    ASSERT_EQ(disk.advanced->equalizerPresets->size(), 1u);
    // The spaces typed around the name are gone in the file.
    EXPECT_EQ(disk.advanced->equalizerPresets->front().name, "我的音效");
    settle();
    EXPECT_TRUE(shown("managePresetsButton"));

    // An empty name disables renaming, so a new one is typed after the preset has been picked.
    typeInto("presetNameField", "");
    EXPECT_FALSE(item("renamePresetButton")->isEnabled());
    click("managePresetsButton");
    choose(menu("userPresetMenu"), 0);
    EXPECT_EQ(item("presetFeedback")->property("text").toString(), "已选择“我的音效”");
    typeInto("presetNameField", "新名字");
    click("renamePresetButton");
    EXPECT_EQ(item("presetFeedback")->property("text").toString(), "预设已重命名");
    EXPECT_EQ(onDisk().advanced->equalizerPresets->front().name, "新名字");
    settle();

    click("deletePresetButton");
    EXPECT_EQ(item("presetFeedback")->property("text").toString(), "预设已删除，当前设备音效保留");
    // After the last deletion the list is still present but empty, which is why it can be
    // dereferenced here.
    EXPECT_TRUE(onDisk().advanced->equalizerPresets->empty());
    settle();
    EXPECT_FALSE(shown("managePresetsButton"));
}

TEST_F(EqualiserViewTest, TheCompactLayoutShowsTheBandsAndOpensTheWindow) {
    DeviceEQ five;
    five.bands = {1, 2, 3, 4, 5};
    store(five);
    open(false);
    EXPECT_TRUE(shown("moreButton"));
    EXPECT_TRUE(shown("axisCaption"));
    for (const char* hidden : {"responseView", "conversionNotice", "preampSection", "revertButton",
                               "presetControls", "resetBand0"})
        EXPECT_FALSE(shown(hidden)) << hidden;
    EXPECT_TRUE(shown("bandSlider4"));
    // Asks findItem directly, since shown() would also accept a hidden sixth slider; here it must
    // not exist at all.
    EXPECT_FALSE(support::findItem(scene->root(), "bandSlider5"));
    // The compact slider is 112 high, against 128 in the detailed layout.
    EXPECT_EQ(item("bandSlider0")->height(), 112);
    click("moreButton");
    // The controller in this test opens no real window but remembers the device it was asked for,
    // which shows that the button passed on the right one.
    auto* controller = dynamic_cast<WindowlessEqualizerController*>(model->equalizerController.get());
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->lastOpened(), kSpeakers);
}

} // namespace
