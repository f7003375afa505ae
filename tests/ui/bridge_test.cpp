// The bridge between the model and QML: one NOTIFY per changed value per model turn, emitted on the next
// Qt turn; keyed lists that change by insert, remove, move and dataChanged (never a reset), so delegates
// keep their identity and hover; a delegate or control whose own press removes or hides it.
#include "look_fixture.h"
#include "ui/bridge/keyed_list_model.h"

#include <QAbstractItemModelTester>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

namespace {

using looktest::LookTest;
using support::QuickScene;

class BridgeTest : public LookTest {};

// The spies are attached after start(), so signals from starting up are not counted. The edits are
// then followed through two separate steps: the virtual dispatcher's pump and the Qt event loop.
TEST_F(BridgeTest, OneSignalPerChangedValuePerModelTurnOnTheNextQtTurn) {
    start();
    QSignalSpy compact(bridge.get(), &ui::AppModelBridge::compactChanged);
    QSignalSpy theme(bridge.get(), &ui::AppModelBridge::themeIDChanged);
    QSignalSpy hud(bridge.get(), &ui::AppModelBridge::hudStyleChanged);
    QSignalSpy density(bridge.get(), &ui::AppModelBridge::glassDensityChanged);
    QSignalSpy processing(bridge.get(), &ui::AppModelBridge::processingEnabledChanged);
    QSignalSpy showInput(bridge.get(), &ui::AppModelBridge::showInputChanged);
    QSignalSpy turns(bridge.get(), &ui::AppModelBridge::turnApplied);

    // One model turn with several changes, one of them made twice and one undone.
    auto& interface = [&]() -> InterfaceSettings& {
        auto& prefs = model->preferences.edit();
        if (!prefs.advanced) prefs.advanced = AdvancedPreferences();
        return prefs.advanced->interface;
    }();
    interface.compact = true;
    interface.themeID = "ocean";
    interface.hudStyle = "dark";
    // Three writes ending on "dark" must yield one signal, since the bridge compares values per
    // turn and does not count writes.
    interface.hudStyle = "glass";
    interface.hudStyle = "dark";
    interface.showInput = false;
    interface.showInput = true;
    interface.panelGlassDensity = 0.35; // the effective value it already had
    model->preferences.edit().processingEnabled = false;
    // Pumping runs the model's side only. Qt events have not been processed yet, so a signal
    // counted here would have been emitted synchronously, letting QML react in the middle of a
    // model change.
    time.pump();
    EXPECT_EQ(compact.count() + theme.count() + hud.count(), 0) << "not inside the model's notification";
    support::processQtEvents();
    EXPECT_EQ(compact.count(), 1);
    EXPECT_EQ(theme.count(), 1);
    EXPECT_EQ(hud.count(), 1);
    EXPECT_EQ(processing.count(), 1);
    EXPECT_EQ(density.count(), 0);
    EXPECT_EQ(showInput.count(), 0);
    EXPECT_EQ(turns.count(), 1);
    EXPECT_TRUE(bridge->compact());
    EXPECT_EQ(bridge->themeID(), "ocean");
    EXPECT_EQ(bridge->hudStyle(), "dark");
    EXPECT_FALSE(bridge->processingEnabled());

    // A turn that changes nothing the bridge shows.
    model->systemVolume = 0.25f;
    // The volume and the error text change the model but none of the bridge's shown values, so
    // turnApplied must stay at 1: a turn without a visible change is not announced.
    model->errorMessage = std::string("保存设置失败：磁盘已满");
    settle();
    EXPECT_EQ(turns.count(), 1);
    EXPECT_EQ(compact.count(), 1);
}

TEST_F(BridgeTest, UnknownThemeOrModeTextIsRefusedWithAWarning) {
    start();
    // Both refused texts are expected to log a warning. The flag is lowered for this test, and the
    // warnings are counted and then cleared at the end.
    failOnQtWarnings = false;
    // Matching is case-sensitive: "ocean" is accepted in the test above, while "Ocean" is refused
    // and leaves the theme at "classic".
    bridge->setAppearanceTheme("Ocean");
    bridge->setAppearanceMode("dim");
    settle();
    EXPECT_EQ(support::qtWarnings().size(), 2u);
    EXPECT_EQ(bridge->themeID(), "classic");
    support::clearQtWarnings();
}

struct Row {
    QString id;
    QString label;
    int level = 0;
};

// The first function gives the key by which old and new rows are matched; the list pairs each role
// name with its getter. The names matter outside C++ too: kList's delegate binds its required
// properties rowID and label to them.
std::unique_ptr<ui::KeyedListModel<Row>> rowsModel() {
    return std::make_unique<ui::KeyedListModel<Row>>(
        [](const Row& r) { return r.id; }, std::vector<ui::KeyedListModel<Row>::Role>{
                                               {"rowID", [](const Row& r) { return QVariant(r.id); }},
                                               {"label", [](const Row& r) { return QVariant(r.label); }},
                                               {"level", [](const Row& r) { return QVariant(r.level); }}});
}

// Reads the rows already applied, not those still waiting after setRows, so call it after
// processQtEvents or applyNow.
std::vector<QString> ids(const ui::KeyedListModel<Row>& list) {
    std::vector<QString> out;
    for (const Row& r : list.rows())
        out.push_back(r.id);
    return out;
}

class KeyedListTest : public support::QtTest {};

// Each step starts from the list the previous step left, so the order of the table matters, and
// inserting a step changes the expected counts of the next one.
TEST_F(KeyedListTest, ListsChangeRowByRowAndNeverReset) {
    auto list = rowsModel();
    // Checks the model's structure and signals during every change below. In this mode it reports
    // a violation as a Qt warning and does not abort.
    QAbstractItemModelTester tester(list.get(), QAbstractItemModelTester::FailureReportingMode::Warning);
    QSignalSpy resets(list.get(), &QAbstractItemModel::modelReset);
    QSignalSpy changed(list.get(), &QAbstractItemModel::dataChanged);
    struct Step {
        std::vector<Row> rows;
        std::vector<QString> expected;
        ui::KeyedListModelBase::Counts delta; // inserted, removed, moved, changed
    };
    // Minimal edits are expected. Bringing c to the front of a, b, c is one move, not two. From c,
    // b to d, b, e, c there are two inserts, one move and one change, as c's label becomes C2. Of
    // two rows with the key x the first wins and the second is dropped, while the four old rows
    // go.
    const Step steps[] = {
        {{{"a", "A", 1}, {"b", "B", 1}, {"c", "C", 1}}, {"a", "b", "c"}, {3, 0, 0, 0}},
        {{{"a", "A", 1}, {"b", "B", 1}, {"c", "C", 1}}, {"a", "b", "c"}, {0, 0, 0, 0}},
        {{{"c", "C", 1}, {"a", "A", 1}, {"b", "B", 1}}, {"c", "a", "b"}, {0, 0, 1, 0}},
        {{{"c", "C", 1}, {"b", "B", 2}}, {"c", "b"}, {0, 1, 0, 1}},
        {{{"d", "D", 1}, {"b", "B", 2}, {"e", "E", 1}, {"c", "C2", 1}}, {"d", "b", "e", "c"}, {2, 0, 1, 1}},
        {{{"x", "X", 1}, {"x", "X again", 2}}, {"x"}, {1, 4, 0, 0}},
        {{}, {}, {0, 1, 0, 0}},
    };
    ui::KeyedListModelBase::Counts before{};
    for (const Step& step : steps) {
        // setRows only stores the rows; the list changes on the next Qt turn, which hasPendingRows
        // shows before and after.
        list->setRows(step.rows);
        EXPECT_TRUE(list->hasPendingRows());
        support::processQtEvents();
        EXPECT_FALSE(list->hasPendingRows());
        EXPECT_EQ(ids(*list), step.expected);
        // The counters run on over the list's whole life, so each step is judged by the difference
        // from the copy kept in before.
        const auto& now = list->counts();
        EXPECT_EQ(now.inserted - before.inserted, step.delta.inserted);
        EXPECT_EQ(now.removed - before.removed, step.delta.removed);
        EXPECT_EQ(now.moved - before.moved, step.delta.moved);
        EXPECT_EQ(now.changed - before.changed, step.delta.changed);
        before = now;
    }
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(list->indexOf("x"), -1);
}

TEST_F(KeyedListTest, OnlyTheChangedRolesAreAnnouncedAndIndexesFollowTheirRow) {
    auto list = rowsModel();
    list->setRows({{"a", "A", 1}, {"b", "B", 1}});
    list->applyNow();
    // Qt carries a persistent index along with a moved row but invalidates it when the row is
    // removed. Following b from row 1 to row 0 therefore proves a real move and not a removal plus
    // an insertion.
    QPersistentModelIndex b = list->index(1);
    QSignalSpy changed(list.get(), &QAbstractItemModel::dataChanged);
    list->setRows({{"b", "B", 5}, {"a", "A", 1}});
    list->applyNow();
    EXPECT_EQ(b.row(), 0) << "the persistent index moved with its row";
    ASSERT_EQ(changed.count(), 1);
    // The third argument of dataChanged is the list of roles. Only level went from 1 to 5, so
    // label must not be named, or its bindings would be evaluated for nothing.
    EXPECT_EQ(changed[0][2].value<QList<int>>(), QList<int>{list->role("level")});
    EXPECT_EQ(list->data(b, list->role("level")).toInt(), 5);
    EXPECT_EQ(list->role("nothing"), -1);
    // The list offers only its own named roles; asking for another one, even Qt's standard display
    // role, gives an invalid QVariant.
    EXPECT_FALSE(list->data(list->index(0), Qt::DisplayRole).isValid());
}

// Stands in for a model operation a delegate calls: it hands the list a new set of rows at once.
class RowController : public QObject {
    Q_OBJECT
  public:
    explicit RowController(ui::KeyedListModel<Row>& list) : list_(list) {}
    // Builds the shortened list from the applied rows and queues it. Looking the id up straight
    // afterwards records whether the removal was deferred: true means the row was still listed
    // when the call returned.
    Q_INVOKABLE void remove(const QString& id) {
        std::vector<Row> rows;
        for (const Row& r : list_.rows())
            if (r.id != id) rows.push_back(r);
        list_.setRows(rows);
        ++calls;
        listedAfterCall = list_.indexOf(id) >= 0;
    }
    // Called by the handler after remove: the delegate is still there to call it.
    Q_INVOKABLE void handlerFinished(const QString& delegateName) { finishedBy = delegateName; }
    int calls = 0;
    bool listedAfterCall = false;
    QString finishedBy;

