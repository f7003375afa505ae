// The look's buttons beyond their colours: the help text shows after the hover delay (on the virtual clock)
// and leaves with the pointer; toggles speak their value; the borderless and link buttons hover, press,
// click and speak like the others; a platform image that names a symbol draws that symbol.
#include "look_fixture.h"
#include "support/temporary_folder.h"
#include "ui/look/appearance_palette.h"
#include "ui/look/hover_help.h"
#include "ui/look/panel_symbol.h"

#include <QAccessible>
#include <QQuickItem>

namespace {

using looktest::LookTest;
using support::pixel;
using support::QuickScene;
using support::sameColor;

// Four of the buttons raise the same root.clicks, so the tests read it as a running total. The
// mute button is active while that total is odd: one click takes it from 0 to 1, and its help,
// name and value all follow through their bindings.
const QByteArray kHelp = R"(
import QtQuick
import Brevaly.Look
Item {
    id: root
    property int clicks: 0
    width: 360; height: 240
    Rectangle { anchors.fill: parent; color: PanelTheme.background }
    PanelIconButton { objectName: "mute"; x: 10; y: 10; symbol: "speaker.wave.2"; warning: true
                      active: root.clicks % 2 === 1
                      help: active ? "取消静音" : "静音"; accessibleName: "音乐 " + help
                      accessibleValue: active ? "已静音" : "未静音"
                      onClicked: root.clicks += 1 }
    PanelIconButton { objectName: "settings"; x: 50; y: 10; symbol: "gearshape"; help: "设置、设备与场景" }
    PanelActionButton { objectName: "retry"; x: 90; y: 10; text: "重试"; help: "再试一次" }
    PanelBorderlessButton { objectName: "borderless"; x: 10; y: 60; text: "查看原因"; pixelSize: 11
                            color: PanelTheme.danger; help: "处理失败的原因"; onClicked: root.clicks += 1 }
    PanelBorderlessButton { objectName: "borderlessOff"; x: 120; y: 60; text: "重试连接"; enabled: false
                            onClicked: root.clicks += 1 }
    PanelLinkButton { objectName: "link"; x: 10; y: 110; text: "稍后提醒"; help: "明天再提醒"
                      onClicked: root.clicks += 1 }
    PanelImage { objectName: "appSymbol"; x: 10; y: 150; width: 25; height: 25; symbol: "app"
                 symbolSize: 22 }
}
)";

// Each test gets a fresh fixture and so a fresh scene, with clicks at 0 and every help text as
// written above, whatever another test changed.
class HelpTest : public LookTest {
  protected:
    // The base is set up and started before the scene is loaded. A failed assertion here also
    // keeps the test body from running, so the tests may use the scene's root unchecked. The last
    // step parks the pointer, so no button starts out hovered.
    void SetUp() override {
        LookTest::SetUp();
        start();
        scene = QuickScene::fromText(kHelp, {}, {360, 240});
        ASSERT_NE(scene->root(), nullptr);
        scene->show();
        away();
    }
    // The ASSERT macros return without a value and so cannot be used here. A missing name is
    // recorded as a failure and the caller still gets null.
    QQuickItem* item(const char* name) {
        QQuickItem* i = support::findItem(scene->root(), name);
        EXPECT_NE(i, nullptr) << name;
        return i;
    }
    // (350, 230) is near the bottom right corner of the 360 by 240 scene, clear of every item. The
    // colour tests also sample the bare background there.
    void away() { scene->moveMouse(nullptr, {350, 230}); }
    // Moves the virtual clock only, so no test really waits.
    void advance(double seconds) { time.advance(seconds); }
    // Whether a visible text with these words is anywhere in the window, the tooltip's layer included.
    bool showsText(const QString& text) {
        // Starts at the window's content item because a tooltip is not a child of the scene's
        // root. The class check keeps out buttons, which have a text property of their own.
        for (QQuickItem* i : support::allItems(scene->window().contentItem()))
            if (i->isVisible() && i->property("text").toString() == text && i->inherits("QQuickText")) {
                // Visible up the whole chain, popup layer included.
                bool shown = true;
                // An item's opacity property does not include that of its parents: a label at 1
                // inside a layer at 0 still reports 1. So each ancestor has to be looked at.
                for (QQuickItem* p = i; p; p = p->parentItem())
                    shown = shown && p->isVisible() && p->opacity() > 0;
                // A hidden match does not end the search, since another item may show the same
                // words.
                if (shown) return true;
            }
        return false;
    }
    // Qt's accessibility cache owns the interface, so callers must not delete it or use it once
    // the item is gone.
    QAccessibleInterface* accessible(const char* name) {
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(item(name));
        EXPECT_NE(a, nullptr) << name;
        return a;
    }
    std::unique_ptr<QuickScene> scene;
};

