// The settings window's devices tab "自动切换" in the launched delegate on the default world, by the real
// mouse and keys: the seeded priority lists, a drag and a key move reaching the file, the switch choosing
// the first device (heard there), ticking and unticking, an unplugged device and switching back after a
// manual choice.
#include "delegate_sound.h"
#include "settings_fixture.h"
#include "support/qt_scene.h"
#include "ui/settings/settings_window_controller.h"

#include <QAccessible>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using ui::DeviceSettingsTab;
using ui::SettingsSection;

// A device has two names here: the catalog id used by the lists and rows, which is "audio:"
// followed by the UID, and the bare UID used by the simulated world, the sound probe and
// outputUID().
constexpr const char* kUSB = "audio:AppleUSBAudioEngine:Generic:USB Audio Interface:14100000:1,2";
constexpr const char* kUSBUID = "AppleUSBAudioEngine:Generic:USB Audio Interface:14100000:1,2";
constexpr const char* kHeadphones = "audio:BuiltInHeadphoneOutputDevice";

// The tests compare three views of the same order: stored() reads the preferences in memory,
// savedOutputs() the settings file, and outputRows() what the card really shows.
class SettingsAutomaticTest : public shelltest::SettingsFixture {
  protected:
    SettingsAutomaticTest() : SettingsFixture("settings-automatic") {}

    void SetUp() override {
        SettingsFixture::SetUp();
        open(SettingsSection::devices, DeviceSettingsTab::automatic);
    }

    QQuickWindow& quick() const { return window().quickWindow(); }
    // What the output card shows, top to bottom: the listed ids with their numbers.
    std::vector<std::pair<std::string, QString>> outputRows() {
        // Qt Quick may place items only when it prepares a frame, so one is grabbed before any
        // position is read.
        support::grabItem(quick());
        std::vector<std::pair<double, std::pair<std::string, QString>>> rows;
        for (QQuickItem* i : support::allItems(item("automaticOutputCard"))) {
            const QString name = i->objectName();
            if (!name.startsWith("automaticRow_") || !i->isVisible()) continue;
            // Keeps the scene height beside each row, since the order of the item tree need not be
            // the order on screen. mid(13) cuts off "automaticRow_", which is 13 characters long.
            rows.push_back({i->mapToScene(QPointF()).y(),
                            {name.mid(13).toStdString(),
                             support::findItem(i, "automaticNumber")->property("text").toString()}});
        }
        std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<std::pair<std::string, QString>> out;
        for (const auto& r : rows)
            out.push_back(r.second);
        return out;
    }
    std::vector<std::string> stored(bool input = false) const {
        const auto& advanced = delegate->model->preferences->advanced;
        // Missing advanced settings, a list that was never set and an empty list all come back as
        // an empty vector.
        if (!advanced) return {};
        return (input ? advanced->automaticInputIDs : advanced->automaticOutputIDs)
            .value_or(std::vector<std::string>());
    }
    std::vector<std::string> savedOutputs() {
        // Lets a virtual second pass first, so that a save waiting on the clock reaches the file
        // before it is read.
        time.advance(1.0);
        support::settle(time);
        return nlohmann::json::parse(env.read(env.settingsFile()))["advanced"]["automaticOutputIDs"]
            .get<std::vector<std::string>>();
    }
    QQuickItem* inOutput(const std::string& id, const char* name) const {
        // Searches the output card only, then inside the one row, because the part names repeat
        // from row to row. Null means the device has no row in the list, which the unticking test
        // relies on.
        QQuickItem* row = support::findItem(item("automaticOutputCard"),
                                            QStringLiteral("automaticRow_") + QString::fromStdString(id));
        return row ? support::findItem(row, name) : nullptr;
    }
    void clickAt(QQuickItem* target) {
        ASSERT_NE(target, nullptr);
        support::grabItem(quick());
        scrollTo(target);
        // The centre is worked out after scrolling, since scrolling moves the target within the
        // window.
        QTest::mouseClick(&quick(), Qt::LeftButton, Qt::NoModifier, centre(target));
        support::settle(time);
    }
    static QPoint centre(QQuickItem* target) {
        return target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint();
    }
    std::string outputUID() const {
        // Looks up the model's current output among the present devices; the result is empty when
        // none has that id.
        for (const AudioDevice& d : delegate->model->devices.get())
            if (d.id == delegate->model->outputID.get()) return d.uid;
        return {};
    }
    // The shown output devices in catalog order: what the lists start from.
    std::vector<std::string> shownOutputs() const {
        std::vector<std::string> out;
        for (const DeviceBookmark& b : delegate->model->catalogEntries())
            if (b.supportsOutput && b.showOutput) out.push_back(b.id);
        return out;
    }
};