  private:
    // Held by reference, so the list must outlive the controller; the tests declare the list
    // first.
    ui::KeyedListModel<Row>& list_;
};

// The object names built from rowID, such as "row-b" and "remove-b", are what the tests search
// for. The click handler reads row.objectName after remove has returned, which works only while
// the delegate still exists.
const QByteArray kList = R"(
import QtQuick
import Brevaly.Look
import Brevaly.Bridge
ListView {
    id: view
    required property KeyedListModel rows
    required property QtObject controller
    width: 200; height: 200
    model: rows
    delegate: Item {
        id: row
        required property string rowID
        required property string label
        objectName: "row-" + rowID
        width: 200; height: 40
        property string shown: label
        PanelIconButton {
            objectName: "remove-" + row.rowID
            x: 160
            symbol: "xmark"
            onClicked: {
                view.controller.remove(row.rowID)
                view.controller.handlerFinished(row.objectName)
            }
        }
    }
}
)";

// kList over `list`, its delegates calling `controller`, shown.
std::unique_ptr<QuickScene> showList(ui::KeyedListModel<Row>& list, RowController& controller) {
    // The casts fix the type stored in the QVariant. A class template cannot carry its own
    // Q_OBJECT, so QML has to receive the list as its non-template base.
    auto scene =
        QuickScene::fromText(kList,
                             {{"rows", QVariant::fromValue(static_cast<ui::KeyedListModelBase*>(&list))},
                              {"controller", QVariant::fromValue(static_cast<QObject*>(&controller))}},
                             {200, 200});
    scene->show();
    return scene;
}