TEST_F(HelpTest, HelpShowsAfterTheHoverDelayAndLeavesWithThePointer) {
    struct Case {
        const char* name;
        const char* help;
    };
    // Every round ends with the pointer away from the button, which the next round needs in order
    // to start its own hover from zero.
    for (const Case& c : {Case{"settings", "设置、设备与场景"}, Case{"retry", "再试一次"},
                          Case{"borderless", "处理失败的原因"}, Case{"link", "明天再提醒"}}) {
        const QString help = QString::fromUtf8(c.help);
        QQuickItem* button = item(c.name);
        scene->moveMouse(button, {6, 6});
        settle();
        EXPECT_FALSE(showsText(help)) << c.name << " not before the delay";
        // The fader's delay: one second.
        advance(0.95);
        settle();
        EXPECT_FALSE(showsText(help)) << c.name << " not just before the delay";
        // Brings the hover to 0.95 + 0.1 = 1.05 seconds, so the help has to appear within 0.05
        // either side of the one second delay.
        advance(0.1);
        settle();
        EXPECT_TRUE(showsText(help)) << c.name << " after the delay";
        away();
        settle();
        EXPECT_FALSE(showsText(help)) << c.name << " gone with the pointer";
        // A short visit starts no help of its own later.
        scene->moveMouse(button, {6, 6});
        advance(0.5);
        away();
        // 1.5 seconds have now passed since the pointer came in, more than the full delay, so a
        // timer that leaving did not stop would show its help here.
        advance(1);
        settle();
        EXPECT_FALSE(showsText(help)) << c.name << " a short visit shows nothing";
    }
    // A help with markup in it (a device's name) shows as written.
    QQuickItem* settings = item("settings");
    const QString marked = QStringLiteral("<b>AirPods</b> · 管理设备");
    settings->setProperty("help", marked);
    scene->moveMouse(settings, {6, 6});
    advance(ui::HoverHelp::kDelay);
    settle();
    EXPECT_TRUE(showsText(marked));
    // showsText() compares the text property, which holds the tags even when they are rendered as
    // markup. Only the format tells whether they appear literally.
    for (QQuickItem* i : support::allItems(scene->window().contentItem()))
        if (i->inherits("QQuickText") && i->property("text").toString() == marked) {
            EXPECT_EQ(i->property("textFormat").toInt(), 0) << "Text.PlainText";
        }
    away();
    settle();

    // A help that empties while shown goes at once, and comes back after the delay with a text again.
    QQuickItem* retry = item("retry");
    // The tooltip is looked up by name as a plain QObject, so that its visible property can be
    // read even while its text is empty and showsText() has no words to look for.
    auto* retryHelp = retry->findChild<QObject*>(QStringLiteral("actionButtonHelp"));
    ASSERT_NE(retryHelp, nullptr);
    scene->moveMouse(retry, {6, 6});
    advance(1.05);
    settle();
    ASSERT_TRUE(retryHelp->property("visible").toBool());
    // The pointer rests on the button from here until the help is back, so only the text can be
    // the cause of what changes.
    retry->setProperty("help", QString());
    settle();
    EXPECT_FALSE(retryHelp->property("visible").toBool()) << "no empty tooltip";
    retry->setProperty("help", QStringLiteral("再试一次"));
    settle();
    EXPECT_FALSE(retryHelp->property("visible").toBool());
    // The delay counts again from the moment the text came back, although the pointer never left.
    advance(1.05);
    settle();
    EXPECT_TRUE(showsText(QStringLiteral("再试一次")));
    away();
    settle();

    // The help follows its button's state while shown.
    QQuickItem* mute = item("mute");
    scene->moveMouse(mute, {6, 6});
    advance(ui::HoverHelp::kDelay);
    settle();
    EXPECT_TRUE(showsText(QStringLiteral("静音")));
    // The click raises the total to 1 and so changes the help text. No time is advanced
    // afterwards: the open tooltip must swap its words without a new delay.
    scene->click(mute, {6, 6});
    settle();
    EXPECT_TRUE(showsText(QStringLiteral("取消静音")));
    EXPECT_FALSE(showsText(QStringLiteral("静音")));
    // Leaves by way of the window itself instead of moving to an empty spot in it, and the help
    // must go just the same.
    scene->leave();
    settle();
    EXPECT_FALSE(showsText(QStringLiteral("取消静音")));
}

