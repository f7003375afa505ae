// The device manager's rows (name with the blank-alias rule, status, secondary text, tooltip, cells, moves)
// and the rename draft, whose rule is the catalog's own.
#include "model/model_fixture.h"
#include "settings/device_catalog.h"
#include "settings_state_fixture.h"
#include "ui/devices/device_manager_state.h"

namespace {

using settingstest::liveDevice;
using ui::DeviceManagerRowState;
using ui::DeviceManagerState;
using ui::RenameDraft;

class DeviceManagerStateTest : public modeltest::ModelTest {
  protected:
    // Replaces the model's whole preferences, so nothing from an earlier call survives and each
    // case starts afresh. The map goes from an output's UID to its input's UID and joins the two
    // bookmarks into one row.
    void catalog(std::vector<DeviceBookmark> devices, std::map<std::string, std::string> related = {}) {
        Preferences preferences;
        DeviceListPreferences list;
        list.devices = std::move(devices);
        // Without pairs relatedInputs is left unset, which is not the same as storing an empty
        // map.
        if (!related.empty()) list.relatedInputs = related;
        preferences.deviceList = list;
        model->preferences = preferences;
    }
    // An output-only and an input-only half of one USB headset, the output's connection known.
    void headset(std::optional<std::string> outputAlias = std::nullopt,
                 std::optional<std::string> inputAlias = std::nullopt) {
        DeviceBookmark out = modeltest::bookmark("HeadsetOut", true, true);
        out.name = "USB 耳机";
        out.connection = DeviceConnection::usb;
        out.alias = std::move(outputAlias);
        DeviceBookmark in = modeltest::bookmark("HeadsetIn", false, false);
        in.name = "USB 耳机 麦克风";
        in.alias = std::move(inputAlias);
        catalog({out, in}, {{"HeadsetOut", "HeadsetIn"}});
    }
    // Rebuilds the state from the model on each call, so changes made just before are seen. The
    // reference points into the state member and is invalid after the next call; an index past the
    // rows throws.
    const DeviceManagerRowState& row(std::size_t i) {
        state = DeviceManagerState::of(*model);
        return state.rows.at(i);
    }
    DeviceManagerState state;
};

TEST_F(DeviceManagerStateTest, StatusOfAPairByWhichHalvesAreLiveAndCurrent) {
    start(false);
    headset();
    struct Case {
        const char* name;
        bool inputLive, outputLive;
        // The live halves have the ids 1 for the output and 2 for the input. 9 belongs to no
        // device here and so stands for "something else is current".
        AudioObjectID inputID, outputID;
        std::string status;
    };
    // Being current outranks being available: with only the input live and current the text names
    // the current input, not that only the input is usable. Availability is spelled out only when
    // no live half is current.
    const Case cases[] = {
        {"both current", true, true, 2, 1, "USB 有线 · 当前输入和输出"},
        {"output current", true, true, 9, 1, "USB 有线 · 当前输出"},
        {"input current", true, true, 2, 9, "USB 有线 · 当前输入"},
        {"only the input, current", true, false, 2, 9, "USB 有线 · 当前输入"},
        {"only the input", true, false, 9, 9, "USB 有线 · 仅输入可用"},
        {"only the output", false, true, 9, 9, "USB 有线 · 仅输出可用"},
        {"both, neither current", true, true, 9, 9, "USB 有线 · 可用"},
        {"neither", false, false, 9, 9, "USB 有线 · 未连接"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<AudioDevice> devices;
        // The third argument gives the device its input side and the fourth its output side, so
        // each half is live in one direction only.
        if (c.outputLive) devices.push_back(liveDevice(1, "HeadsetOut", 0, 2));
        if (c.inputLive) devices.push_back(liveDevice(2, "HeadsetIn", 1, 0));
        model->devices = devices;
        model->inputID = c.inputID;
        model->outputID = c.outputID;
        EXPECT_EQ(row(0).status, c.status);
        EXPECT_EQ(row(0).detail, c.status) << "no alias: no secondary text";
    }
    // The state still holds the last case. The two bookmarks make a single row, which goes by the
    // output's id.
    EXPECT_EQ(state.rows.size(), 1u);
    EXPECT_EQ(state.rows[0].id, "audio:HeadsetOut");
    EXPECT_EQ(state.rows[0].key.id, "audio:HeadsetOut");
    EXPECT_EQ(state.rows[0].toolTip, "点击改名\nUSB 耳机 / USB 耳机 麦克风");
}

// Both halves carry the same name here, so it appears once; the pair in the test above has two
// names and shows both, joined by a slash.
TEST_F(DeviceManagerStateTest, TheToolTipNamesEachDistinctMemberNameOnceInCatalogOrder) {
    start(false);
    DeviceBookmark out = modeltest::bookmark("HeadsetOut", true, true);
    out.name = "USB 耳机";
    DeviceBookmark in = modeltest::bookmark("HeadsetIn", false, false);
    in.name = "USB 耳机";
    catalog({out, in}, {{"HeadsetOut", "HeadsetIn"}});
    ASSERT_EQ(row(0).key.id, "audio:HeadsetOut") << "one group of two";
    EXPECT_EQ(row(0).toolTip, "点击改名\nUSB 耳机");
}

// One bookmark covers both directions, and only its input side is live. Unlike a pair of separate
// halves, it is then plainly available, not "input only". With no known connection the status has
// no prefix.
TEST_F(DeviceManagerStateTest, OneDeviceWithBothDirectionsIsAvailableWithEitherHalf) {
    start(false);
    DeviceBookmark both = modeltest::bookmark("Interface", true, true);
    both.inputUID = "Interface";
    both.supportsInput = true;
    catalog({both});
    model->devices = std::vector<AudioDevice>{liveDevice(1, "Interface", 2, 0)};
    EXPECT_EQ(row(0).status, "可用");
    EXPECT_EQ(row(0).toolTip, "点击改名\nInterface");
}

// The bookmark writes its address in lower case with colons, the connected set in upper case with
// dashes. They match only if both are brought to one form before comparing.
TEST_F(DeviceManagerStateTest, BluetoothStatusByTheConnectedAddressInNormalForm) {
    start(false);
    DeviceBookmark airPods;
    airPods.id = "bluetooth:AC-DE-48-23-45-67";
    airPods.name = "AirPods Pro";
    airPods.bluetoothAddress = "ac:de:48:23:45:67";
    airPods.supportsOutput = airPods.showOutput = true;
    airPods.connection = DeviceConnection::bluetooth;
    catalog({airPods});
    EXPECT_EQ(row(0).status, "蓝牙 · 已配对 · 未连接");
    model->connectedBluetoothAddresses = std::set<std::string>{"AC-DE-48-23-45-67"};
    // The connection's title is put in front of a status only when the text does not already begin
    // with it; otherwise the word for Bluetooth would appear twice.
    EXPECT_EQ(row(0).status, "蓝牙已连接 · 音频未就绪") << "already starts with the title";
    airPods.connection.reset();
    // Storing the catalog again replaces only the preferences, so the connected address set above
    // is still in the model.
    catalog({airPods});
    EXPECT_EQ(row(0).status, "蓝牙已连接 · 音频未就绪") << "an address alone is a Bluetooth connection";
}

TEST_F(DeviceManagerStateTest, ShownNameAndSecondaryTextWithBlankAliasesCountingAsNone) {
    start(false);
    struct Case {
        const char* name;
        std::optional<std::string> outputAlias, inputAlias;
        std::string shown, secondary;
        bool restore;
    };
    // The output's alias comes first, then the input's, and an alias of whitespace alone counts as
    // missing. The secondary text gives the original name once an alias is shown, except when both
    // halves have different aliases: then it tells the input's. Blankness is only tested, never
    // stored back, so " 耳麦 " keeps its spaces.
    const Case cases[] = {
        {"no aliases", std::nullopt, std::nullopt, "USB 耳机", "", false},
        {"the output's alias", "耳麦", std::nullopt, "耳麦", "USB 耳机", true},
        {"the input's alias", std::nullopt, "耳麦", "耳麦", "USB 耳机", true},
        {"both, different", "耳麦", "麦克风", "耳麦", "输入名称为“麦克风”", true},
        {"both, the same", "耳麦", "耳麦", "耳麦", "USB 耳机", true},
        {"a blank output alias", "  ", "麦克风", "麦克风", "USB 耳机", true},
        {"only blank aliases", " \t", "\n", "USB 耳机", "", false},
        {"an alias with spaces is shown as stored", " 耳麦 ", std::nullopt, " 耳麦 ", "USB 耳机", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        headset(c.outputAlias, c.inputAlias);
        // The reference stays good through this round because row() is not called again before the
        // next one.
        const DeviceManagerRowState& r = row(0);
        EXPECT_EQ(r.name, c.shown);
        EXPECT_EQ(r.detail, c.secondary.empty() ? "USB 有线 · 未连接" : "USB 有线 · 未连接 · " + c.secondary);
        // Restoring is offered as soon as one half has a non-blank alias, even if it is the half
        // whose alias is not shown.
        EXPECT_EQ(r.canRestoreName, c.restore);
        EXPECT_EQ(r.accessibleName(), "重命名 " + c.shown);
        EXPECT_EQ(r.originalName, "USB 耳机");
    }
}

TEST_F(DeviceManagerStateTest, CellsForTheMembersAndMovesToTheEnds) {
    start(false);
    // The flags passed to bookmark choose the direction, true for output, and whether it is shown
    // there. Speakers thus has an unchecked output cell and no input cell at all.
    DeviceBookmark speakers = modeltest::bookmark("Speakers", true, false);
    DeviceBookmark microphone = modeltest::bookmark("Microphone", false, true);
    DeviceBookmark display = modeltest::bookmark("Display", true, true);
    catalog({speakers, microphone, display});
    state = DeviceManagerState::of(*model);
    ASSERT_EQ(state.rows.size(), 3u);
    EXPECT_EQ(state.ids(), (std::vector<std::string>{"audio:Speakers", "audio:Microphone", "audio:Display"}));

    EXPECT_EQ(state.rows[0].input.member, std::nullopt) << "shows \"—\"";
    ASSERT_TRUE(state.rows[0].output.member.has_value());
    EXPECT_FALSE(state.rows[0].output.checked);
    EXPECT_EQ(state.rows[0].output.accessibleName, "Speakers 显示为输出");
    EXPECT_TRUE(state.rows[1].input.checked);
    EXPECT_EQ(state.rows[1].input.accessibleName, "Microphone 显示为输入");
    // A row is normally keyed by its output member; with none in the group, the first member takes
    // that place.
    EXPECT_EQ(state.rows[1].key.id, "audio:Microphone") << "no output: the first member";

    const bool top[] = {false, true, true};
    const bool bottom[] = {true, true, false};
    // Offsets are relative to the row's own position: of three rows, row i needs -i to reach the
    // top and 2 - i to reach the bottom. Row 1 gets -1 and 1. A 0 goes together with a move that
    // is not offered.
    const std::int64_t topOffset[] = {0, -1, -2};
    const std::int64_t bottomOffset[] = {2, 1, 0};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(state.rows[i].canMoveToTop, top[i]) << i;
        EXPECT_EQ(state.rows[i].canMoveToBottom, bottom[i]) << i;
        EXPECT_EQ(state.rows[i].moveToTopOffset, topOffset[i]) << i;
        EXPECT_EQ(state.rows[i].moveToBottomOffset, bottomOffset[i]) << i;
    }

    catalog({speakers});
    EXPECT_FALSE(row(0).canMoveToTop);
    EXPECT_FALSE(row(0).canMoveToBottom);
}

TEST_F(DeviceManagerStateTest, NoCatalogNoRowsAndTheRefreshButtonFollowsTheScan) {
    start(false);
    state = DeviceManagerState::of(*model);
    EXPECT_TRUE(state.rows.empty());
    EXPECT_EQ(state.refreshTitle(), "刷新设备");
    EXPECT_TRUE(state.refreshEnabled());
    model->scanningBluetooth = true;
    // The state is a snapshot, so it has to be built again before the scan flag shows in the
    // button.
    state = DeviceManagerState::of(*model);
    EXPECT_EQ(state.refreshTitle(), "正在刷新…");
    EXPECT_FALSE(state.refreshEnabled());
}

// Counting is by what a reader sees as one character, not by bytes or code points: 48 thumbs with
// skin tone are 96 code points and still fit, while 49 accented letters do not. Outer whitespace
// is trimmed before counting, inner spaces count.
TEST(RenameDraft, CountsTrimmedUserPerceivedCharactersAgainst48) {
    const std::string thumbs = "\U0001F44D\U0001F3FD"; // with a skin-tone modifier
    const std::string accented = "e\u0301";
    auto repeat = [](const std::string& s, int n) {
        std::string out;
        for (int i = 0; i < n; ++i)
            out += s;
        return out;
    };
    struct Case {
        std::string text;
        std::size_t count;
        bool valid;
        std::string_view message;
    };
    const std::string_view empty = "请输入名称，或选择“恢复原名”。";
    const std::string_view tooLong = "设备名称最多 48 个字符。";
    const std::string_view fine = "仅在 Brevaly 内显示，同一设备的输入和输出共用名称。";
    const Case cases[] = {
        {"", 0, false, empty},
        {"  \t\n ", 0, false, empty},
        {"耳麦", 2, true, fine},
        {"  " + repeat("字", 48) + "  ", 48, true, fine},
        {repeat("字", 49), 49, false, tooLong},
        {repeat(thumbs, 48), 48, true, fine},
        {repeat(accented, 49), 49, false, tooLong},
        {"a b", 3, true, fine},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const RenameDraft draft(c.text);
        EXPECT_EQ(draft.count(), c.count);
        EXPECT_EQ(draft.valid(), c.valid);
        EXPECT_EQ(draft.message(), c.message);
        EXPECT_EQ(draft.counter(), std::to_string(c.count) + "/48");
        // The name handed over is the trimmed one, and an invalid draft hands over nothing.
        EXPECT_EQ(draft.submit(), c.valid ? std::optional(draft.trimmed()) : std::nullopt);
    }
}

TEST(RenameDraft, AnInputMethodsCompositionKeepsReturnAndEsc) {
    const RenameDraft draft("耳麦");
    EXPECT_EQ(draft.submit(), "耳麦");
    // The argument is the text an input method is still composing. While it is not empty, Return
    // and Esc belong to the input method, so the draft neither saves nor cancels.
    EXPECT_EQ(draft.submit("er"), std::nullopt);
    EXPECT_TRUE(RenameDraft::cancels());
    EXPECT_FALSE(RenameDraft::cancels("er"));
}

// What the sheet saves, the catalog's rename takes: no accepted name is refused and lost as the sheet closes.
TEST(RenameDraft, EveryNameTheDraftSavesTheCatalogAccepts) {
    const std::string thumbs = "\U0001F44D\U0001F3FD";
    // Holds 47 characters; each use below appends the rest, one more for the longest accepted name
    // and two for the first refused one.
    std::string long48;
    for (int i = 0; i < 47; ++i)
        long48 += thumbs;
    for (const std::string& text :
         std::vector<std::string>{"耳麦", " 耳麦 ", long48 + "字", "\u3000耳麦\u2029"}) {
        SCOPED_TRACE(text);
        const auto saved = RenameDraft(text).submit();
        ASSERT_TRUE(saved.has_value());
        DeviceListPreferences list;
        list.devices = {modeltest::bookmark("Speakers", true, true)};
        EXPECT_TRUE(list.renameGroup("audio:Speakers", *saved));
        // Comparing with the submitted text also checks that both sides trim alike. If the catalog
        // stripped the ideographic space or the paragraph separator and the draft did not, the
        // stored alias would differ from what was submitted.
        EXPECT_EQ(list.devices[0].alias, saved);
    }
    DeviceListPreferences list;
    list.devices = {modeltest::bookmark("Speakers", true, true)};
    // At 49 characters both must refuse, so the two limits cannot drift apart unnoticed.
    EXPECT_FALSE(RenameDraft(long48 + "字字").valid());
    EXPECT_FALSE(list.renameGroup("audio:Speakers", long48 + "字字"));
}

} // namespace
