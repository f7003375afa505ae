// The equaliser editor's bridge over a running model on the simulated world: each invokable is one model
// call, its result reaches QML on the Qt turn after the model's and only changed values notify; refused
// field entries show the stored value again; the conversion alert; presets saved, picked, renamed and
// deleted through the file and applied on another device; the sample rate followed from the device.
#include "look_fixture.h"
#include "ui/equaliser/equalizer_editor_bridge.h"

#include <QSignalSpy>
#include <memory>

namespace {

using looktest::LookTest;
using ui::EqualizerEditorBridge;

// Model IDs put "audio:" before the device's UID. setRate and the device lookups below compare the
// bare UID, such as "USB-Headset".
constexpr const char* kSpeakers = "audio:BuiltInSpeakers";
constexpr const char* kHeadset = "audio:USB-Headset";

// Each test begins with a started model, a running count of its engine requests and no editor yet;
// a test opens the editors it needs with editor().
class EqualiserBridgeTest : public LookTest {
  protected:
    void SetUp() override {
        LookTest::SetUp();
        start();
        // Hooked up after start(), so requests made while the model starts are not counted. The
        // tests compare differences of the count, not its total.
        model->onEngineRequest = [this](const AudioEngine::Request&) { ++requests; };
    }
    // The editors hold a pointer to the base fixture's bridge, so they are destroyed before the
    // base class takes down what they point at.
    ~EqualiserBridgeTest() override { editors.clear(); }

    // Opens another editor on a device and lets its first state arrive before returning. Each
    // bridge has its own heap allocation, so a reference handed out earlier stays valid when a
    // later call makes the vector grow.
    EqualizerEditorBridge& editor(const char* deviceID, bool detailed = true) {
        editors.push_back(std::make_unique<EqualizerEditorBridge>());
        EqualizerEditorBridge& e = *editors.back();
        e.setModel(bridge.get());
        e.setDeviceID(deviceID);
        e.setDetailed(detailed);
        support::processQtEvents();
        return e;
    }
    // Reads the model's preferences directly, so a test sees a write before the editor has shown
    // it. Without an advanced section it gives a default DeviceEQ; with one, at() throws for a
    // device that has no entry, so absence is checked with hasEntry.
    DeviceEQ stored(const char* deviceID) const {
        const auto& advanced = model->preferences.get().advanced;
        return advanced ? advanced->equalizers.at(deviceID) : DeviceEQ();
    }
    bool hasEntry(const char* deviceID) const {
        const auto& advanced = model->preferences.get().advanced;
        return advanced && advanced->equalizers.count(deviceID);
    }
    // Runs one invokable and counts the model calls it made (each ends in one reconcile).
    int calls(const std::function<void()>& action) {
        // Counts just the requests made while the action itself runs. Work left for a later Qt
        // turn falls outside, which is why the tests call settle() after this and not inside the
        // action.
        const int before = requests;
        action();
        return requests - before;
    }
    // Loads settings.json through a second store, so the result comes from the file and not from
    // the running model's memory.
    Preferences onDisk() const { return PreferencesStore(folder.path() / "settings.json").load(); }
    void setRate(const std::string& uid, Float64 rate) {
        const AudioObjectPropertyAddress nsrt{fourcc("nsrt"), kAudioObjectPropertyScopeGlobal,
                                              kAudioObjectPropertyElementMain};
        AudioObjectID id = 0;
        for (const AudioDevice& d : model->devices.get())
            if (d.uid == uid) id = d.id;
        // The rate is set through the Core Audio property call, so the model has to learn of it
        // from the device. A fatal assertion in this helper returns from the helper alone; the
        // calling test runs on, marked as failed.
        ASSERT_EQ(AudioObjectSetPropertyData(id, &nsrt, 0, nullptr, sizeof rate, &rate),
                  kAudioHardwareNoError);
    }
    static QStringList names(ui::KeyedListModelBase* list) {
        QStringList out;
        for (int i = 0; i < list->rowCount(); ++i)
            out << list->data(list->index(i), list->role("name")).toString();
        return out;
    }