TEST_F(HelpTest, AToggleIconButtonSpeaksItsValueAndCheckedState) {
    QAccessibleInterface* mute = accessible("mute");
    EXPECT_EQ(mute->role(), QAccessible::Button);
    EXPECT_TRUE(mute->state().checkable);
    EXPECT_FALSE(mute->state().checked);
    EXPECT_EQ(mute->text(QAccessible::Name), QStringLiteral("音乐 静音"));
    EXPECT_EQ(mute->text(QAccessible::Description), QStringLiteral("未静音"));
    // The toggle runs the button's onClicked, which raises the total to 1. The checked state, the
    // name and the description then change because they are bound to it, not because the action
    // set them.
    mute->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    settle();
    EXPECT_TRUE(mute->state().checked);
    EXPECT_EQ(mute->text(QAccessible::Name), QStringLiteral("音乐 取消静音"));
    EXPECT_EQ(mute->text(QAccessible::Description), QStringLiteral("已静音"));

    // Without a value a button is a plain button named by its help.
    QAccessibleInterface* settings = accessible("settings");
    EXPECT_FALSE(settings->state().checkable);
    EXPECT_EQ(settings->text(QAccessible::Name), QStringLiteral("设置、设备与场景"));
    EXPECT_TRUE(settings->text(QAccessible::Description).isEmpty());
    QAccessibleInterface* retry = accessible("retry");
    // This button has a help too, but its visible text comes first as its name.
    EXPECT_EQ(retry->text(QAccessible::Name), QStringLiteral("重试"));
    EXPECT_FALSE(retry->state().checkable);
}

// Every button of the look with a value is a toggle by the kit's rule; a text inserted into a label (a
// device's name) is shown as written.
const QByteArray kToggles = R"(
import QtQuick
import Brevaly.Look
Item {
    id: root
    property bool on: false
    readonly property string value: on ? "已开启" : "已关闭"
    width: 360; height: 120
    PanelIconButton { objectName: "icon"; symbol: "speaker.wave.2"; active: root.on; help: "静音"
                      accessibleValue: root.value }
    PanelActionButton { objectName: "action"; x: 40; text: "<b>AirPods</b>"; checked: root.on
                        accessibleValue: root.value }
    PanelBorderlessButton { objectName: "borderless"; y: 40; text: "<i>耳机</i> &amp;"; checked: root.on
                            accessibleValue: root.value }
    PanelLinkButton { objectName: "link"; y: 80; text: "<a href='x'>链接</a>"; checked: root.on
                      accessibleValue: root.value }
    PanelIconButton { objectName: "plain"; x: 200; symbol: "gearshape"; active: true; help: "设置" }
}
)";