TEST_F(KeyedListTest, ADelegateKeepsItsIdentityAndHoverAcrossUpdatesOfItsRow) {
    auto list = rowsModel();
    list->setRows({{"a", "A", 1}, {"b", "B", 1}, {"c", "C", 1}});
    list->applyNow();
    RowController controller(*list);
    auto scene = showList(*list, controller);
    // A QPointer turns null when the item is destroyed, so a new delegate that happened to get the
    // same address could not pass for the old one.
    QPointer<QQuickItem> rowB = support::findItem(scene->root(), "row-b");
    QQuickItem* button = support::findItem(scene->root(), "remove-b");
    ASSERT_TRUE(rowB && button);
    scene->moveMouse(button, {10, 10});
    ASSERT_TRUE(button->property("hovered").toBool());

    // One update moves b to the top, renames it, changes its level and appends d. The existing
    // delegate has to take all of that without being recreated.
    list->setRows({{"b", "B, renamed", 2}, {"a", "A", 1}, {"c", "C", 1}, {"d", "D", 1}});
    support::processQtEvents();
    EXPECT_EQ(support::findItem(scene->root(), "row-b"), rowB.data()) << "the same delegate";
    EXPECT_EQ(rowB->property("shown").toString(), "B, renamed");
    // The row moved to the top; the pointer stays where it was, so hover follows what lies under it.
    scene->moveMouse(button, {10, 10});
    EXPECT_TRUE(button->property("hovered").toBool());
}