TEST_F(SettingsAutomaticTest, TheListsStartFromTheShownDevicesWithBothSwitchesOff) {
    const std::vector<std::string> shown = shownOutputs();
    // Fewer devices would make the order checks in this file say little.
    ASSERT_GE(shown.size(), 3u);
    EXPECT_EQ(stored(), shown);
    const auto rows = outputRows();
    ASSERT_EQ(rows.size(), shown.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].first, shown[i]);
        EXPECT_EQ(rows[i].second, QString::number(i + 1));
    }
    EXPECT_FALSE(stored(true).empty());
    EXPECT_FALSE(item("switchAutoOutput")->property("checked").toBool());
    EXPECT_FALSE(item("switchAutoInput")->property("checked").toBool());
    // Switching by priority on demand is offered only once a switch is on; the drag test sees it
    // enabled after turning on the output switch.
    EXPECT_FALSE(item("automaticSwitchNow")->isEnabled());
    EXPECT_TRUE(support::qtWarnings().empty());
}

TEST_F(SettingsAutomaticTest, DraggingTheInterfaceToTheTopAndSwitchingOnMakesItTheOutputHeardThere) {
    shelltest::DelegateSound sound{world, time};
    const std::vector<std::string> before = stored();
    // The interface has to be listed already, as the drag moves an existing row and adds none.
    ASSERT_NE(std::find(before.begin(), before.end(), kUSB), before.end());
    QQuickItem* handle = inOutput(kUSB, "orderRowHandleArea");
    ASSERT_NE(handle, nullptr);
    support::grabItem(quick());
    scrollTo(handle);
    support::grabItem(quick());
    const QPoint from = centre(handle);
    // The drop point lies 20 pixels above the middle of the first row's handle, so the interface
    // lands before that row and not after it.
    const QPoint top = centre(inOutput(stored().front(), "orderRowHandleArea")) - QPoint(0, 20);
    QTest::mousePress(&quick(), Qt::LeftButton, Qt::NoModifier, from);
    // Ten even steps, as a hand would move: i = 5 is halfway and i = 10 is exactly the drop point.
    for (int i = 1; i <= 10; ++i)
        QTest::mouseMove(&quick(), from + (top - from) * i / 10);
    QTest::mouseRelease(&quick(), Qt::LeftButton, Qt::NoModifier, top);
    support::settle(time);
    // The new order is saved while the switch is still off; reordering alone does not depend on
    // it.
    EXPECT_EQ(savedOutputs().front(), kUSB);
    EXPECT_EQ(outputRows().front(), (std::pair<std::string, QString>{kUSB, "1"}));

    click("switchAutoOutput");
    EXPECT_TRUE(delegate->model->preferences->advanced->autoOutput);
    EXPECT_EQ(outputUID(), kUSBUID);
    EXPECT_TRUE(item("automaticSwitchNow")->isEnabled());
    // The 440 Hz tone is the player's, so this checks that sound arrives at the device and not
    // just that the model names it as output.
    EXPECT_GT(sound.heard(kUSBUID).tone(440), 1e-3) << "the player is heard on the interface";

    // A manual switch holds until "立即按优先级切换" switches back.
    for (const DeviceBookmark& b : delegate->model->catalogEntries())
        if (b.id == kHeadphones) delegate->model->selectBookmark(b, false);
    support::settle(time);
    ASSERT_EQ(outputUID(), "BuiltInHeadphoneOutputDevice");
    click("automaticSwitchNow");
    EXPECT_EQ(outputUID(), kUSBUID);
}

TEST_F(SettingsAutomaticTest, DownOnAFocusedHandleMovesTheDevice) {
    const std::string first = stored().front();
    QQuickItem* handle = inOutput(first, "orderRowHandleArea");
    // The click is there to give the handle keyboard focus, without which Down would not reach it.
    clickAt(handle);
    ASSERT_TRUE(handle->hasActiveFocus());
    QTest::keyClick(&quick(), Qt::Key_Down);
    support::settle(time);
    // One press moves the device one place: from index 0 to index 1, shown as number 2.
    EXPECT_EQ(stored()[1], first);
    EXPECT_EQ(outputRows()[1], (std::pair<std::string, QString>{first, "2"}));
}