TEST_F(HelpTest, EveryButtonWithAValueIsAToggleAndItsLabelIsPlainText) {
    // A second scene next to the one from SetUp. item() and accessible() search the other scene,
    // so the lookups here go to this root directly.
    auto toggles = QuickScene::fromText(kToggles, {}, {360, 120});
    ASSERT_NE(toggles->root(), nullptr);
    toggles->show();
    for (const char* name : {"icon", "action", "borderless", "link"}) {
        SCOPED_TRACE(name);
        QQuickItem* button = support::findItem(toggles->root(), QString::fromLatin1(name));
        ASSERT_NE(button, nullptr);
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(button);
        ASSERT_NE(a, nullptr);
        // All the buttons share this property and the previous round left it on, so each round has
        // to switch it off first. No settle() is needed, as QML bindings update while the property
        // is being set.
        toggles->root()->setProperty("on", false);
        EXPECT_TRUE(a->state().checkable);
        EXPECT_FALSE(a->state().checked);
        EXPECT_EQ(a->text(QAccessible::Description), QStringLiteral("已关闭"));
        toggles->root()->setProperty("on", true);
        EXPECT_TRUE(a->state().checked);
        EXPECT_EQ(a->text(QAccessible::Description), QStringLiteral("已开启"));
        const QString label = button->property("text").toString();
        // The icon button shows a symbol and has no label, so there is nothing to check for it.
        if (label.isEmpty()) continue;
        int labels = 0;
        for (QQuickItem* i : support::allItems(button))
            if (i->inherits("QQuickText") && i->property("text").toString() == label) {
                ++labels;
                EXPECT_EQ(i->property("textFormat").toInt(), 0) << "Text.PlainText";
            }
        // Without the count the loop would also pass when no label matched, for instance if the
        // markup had been stripped from the text.
        EXPECT_EQ(labels, 1);
    }
    // Without a value an active button is a plain button, neither checkable nor checked.
    QAccessibleInterface* plain =
        QAccessible::queryAccessibleInterface(support::findItem(toggles->root(), QStringLiteral("plain")));
    ASSERT_NE(plain, nullptr);
    EXPECT_FALSE(plain->state().checkable);
    EXPECT_FALSE(plain->state().checked);
}

TEST_F(HelpTest, BorderlessAndLinkButtonsHoverPressClickAndSpeak) {
    QImage image = scene->grab();
    QQuickItem* borderless = item("borderless");
    const QColor backdrop = pixel(image, {350, 230});
    // mapToScene turns the button's own point into one of the window's: (1, 1) in a button at (10,
    // 60) is (11, 61).
    EXPECT_TRUE(sameColor(pixel(image, borderless->mapToScene({1, 1})), backdrop, 3)) << "no fill of its own";
    EXPECT_GE(borderless->height(), 28);
    EXPECT_EQ(borderless->property("textColor").value<QColor>(), ui::toQColor(0xb32635)) << "its own colour";
    EXPECT_EQ(item("link")->property("color").value<QColor>(), ui::toQColor(0x286b60)) << "the accent";

    scene->moveMouse(borderless, {1, 1});
    EXPECT_TRUE(borderless->property("hovered").toBool());
    // x 1 and y 14 is at the left edge, halfway down the minimum height of 28, so the sample meets
    // the wash and not the label.
    EXPECT_FALSE(sameColor(pixel(scene->grab(), borderless->mapToScene({1, 14})), backdrop, 3))
        << "a wash under the pointer";
    scene->press(borderless, {1, 14});
    // Read between press and release, as the dimming lasts only while the button is held down. The
    // click counts on release.
    EXPECT_DOUBLE_EQ(borderless->opacity(), 0.6);
    scene->release(borderless, {1, 14});
    EXPECT_EQ(scene->root()->property("clicks").toInt(), 1);
    away();
    EXPECT_TRUE(sameColor(pixel(scene->grab(), borderless->mapToScene({1, 14})), backdrop, 3));

    QQuickItem* off = item("borderlessOff");
    EXPECT_DOUBLE_EQ(off->opacity(), 0.5);
    scene->click(off, {6, 14});
    // The total is checked after each step: it stays at 1 here, the link's click makes it 2, and
    // the two accessible presses make it 3 and 4.
    EXPECT_EQ(scene->root()->property("clicks").toInt(), 1) << "a disabled button does nothing";

    QQuickItem* link = item("link");
    QQuickItem* linkText = item("linkButtonText");
    EXPECT_FALSE(linkText->property("font").value<QFont>().underline());
    scene->moveMouse(link, {2, 2});
    EXPECT_TRUE(linkText->property("font").value<QFont>().underline()) << "underlined under the pointer";
    scene->click(link, {2, 2});
    EXPECT_EQ(scene->root()->property("clicks").toInt(), 2);
    away();
    EXPECT_FALSE(linkText->property("font").value<QFont>().underline());

    QAccessibleInterface* a = accessible("borderless");
    EXPECT_EQ(a->role(), QAccessible::Button);
    EXPECT_EQ(a->text(QAccessible::Name), QStringLiteral("查看原因"));
    // A press from assistive technology has to run the same onClicked as the mouse, with no
    // pointer over the button.
    a->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(scene->root()->property("clicks").toInt(), 3);
    QAccessibleInterface* l = accessible("link");
    EXPECT_EQ(l->role(), QAccessible::Link);
    EXPECT_EQ(l->text(QAccessible::Name), QStringLiteral("稍后提醒"));
    l->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(scene->root()->property("clicks").toInt(), 4);
}