TEST_F(KeyedListTest, ADelegateThatRemovesItsOwnRowOnClickIsNotDestroyedInsideItsHandler) {
    auto list = rowsModel();
    list->setRows({{"a", "A", 1}, {"b", "B", 1}, {"c", "C", 1}});
    list->applyNow();
    RowController controller(*list);
    auto scene = showList(*list, controller);
    QPointer<QQuickItem> rowB = support::findItem(scene->root(), "row-b");
    QQuickItem* button = support::findItem(scene->root(), "remove-b");
    ASSERT_TRUE(rowB && button);
    scene->moveMouse(button, {10, 10});
    // The press and release are delivered before this returns, so onClicked has already run to its
    // end when the next lines check the controller.
    QTest::mouseClick(&scene->window(), Qt::LeftButton, {}, button->mapToScene({10, 10}).toPoint());
    EXPECT_EQ(controller.calls, 1);
    EXPECT_TRUE(controller.listedAfterCall) << "the removal waits for the next turn";
    EXPECT_EQ(controller.finishedBy, "row-b") << "the delegate outlived its own handler";
    // The delegate may go some event rounds after its row does, so the test waits for the pointer
    // to become null.
    support::processQtEventsUntil([&] { return rowB.isNull(); }, 2);
    EXPECT_EQ(ids(*list), (std::vector<QString>{"a", "c"}));
    EXPECT_TRUE(rowB.isNull());
    EXPECT_NE(support::findItem(scene->root(), "row-c"), nullptr);
}

// The Loader destroys its button as soon as processingEnabled turns true, and the button's own
// click causes that. Immediate notification would delete the button while its handler is running;
// the bridge's delay to the next Qt turn prevents this.
TEST_F(BridgeTest, AButtonThatHidesItselfWhenPressedIsNotRebuiltInsideItsHandler) {
    start();
    model->setProcessing(false);
    settle();
    auto scene = QuickScene::fromText(R"(
import QtQuick
import Brevaly.Look
import Brevaly.Bridge
Item {
    id: root
    required property AppModelBridge model
    width: 200; height: 60
    Loader {
        active: !root.model.processingEnabled
        sourceComponent: PanelActionButton { objectName: "open"; text: "开启"; prominent: true
                                             onClicked: root.model.setProcessing(true) }
    }
}
)",
                                      {{"model", QVariant::fromValue(bridge.get())}}, {200, 60});
    scene->show();
    QPointer<QQuickItem> open = support::findItem(scene->root(), "open");
    ASSERT_TRUE(open);
    scene->click(open, {10, 10});
    // The model has changed already, while the button is still there because the bridge has not
    // yet told QML.
    EXPECT_TRUE(model->preferences->processingEnabled);
    EXPECT_FALSE(open.isNull()) << "the view changes on the bridge's turn, not in the click";
    settle();
    support::processQtEventsUntil([&] { return open.isNull(); }, 2);
    EXPECT_TRUE(open.isNull());
    EXPECT_TRUE(bridge->processingEnabled());
}

} // namespace

#include "bridge_test.moc"
