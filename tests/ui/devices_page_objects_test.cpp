// The QML objects of the device manager, its rename sheet and the protection, call-ducking and multi-output
// pages on a running model: each invokable's model call, and the lists following by key.
#include "look_fixture.h"
#include "settings_state_fixture.h"
#include "ui/devices/call_ducking_page.h"
#include "ui/devices/device_manager_page.h"
#include "ui/devices/multi_output_page.h"
#include "ui/devices/protection_page.h"

#include <QSignalSpy>
#include <limits>

namespace {

using looktest::LookTest;
using settingstest::column;

// Calls the page objects directly, without a window, and checks that their calls reach the running
// model and return through the page's lists and properties. Most tests follow one path: call the
// page, let settle() deliver the change, then read a list column by role name, where booleans
// arrive as "true" or "false". Rows are found by device or app id, because a move changes their
// index. The rename editor needs no model and is tested alone through its signals.
class DevicePageObjects : public LookTest {};

TEST_F(DevicePageObjects, TheDeviceManagerRenamesMovesAndHidesThroughTheModel) {
    start();
    ui::DeviceManagerPage page(*model);
    // The starting order, kept both to address rows by id and to prove at the end that the order
    // was restored.
    const QStringList ids = column(page.rows(), "deviceID");
    ASSERT_GE(ids.size(), 2);
    EXPECT_EQ(page.refreshTitle(), "刷新设备");

    page.rename(ids.front(), "桌面");
    page.moveToBottom(ids.front());
    settle();
    EXPECT_EQ(column(page.rows(), "deviceID").back(), ids.front());
    EXPECT_EQ(column(page.rows(), "name").back(), "桌面");
    EXPECT_EQ(column(page.rows(), "canRestoreName").back(), "true");
    // A row that moves must keep its identity, as a remove and insert would rebuild whatever is
    // shown for it.
    EXPECT_EQ(page.rows()->counts().removed, 0) << "moved, not rebuilt";

    // An empty name drops the alias, so there is nothing left to restore.
    page.rename(ids.front(), "");
    page.moveToTop(ids.front());
    settle();
    EXPECT_EQ(column(page.rows(), "deviceID"), ids);
    EXPECT_EQ(column(page.rows(), "canRestoreName").front(), "false");

    // The search gives -1 when no row has an output, so the index is checked before it is used.
    const qsizetype output = column(page.rows(), "hasOutput").indexOf("true");
    ASSERT_GE(output, 0);
    page.setVisible(ids[output], false, false);
    settle();
    EXPECT_EQ(column(page.rows(), "outputChecked")[output], "false");
    // An id without an entry must be ignored rather than add one or fail.
    page.setVisible("no such device", false, false); // nothing to hide
}

TEST(DeviceRenameEditor, SavesTheTrimmedNameOnlyWhenValidAndNotWhileComposing) {
    // The first argument is the original name, the second the current alias, which is what the
    // field starts with.
    ui::DeviceRenameEditor sheet("USB 耳机", "耳麦");
    QSignalSpy saved(&sheet, &ui::DeviceRenameEditor::saved);
    QSignalSpy cancelled(&sheet, &ui::DeviceRenameEditor::cancelled);
    EXPECT_EQ(sheet.text(), "耳麦");
    // Two characters used of the 48 allowed.
    EXPECT_EQ(sheet.counter(), "2/48");
    sheet.setText("  会议耳麦 ");
    // A non-empty argument is text still being composed, and it blocks the submit even though the
    // name is valid.
    sheet.submit("hui");
    EXPECT_EQ(saved.count(), 0) << "Return belongs to the input method";
    sheet.submit();
    ASSERT_EQ(saved.count(), 1);
    // Taking the signal out empties the spy, so later counts start again from 0.
    EXPECT_EQ(saved.takeFirst().at(0).toString(), "会议耳麦");

    // A lone space trims to nothing: the name is invalid, and submitting it emits nothing.
    sheet.setText(" ");
    EXPECT_FALSE(sheet.valid());
    EXPECT_EQ(sheet.message(), "请输入名称，或选择“恢复原名”。");
    sheet.submit();
    EXPECT_EQ(saved.count(), 0);
    // Restoring works although the field is invalid. It saves the empty name, which the page's
    // rename takes as dropping the alias.
    sheet.restoreOriginal();
    ASSERT_EQ(saved.count(), 1);
    EXPECT_EQ(saved.takeFirst().at(0).toString(), "");

    // Esc follows the same rule as Return: during composition it is left to the input method.
    sheet.cancel("hui");
    EXPECT_EQ(cancelled.count(), 0);
    sheet.cancel();
    EXPECT_EQ(cancelled.count(), 1);
}

TEST_F(DevicePageObjects, ProtectionSwitchesAndKindCorrectionsReachTheModel) {
    start();
    ui::ProtectionPage page(*model);
    EXPECT_FALSE(page.enabled());
    page.setEnabled(true);
    page.setRestoreOnReconnect(true);
    settle();
    EXPECT_TRUE(page.enabled());
    EXPECT_TRUE(page.restoreOnReconnect());
    EXPECT_TRUE(model->protectionSettings().enabled);

    // Taken from both lists joined, so the test works whichever kind the first output was detected
    // as.
    const QStringList all = column(page.headphones(), "deviceID") + column(page.otherOutputs(), "deviceID");
    ASSERT_FALSE(all.isEmpty());
    const QString device = all.front();
    page.markHeadphones(device);
    settle();
    EXPECT_TRUE(column(page.headphones(), "deviceID").contains(device));
    page.setProtected(device, true);
    settle();
    // The row's index is looked up by id in one column and then used in another, as both columns
    // share the row order.
    EXPECT_EQ(
        column(page.headphones(), "protectedDevice")[column(page.headphones(), "deviceID").indexOf(device)],
        "true");
    page.markOther(device);
    settle();
    EXPECT_TRUE(column(page.otherOutputs(), "deviceID").contains(device));
    page.restoreDetectedKind(device);
    settle();
    // Restoring removes the stored correction instead of writing the detected kind as a new one.
    // No map at all counts as no correction.
    EXPECT_FALSE(model->protectionSettings()
                     .headphoneOverrides.value_or(std::map<std::string, bool>{})
                     .count(device.toStdString()));

    EXPECT_EQ(page.expandedValue(), "已收起");
    // Expanding is read back with no settle() between, unlike the switches above.
    page.setOtherOutputsExpanded(true);
    EXPECT_EQ(page.expandedValue(), "已展开");
}

TEST_F(DevicePageObjects, CallDuckingAddsRemovesAndSendsTheRawLevel) {
    start();
    ui::CallDuckingPage page(*model);
    EXPECT_EQ(page.percentText(), "25%");
    EXPECT_TRUE(column(page.addMenu(), "appID").contains(modeltest::kMusic));
    page.setEnabled(true);
    page.addApp(modeltest::kMusic);
    page.addApp("com.example.call");
    // Adding an app already listed moves it to the end without a second entry: music, call, music
    // leaves call, music.
    page.addApp(modeltest::kMusic);
    // 0.125 lies halfway between the steps 0.10 and 0.15 and comes back as 15%. The page passes it
    // on unrounded; the rounding to steps of 0.05 happens behind it.
    page.setLevel(0.125);
    settle();
    EXPECT_TRUE(page.enabled());
    EXPECT_EQ(column(page.callApps(), "appID"), (QStringList{"com.example.call", modeltest::kMusic}))
        << "re-added: last";
    EXPECT_EQ(page.percentText(), "15%");
    page.removeApp("com.example.call");
    settle();
    EXPECT_EQ(column(page.callApps(), "appID"), QStringList{modeltest::kMusic});
    // Being switched on with an app listed is not enough to show the pause button.
    EXPECT_FALSE(page.showsPauseButton());
}

TEST_F(DevicePageObjects, MultiOutputPicksLevelsAndTheModelsRefusal) {
    start();
    ui::MultiOutputPage page(*model);
    const QStringList outputs = column(page.cards(), "deviceID");
    ASSERT_GE(outputs.size(), 2);
    // With nothing picked the model refuses: the switch stays off and the reason arrives as the
    // model's error message.
    page.setEnabled(true);
    settle();
    EXPECT_FALSE(page.enabled());
    EXPECT_EQ(model->errorMessage.get(), "请先勾选至少两个输出设备。");

    page.setPicked(outputs[0], true);
    page.setPicked(outputs[1], true);
    page.setLevel(outputs[1], 0.4);
    // Not a number is ignored, so the 0.4 set just before must survive.
    page.setLevel(outputs[1], std::numeric_limits<double>::quiet_NaN());
    page.setEnabled(true);
    settle();
    EXPECT_TRUE(page.enabled());
    EXPECT_EQ(column(page.cards(), "picked").mid(0, 2), (QStringList{"true", "true"}));
    // Levels pass through single precision, where 0.4 is not exact, hence the tolerance.
    EXPECT_NEAR(page.cards()->data(page.cards()->index(1), page.cards()->role("level")).toDouble(), 0.4,
                1e-6);
    EXPECT_EQ(page.orphans()->rowCount(), 0);

    // One output is left, below the minimum of two, so the whole feature switches itself off.
    page.remove(outputs[1]);
    settle();
    EXPECT_FALSE(page.enabled()) << "fewer than two: off";
    EXPECT_TRUE(page.summary().startsWith("已选 1 个")) << page.summary().toStdString();
}

} // namespace