TEST_F(HelpTest, AnImageThatNamesASymbolDrawsThatSymbol) {
    QQuickItem* image = item("appSymbol");
    auto* symbol = qobject_cast<ui::PanelSymbol*>(support::findItem(image, "panelImageSymbol"));
    ASSERT_NE(symbol, nullptr);
    EXPECT_TRUE(symbol->isVisible());
    EXPECT_TRUE(symbol->known());
    // The symbol takes its width from symbolSize, 22, and not from the 25 of the image around it.
    EXPECT_EQ(symbol->width(), 22);
    EXPECT_FALSE(support::findItem(image, "panelImagePicture")->isVisible());
    // Drawn: ink in the symbol's colour inside the square.
    const QImage picture = scene->grab(image);
    // Counts the pixels close to the symbol's colour. The tolerance leaves out most blended edge
    // pixels, and the low bound of 20 asks only that something is drawn, not for a certain shape.
    int ink = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            ink += sameColor(picture.pixelColor(x, y), symbol->color(), 20);
    EXPECT_GT(ink, 20);
}

// A picture's path is a file's name, not a URL: "#", "?", "%" and spaces in it are part of the name.
TEST_F(HelpTest, APictureDrawsFromAnyFileNameAndWithoutAPathTheSymbolAgain) {
#if defined(__SANITIZE_ADDRESS__)
    // Qt Quick 6.4's render context keeps the textures it made for an Image past the end of the process, and
    // LeakSanitizer cannot tell them from ours (Qt's frames are cut from its stacks): the normal build runs
    // it.
    GTEST_SKIP() << "Qt keeps an Image's textures to the end of the process";
#endif
    support::TemporaryFolder pictures("look-image");
    QQuickItem* image = item("appSymbol");
    QQuickItem* picture = support::findItem(image, "panelImagePicture");
    ASSERT_NE(picture, nullptr);
    // Qt keeps released pictures for the life of the process, which the leak check would count.
    picture->setProperty("cache", false);
    // Read as a URL, "#" would start a fragment, "?" a query, and "%41" would turn into "A". The
    // last name would then ask for a file called "a", which does not exist, and the picture would
    // not load.
    for (const char* name : {"icon.png", "C# 工作室.png", "100% ?.png", "a#b?c%41.png"}) {
        SCOPED_TRACE(name);
        const QString path = QString::fromStdString((pictures.path() / name).string());
        QImage red(8, 8, QImage::Format_ARGB32);
        red.fill(Qt::red);
        ASSERT_TRUE(red.save(path, "PNG"));
        image->setProperty("path", path);
        settle();
        EXPECT_EQ(picture->property("status").toInt(), 1) << "Image.Ready";
        EXPECT_TRUE(picture->isVisible());
        // (12, 12) is about the middle of the 25 by 25 item. Red there shows that the file was
        // really painted, beyond the status saying so.
        EXPECT_TRUE(sameColor(pixel(scene->grab(image), {12, 12}), Qt::red, 3));
    }
    // Emptying the path has to undo the swap: the picture hides and the symbol, never reset in
    // between, shows again.
    image->setProperty("path", QString());
    settle();
    EXPECT_FALSE(picture->isVisible());
    EXPECT_TRUE(support::findItem(image, "panelImageSymbol")->isVisible());
}

} // namespace