    int requests = 0;
    std::vector<std::unique_ptr<EqualizerEditorBridge>> editors;
};

TEST_F(EqualiserBridgeTest, AFreshDeviceShowsTheSwitchedOffTenBandEditor) {
    auto& e = editor(kSpeakers);
    EXPECT_FALSE(e.enabled());
    EXPECT_TRUE(e.tenBand());
    EXPECT_EQ(e.bands()->rowCount(), 10);
    EXPECT_EQ(e.gains(), QList<double>(10, 0.0));
    // Index 5 is the sixth band: the short label abbreviates 1000 Hz to "1k", while the slider's
    // label spells the number out.
    EXPECT_EQ(e.bands()->data(e.bands()->index(5), e.bands()->role("label")).toString(), "1k");
    EXPECT_EQ(e.bands()->data(e.bands()->index(5), e.bands()->role("sliderLabel")).toString(),
              "1000 Hz 增益");
    EXPECT_EQ(e.presetLabel(), "预设 · 平直");
    EXPECT_EQ(names(e.presets()), (QStringList{"平直", "音乐", "电影", "人声清晰", "低音增强", "柔和"}));
    EXPECT_FALSE(e.hasUserPresets());
    EXPECT_TRUE(e.showsPreamp());
    EXPECT_EQ(e.preampText(), "+0.0 dB");
    // The escape takes exactly four hex digits, so this is U+2212, the minus sign, followed by
    // "0.0", and not the ASCII hyphen.
    EXPECT_EQ(e.compensationText(), "补偿 \u22120.0 dB");
    EXPECT_EQ(e.response(), QList<double>(241, 0.0));
    // Opening an editor must not write anything: the defaults above are shown without an entry in
    // the preferences.
    EXPECT_FALSE(hasEntry(kSpeakers));
}

TEST_F(EqualiserBridgeTest, EachControlIsOneModelCallAppliedOnTheNextTurnNotifyingOnlyChanges) {
    auto& e = editor(kSpeakers);
    // The spies are attached after editor() has let the first state through, so their counts hold
    // just what the steps below cause.
    QSignalSpy enabled(&e, &EqualizerEditorBridge::enabledChanged);
    QSignalSpy gains(&e, &EqualizerEditorBridge::gainsChanged);
    QSignalSpy label(&e, &EqualizerEditorBridge::presetLabelChanged);
    QSignalSpy response(&e, &EqualizerEditorBridge::responseChanged);

    // Typing into a field of a switched-off device stores a ten-band setting that stays off.
    EXPECT_EQ(calls([&] { e.commitField(2, "3.33"); }), 1);
    // The full 3.33 is kept in the preferences; rounding to "3.3" happens for the field's text
    // alone, as checked after the turn.
    EXPECT_EQ(stored(kSpeakers).bands[2], 3.33f);
    EXPECT_FALSE(stored(kSpeakers).enabled);
    EXPECT_TRUE(stored(kSpeakers).isTenBand());
    EXPECT_EQ(gains.count(), 0); // not before the Qt turn
    settle();
    EXPECT_EQ(gains.count(), 1);
    EXPECT_EQ(label.count(), 1);
    EXPECT_EQ(e.presetLabel(), "预设 · 自定");
    EXPECT_EQ(enabled.count(), 0);
    EXPECT_EQ(response.count(), 0); // off: still the flat line
    EXPECT_EQ(e.bands()->data(e.bands()->index(2), e.bands()->role("fieldText")).toString(), "3.3");

    // The rows run in this order on one device, each from the state the one before left: "reset"
    // clears the 3.33 typed above, and "flatten" clears the bass preset's bands while the device
    // stays on. The preamp goes to the nearest half decibel: 3.26 / 0.5 = 6.52, rounded to 7,
    // gives 3.5. "bass" is entry 4 of the built-in list, shown as "低音增强".
    const struct {
        const char* name;
        std::function<void()> action;
        std::function<bool(const DeviceEQ&)> holds;
    } rows[] = {
        {"switch", [&] { e.setEnabled(true); }, [](const DeviceEQ& eq) { return eq.enabled; }},
        {"slider", [&] { e.setBand(0, 4.5); }, [](const DeviceEQ& eq) { return eq.bands[0] == 4.5f; }},
        {"reset", [&] { e.resetBand(2); }, [](const DeviceEQ& eq) { return eq.bands[2] == 0; }},
        {"preamp", [&] { e.setPreamp(3.26); }, [](const DeviceEQ& eq) { return eq.preamp == 3.5f; }},
        {"headroom", [&] { e.setHeadroom(false); },
         [](const DeviceEQ& eq) { return eq.automaticHeadroom == false; }},
        {"preset", [&] { e.choosePreset("bass"); },
         [](const DeviceEQ& eq) { return eq == EqualizerPreset::builtIn()[4].eq; }},
        {"flatten", [&] { e.flatten(); },
         [](const DeviceEQ& eq) { return eq.bands == std::vector<float>(10, 0) && eq.enabled; }},
    };
    for (const auto& r : rows) {
        // The call count and the stored value are checked before settle(), because the model
        // changes within the call; just the editor waits for the turn.
        EXPECT_EQ(calls(r.action), 1) << r.name;
        EXPECT_TRUE(r.holds(stored(kSpeakers))) << r.name;
        settle();
    }
    // Seven edits, one notification: the switch row changed the value and the later rows, the
    // preset included, left it on.
    EXPECT_EQ(enabled.count(), 1);
    EXPECT_TRUE(e.enabled());
    EXPECT_EQ(e.presetLabel(), "预设 · 平直");
    EXPECT_GE(response.count(), 1);

    // A preset the menu does not offer, and a change the editor does not show: nothing.
    EXPECT_EQ(calls([&] { e.choosePreset("legacy-bass"); }), 0);
    // Silent signals would not be enough here, since a turn applied without a difference is silent
    // too. The unchanged count shows that no turn was applied at all.
    const auto turns = e.appliedTurns();
    model->setCompact(true);
    settle();
    EXPECT_EQ(e.appliedTurns(), turns);
}

TEST_F(EqualiserBridgeTest, ARefusedOrUnchangedFieldEntryShowsTheStoredValueAtOnce) {
    auto& e = editor(kSpeakers);
    QSignalSpy restored(&e, &EqualizerEditorBridge::fieldRestored);
    EXPECT_EQ(calls([&] { e.commitField(1, "abc"); }), 0);
    // There is no settle() before this check: with no model call, no later turn would bring the
    // text back, so the signal has to come at once. It carries the band's index and the text to
    // show.
    ASSERT_EQ(restored.count(), 1);
    EXPECT_EQ(restored.at(0).at(0).toInt(), 1);
    EXPECT_EQ(restored.at(0).at(1).toString(), "0.0");
    EXPECT_FALSE(hasEntry(kSpeakers));

    EXPECT_EQ(calls([&] { e.commitField(1, "20"); }), 1);
    settle();
    // 20 is limited to 12. The stored gain moved from 0 to 12, so the ordinary update refreshes
    // the field and the restore signal stays at one.
    EXPECT_EQ(stored(kSpeakers).bands[1], 12.0f);
    EXPECT_EQ(restored.count(), 1);
    // The same gain again, or one limited to it, changes nothing on screen: the field shows "12.0" again.
    EXPECT_EQ(calls([&] { e.commitField(1, "40"); }), 1);
    // 40 is limited to 12 as well, which is what is already stored. The model is called, but no
    // value changes and so nothing would notify; without the restore signal the field would go on
    // showing "40".
    ASSERT_EQ(restored.count(), 2);
    EXPECT_EQ(restored.at(1).at(1).toString(), "12.0");
    EXPECT_EQ(calls([&] { e.commitField(1, "-40"); }), 1);
    EXPECT_EQ(stored(kSpeakers).bands[1], -12.0f);
    // The ten bands have indices 0 to 9, so 12 names none and the model is not called.
    EXPECT_EQ(calls([&] { e.commitField(12, "1"); }), 0);
    // Leaving a field unedited commits the text it shows: nothing, so a stored 3.33 stays.
    EXPECT_EQ(calls([&] { e.commitField(3, "3.33"); }), 1);
    settle();
    // Parsing the shown text would store 3.3 over 3.33 whenever the focus merely passed through
    // the field.
    EXPECT_EQ(calls([&] { e.commitField(3, "3.3"); }), 0);
    EXPECT_EQ(stored(kSpeakers).bands[3], 3.33f);
}

TEST_F(EqualiserBridgeTest, TheConversionAlertConvertsOnlyWhenConfirmedAndRevertRestores) {
    {
        // Five bands with tenBand left unset make a five-band setting, which gets its own layout:
        // five rows, no preamp and a shorter preset list in another order.
        DeviceEQ five;
        five.enabled = true;
        five.bands = {6, 0, 0, 0, 0};
        model->setEQ(kSpeakers, five);
        settle();
    }
    auto& e = editor(kSpeakers);
    EXPECT_FALSE(e.tenBand());
    EXPECT_TRUE(e.showsConversionNotice());
    EXPECT_FALSE(e.showsPreamp());
    EXPECT_EQ(e.bands()->rowCount(), 5);
    EXPECT_EQ(names(e.presets()), (QStringList{"平直", "低音增强", "人声清晰", "柔和"}));
    EXPECT_EQ(e.presetLabel(), "预设 · 自定");

    QSignalSpy alert(&e, &EqualizerEditorBridge::confirmsConversionChanged);
    EXPECT_EQ(calls([&] { e.requestConversion(); }), 0);
    EXPECT_TRUE(e.confirmsConversion());
    EXPECT_EQ(calls([&] { e.cancelConversion(); }), 0);
    EXPECT_FALSE(e.confirmsConversion());
    // Opening and closing the alert notify without a settle(), since the alert is the editor's own
    // state and the model has no part in it.
    EXPECT_EQ(alert.count(), 2);
    EXPECT_FALSE(stored(kSpeakers).isTenBand());

    e.requestConversion();
    EXPECT_EQ(calls([&] { e.confirmConversion(); }), 1);
    EXPECT_FALSE(e.confirmsConversion());
    settle();
    EXPECT_TRUE(e.tenBand());
    EXPECT_FALSE(e.showsConversionNotice());
    EXPECT_TRUE(e.showsPreamp());
    EXPECT_TRUE(e.showsRevert());
    EXPECT_EQ(e.bands()->rowCount(), 10);
    // The 6 dB of the first of five bands is carried over by value and not by position: the third
    // of the ten bands ends up near 3.65 dB.
    EXPECT_NEAR(e.gains()[2], 3.650, 0.001);

    EXPECT_EQ(calls([&] { e.revertConversion(); }), 1);
    settle();
    DeviceEQ back;
    back.enabled = true;
    back.bands = {6, 0, 0, 0, 0};
    // The whole setting is compared, so a revert must also bring back the five-band form and not
    // just similar gains.
    EXPECT_EQ(stored(kSpeakers), back);
    EXPECT_FALSE(e.showsRevert());
    // After the revert there is nothing left to go back to, and a second one does not reach the
    // model.
    EXPECT_EQ(calls([&] { e.revertConversion(); }), 0);
}

TEST_F(EqualiserBridgeTest, PresetsAreSavedPickedRenamedAndDeletedThroughTheFileAndServeEveryDevice) {
    auto& speakers = editor(kSpeakers);
    auto& headset = editor(kHeadset);
    speakers.setBand(0, 6);
    settle();
    EXPECT_FALSE(speakers.canSavePreset());
    speakers.setPresetName("  低频  ");
    EXPECT_TRUE(speakers.canSavePreset());
    // A name is enough to save, but renaming also needs a picked preset, and nothing is picked
    // yet.
    EXPECT_FALSE(speakers.canRenamePreset());
    EXPECT_EQ(calls([&] { speakers.savePreset(); }), 1);
    EXPECT_EQ(speakers.presetFeedback(), "已保存，可用于其他设备");
    settle();
    // Moving the simulated clock on and running the Qt turn gives a delayed write time to reach
    // the file before it is read.
    time.advance(1);
    settle();
    const Preferences disk = onDisk();
    ASSERT_TRUE(disk.advanced && disk.advanced->equalizerPresets);
    ASSERT_EQ(disk.advanced->equalizerPresets->size(), 1u);
    const EqualizerPreset saved = disk.advanced->equalizerPresets->front();
    EXPECT_EQ(saved.name, "低频");
    EXPECT_EQ(saved.eq, stored(kSpeakers));
    // Saving also picks the new preset in the editor that saved it. The last step of this test
    // relies on that.
    EXPECT_EQ(speakers.editingPresetID().toStdString(), saved.id);
    EXPECT_EQ(speakers.presetLabel(), "预设 · 低频");
    EXPECT_TRUE(speakers.hasUserPresets());
    EXPECT_TRUE(headset.hasUserPresets());
    EXPECT_EQ(names(headset.userPresets()), QStringList{"低频"});

    // Applied on the other device (its editor's own preset state untouched).
    EXPECT_EQ(calls([&] { headset.choosePreset(QString::fromStdString(saved.id)); }), 1);
    settle();
    // Gains are compared with the preset, while the on state is checked apart: choosing a preset
    // must leave the device switched on.
    EXPECT_EQ(stored(kHeadset).bands, saved.eq.bands);
    EXPECT_TRUE(stored(kHeadset).enabled);
    EXPECT_EQ(headset.presetLabel(), "预设 · 低频");
    EXPECT_EQ(headset.presetFeedback(), "");

    // Pick in the other editor, rename, delete.
    headset.pickPreset(QString::fromStdString(saved.id));
    EXPECT_EQ(headset.presetName(), "低频");
    EXPECT_EQ(headset.presetFeedback(), "已选择“低频”");
    headset.setPresetName("");
    EXPECT_FALSE(headset.canRenamePreset());
    EXPECT_EQ(calls([&] { headset.renamePreset(); }), 0);
    headset.setPresetName("重低音");
    EXPECT_EQ(calls([&] { headset.renamePreset(); }), 1);
    EXPECT_EQ(headset.presetFeedback(), "预设已重命名");
    settle();
    // The speakers' editor was not touched; its label follows because the renamed preset is the
    // one its setting matches.
    EXPECT_EQ(speakers.presetLabel(), "预设 · 重低音");
    EXPECT_EQ(calls([&] { headset.deletePreset(); }), 1);
    EXPECT_EQ(headset.presetFeedback(), "预设已删除，当前设备音效保留");
    EXPECT_FALSE(headset.canDeletePreset());
    settle();
    time.advance(1);
    settle();
    // The list is still present in the file, but empty.
    EXPECT_TRUE(onDisk().advanced->equalizerPresets->empty());
    EXPECT_FALSE(headset.hasUserPresets());
    EXPECT_EQ(headset.userPresets()->rowCount(), 0);
    // The speakers keep their gains, and with the preset gone those match no name, so the label
    // falls back to "自定".
    EXPECT_EQ(speakers.presetLabel(), "预设 · 自定");
    EXPECT_EQ(stored(kHeadset).bands, saved.eq.bands); // the device keeps its sound

    // A rename of the preset the other editor still has picked says nothing of a rename.
    speakers.setPresetName("又一个");
    EXPECT_EQ(calls([&] { speakers.renamePreset(); }), 1);
    EXPECT_EQ(speakers.presetFeedback(), "已保存，可用于其他设备");
}

TEST_F(EqualiserBridgeTest, TheRateFollowsTheDevicesNominalRateInTheDetailedLayoutOnly) {
    std::vector<float> peak(10, 0);
    // A single 12 dB peak at 1 kHz, so that the curve visibly depends on the sample rate.
    peak[5] = 12;
    DeviceEQ eq;
    eq.enabled = true;
    eq.bands = peak;
    eq.tenBand = true;
    model->setEQ(kHeadset, eq);
    settle();
    auto& detailed = editor(kHeadset);
    auto& compact = editor(kHeadset, false);
    // An ID that belongs to no device, to check that the rate falls back to 48000.
    auto& unknown = editor("audio:Nowhere");
    EXPECT_EQ(detailed.sampleRate(), 48000);
    EXPECT_EQ(unknown.sampleRate(), 48000);
    // The compact layout shows no curve and no compensation, so it must not ask the device for its
    // rate either.
    EXPECT_EQ(compact.rateReads(), 0u);
    EXPECT_TRUE(compact.response().isEmpty());
    EXPECT_TRUE(compact.compensationText().isEmpty());
    const QList<double> at48 = detailed.response();

    QSignalSpy rate(&detailed, &EqualizerEditorBridge::sampleRateChanged);
    QSignalSpy response(&detailed, &EqualizerEditorBridge::responseChanged);
    setRate("USB-Headset", 22050);
    settle();
    EXPECT_EQ(detailed.sampleRate(), 22050);
    EXPECT_EQ(rate.count(), 1);
    EXPECT_EQ(response.count(), 1);
    EXPECT_NE(detailed.response(), at48);
    // The expected curve comes straight from the response function at 22050, so the editor must
    // have computed with the new rate and not just reported it. Exact comparison works because
    // both sides run the same calculation.
    const auto expected = ui::EqualizerResponse::make(eq, 22050).values;
    EXPECT_EQ(detailed.response(), QList<double>(expected.begin(), expected.end()));
    EXPECT_EQ(compact.rateReads(), 0u);

    // Disconnected: 48000 again.
    AudioObjectID headsetID = 0;
    for (const AudioDevice& d : model->devices.get())
        if (d.uid == "USB-Headset") headsetID = d.id;
    world->removeDevice(headsetID);
    model->refresh(false);
    settle();
    EXPECT_EQ(detailed.sampleRate(), 48000);
    // The setting outlives the device, so falling back to 48000 gives exactly the curve recorded
    // at the start.
    EXPECT_EQ(detailed.response(), at48);
}

} // namespace