TEST_F(SettingsAutomaticTest, UntickingMakesACandidateInCatalogOrderAndTickingPutsItLast) {
    const std::vector<std::string> shown = shownOutputs();
    const std::string first = shown.front();
    clickAt(
        support::findItem(item("automaticOutputCard"), QString::fromStdString("automaticCheckbox_" + first)));
    const std::vector<std::string> unticked = stored();
    EXPECT_EQ(std::count(unticked.begin(), unticked.end(), first), 0);
    // Looked up again because the list has changed: the check box of a listed row and that of a
    // candidate share one object name, and the earlier item may be gone.
    QQuickItem* candidate =
        support::findItem(item("automaticOutputCard"), QString::fromStdString("automaticCheckbox_" + first));
    ASSERT_NE(candidate, nullptr);
    EXPECT_FALSE(inOutput(first, "orderRowHandleArea")) << "no longer a row of the list";

    clickAt(candidate);
    EXPECT_EQ(stored().back(), first);
    // The list is back to its full length with the device at its end. With three shown devices,
    // unticking leaves two, and ticking again makes it number 3.
    EXPECT_EQ(outputRows().back(), (std::pair<std::string, QString>{first, QString::number(shown.size())}));
}

TEST_F(SettingsAutomaticTest, AnUnpluggedDeviceStaysInItsPlaceMarkedOffline) {
    const std::vector<std::string> before = stored();
    EXPECT_FALSE(inOutput(kUSB, "automaticOffline")->isVisible());
    // Removes the device from the simulated world, then has the model refresh, so the list is
    // checked against a device that is really absent.
    world->removeDevice(world->deviceWithUID(kUSBUID));
    delegate->model->refresh(false);
    support::settle(time);
    EXPECT_EQ(stored(), before);
    EXPECT_TRUE(inOutput(kUSB, "automaticOffline")->isVisible());
    const auto rows = outputRows();
    // The place is taken from the list before the removal; if the interface was second there,
    // rows[1] must still be the interface.
    const auto at = std::find(before.begin(), before.end(), kUSB) - before.begin();
    EXPECT_EQ(rows[static_cast<std::size_t>(at)].first, kUSB);
}

TEST_F(SettingsAutomaticTest, AnEmptyListSaysSoAndItsDevicesBecomeCandidatesInCatalogOrder) {
    QQuickItem* card = item("automaticOutputCard");
    QQuickItem* empty = support::findItem(card, "automaticEmpty");
    ASSERT_NE(empty, nullptr);
    EXPECT_FALSE(empty->isVisible());
    // Assistive technologies meet a check box naming the device and the direction.
    const std::string first = stored().front();
    QAccessibleInterface* box = QAccessible::queryAccessibleInterface(
        support::findItem(card, QString::fromStdString("automaticCheckbox_" + first)));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->role(), QAccessible::CheckBox);
    EXPECT_TRUE(box->state().checked);
    std::string firstName;
    for (const DeviceBookmark& b : delegate->model->catalogEntries())
        if (b.id == first) firstName = b.displayName();
    EXPECT_EQ(box->text(QAccessible::Name), QString::fromStdString("将 " + firstName + " 加入自动输出候选"));

    // Unticked last first, so the order they left in is not the catalog's.
    const std::vector<std::string> listed = stored();
    // Walks a copy, as each click shortens the stored list. With A, B, C listed, they leave as C,
    // B, A, so candidates simply appended in that order would fail the comparison below.
    for (auto id = listed.rbegin(); id != listed.rend(); ++id)
        clickAt(support::findItem(card, QString::fromStdString("automaticCheckbox_" + *id)));
    EXPECT_TRUE(stored().empty());
    EXPECT_TRUE(empty->isVisible());

    std::vector<std::string> outputs;
    for (const DeviceBookmark& b : delegate->model->catalogEntries())
        if (b.supportsOutput) outputs.push_back(b.id);
    support::grabItem(quick());
    std::vector<std::pair<double, std::string>> candidates;
    for (QQuickItem* i : support::allItems(card))
        if (i->objectName().startsWith("automaticCheckbox_") && i->isVisible())
            candidates.push_back({i->mapToScene(QPointF()).y(), i->objectName().mid(18).toStdString()});
    // Pairs sort by height first, which gives the order on screen from top to bottom.
    std::sort(candidates.begin(), candidates.end());
    std::vector<std::string> shownOrder;
    for (const auto& c : candidates)
        shownOrder.push_back(c.second);
    EXPECT_EQ(shownOrder, outputs);
    EXPECT_TRUE(support::qtWarnings().empty());
}

} // namespace
