// The update window by real clicks and keys: each screen's buttons, the link, Return and Escape, the title's
// symbol, the progress area, the version capsule, the scrolling message, the window's size and its close.
#include "platform/qt/screens.h"
#include "support/qt_scene.h"
#include "support/qt_test_support.h"
#include "ui/look/panel_theme_attached.h"
#include "ui/updates/update_window_controller.h"

#include <QQmlEngine>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

namespace u = platform::update;
using support::findItem;
using ui::AppUpdater;

// The tests play the update framework's part: they call the driver's show methods directly, let
// the event loop run through settle(), then look at the window the controller put up. Buttons,
// link and keys go in as real input events, and what they answer comes back through the replies
// handed to the driver.
class UpdateWindowTest : public support::QtTest {
  protected:
    void SetUp() override {
        QtTest::SetUp();
        updater = std::make_unique<AppUpdater>(true, "0.1.0");
        // The controller is built on a reference to the updater, so it is made second and TearDown
        // drops it first.
        controller = std::make_unique<ui::UpdateWindowController>(*updater);
    }
    void TearDown() override {
        controller.reset();
        support::processQtEvents(); // the content dropped on a later turn goes before its driver
        updater.reset();
        support::processQtEvents();
        QtTest::TearDown();
    }
    // Dereferences the controller's window without a check, so a screen must have been shown
    // before a test calls it.
    QQuickWindow& window() const { return controller->window()->quickWindow(); }
    // The window drawn as it is now.
    void settle() const {
        // The first pass delivers the driver's queued change, which may show or hide the window.
        // Only a visible window is waited for, because a hidden one would never be exposed and
        // would use up the whole timeout. The second pass handles what the exposure queued.
        support::processQtEvents();
        if (controller->window() && window().isVisible()) (void)QTest::qWaitForWindowExposed(&window());
        support::processQtEvents();
    }
    QQuickItem* item(const char* name) const { return findItem(controller->root(), QString::fromUtf8(name)); }
    // False both for a missing item and for one hidden by itself or by a parent. text() has no
    // such guard and needs the item to exist.
    bool shown(const char* name) const {
        QQuickItem* i = item(name);
        return i && i->isVisible();
    }
    QString text(const char* name) const { return item(name)->property("text").toString(); }
    void click(const char* name) {
        QQuickItem* i = item(name);
        // A failed ASSERT returns from click() alone; the calling test goes on with its next line.
        ASSERT_TRUE(i && i->isVisible()) << name;
        // The click goes to the window at the item's centre in scene coordinates, so normal hit
        // testing decides who receives it.
        const QPointF centre = i->mapToScene(QPointF(i->width() / 2, i->height() / 2));
        QTest::mouseClick(&window(), Qt::LeftButton, {}, centre.toPoint());
        settle();
    }
    void key(Qt::Key k) {
        QTest::keyClick(&window(), k);
        settle();
    }
    // Each reply appends to the same list, so answers keeps the choices of the whole test in the
    // order they were made.
    u::ChoiceReply reply() {
        return u::ChoiceReply([this](u::UserChoice c) { answers.push_back(c); });
    }

    std::unique_ptr<AppUpdater> updater;
    std::unique_ptr<ui::UpdateWindowController> controller;
    std::vector<u::UserChoice> answers;
};

TEST_F(UpdateWindowTest, EachScreenLaysOutItsButtonsAndTheyAnswerByClickAndKey) {
    // An empty cancel or link text means that control must be hidden on that screen. The default
    // button is on each of these screens, so ok is never empty.
    struct Case {
        const char* name;
        std::function<void()> show;
        QString symbol, cancel, ok, link;
        bool prominent;
    };
    int cancelled = 0;
    const Case cases[] = {
        {"permission", [&] { updater->show({}, u::PermissionReply([](u::PermissionResponse) {})); },
         "arrow.down.circle", "暂不开启", "开启", "", true},
        {"checking", [&] { updater->showUserInitiatedUpdateCheck(u::Cancellation([&] { ++cancelled; })); },
         "arrow.down.circle", "", "取消", "", false},
        {"found",
         [&] {
             updater->showUpdateFound({"0.2.0", "新版本", false}, {0}, reply());
         },
         "arrow.down.circle", "稍后提醒", "下载更新", "跳过此版本", true},
        {"error",
         [&] {
             updater->showUpdaterError({"坏了", {}}, u::Acknowledgement([] {}));
         },
         "exclamationmark.circle", "", "好", "", true},
        {"ready", [&] { updater->showReadyToInstallAndRelaunch(reply()); }, "checkmark.circle", "稍后安装",
         "安装并重启", "", true},
    };
    // Nothing is pressed between the cases: each screen replaces the one before it in the open
    // window.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.show();
        settle();
        ASSERT_TRUE(window().isVisible());
        EXPECT_EQ(window().title(), QStringLiteral("Brevaly 更新"));
        EXPECT_EQ(item("updateTitleSymbol")->property("name").toString(), c.symbol);
        EXPECT_EQ(shown("updateCancelButton"), !c.cancel.isEmpty());
        if (!c.cancel.isEmpty()) {
            EXPECT_EQ(text("updateCancelButton"), c.cancel);
        }
        EXPECT_EQ(text("updateDefaultButton"), c.ok);
        EXPECT_EQ(item("updateDefaultButton")->property("prominent").toBool(), c.prominent);
        EXPECT_EQ(shown("updateLink"), !c.link.isEmpty());
        // Cancel left of the default button, the default rightmost.
        if (!c.cancel.isEmpty()) {
            // Compared in scene coordinates, since an item's own x is relative to its parent.
            EXPECT_LT(item("updateCancelButton")->mapToScene({0, 0}).x(),
                      item("updateDefaultButton")->mapToScene({0, 0}).x());
        }
    }

    // Return presses the default, Escape the cancel; after a press the buttons are gone and keys do nothing.
    updater->showUpdateFound({"0.2.0", "", false}, {0}, reply());
    settle();
    key(Qt::Key_Escape);
    // Exactly one answer: the replies of the table's screens, replaced without a press, have added
    // none.
    EXPECT_EQ(answers, std::vector<u::UserChoice>({u::UserChoice::dismiss}));
    EXPECT_FALSE(window().isVisible());
    updater->showUpdateFound({"0.2.0", "", false}, {0}, reply());
    settle();
    key(Qt::Key_Return);
    EXPECT_EQ(answers.back(), u::UserChoice::install);
    EXPECT_TRUE(window().isVisible());
    EXPECT_FALSE(shown("updateDefaultButton"));
    key(Qt::Key_Return);
    key(Qt::Key_Escape);
    // Still two, dismiss and install: the window stays open after Return, but the two further keys
    // find no button to press.
    EXPECT_EQ(answers.size(), 2u);
    updater->showUpdateFound({"0.2.0", "", false}, {0}, reply());
    settle();
    click("updateLink");
    EXPECT_EQ(answers.back(), u::UserChoice::skip);
    EXPECT_FALSE(window().isVisible());
    updater->showUserInitiatedUpdateCheck(u::Cancellation([&] { ++cancelled; }));
    settle();
    click("updateDefaultButton");
    // The checking screen has its cancel as the default button. The count is 1, not 2, because the
    // table's checking screen was replaced without running its cancellation.
    EXPECT_EQ(cancelled, 1);
}

TEST_F(UpdateWindowTest, ProgressCapsuleTitleAndAScrollingMessage) {
    updater->showUpdateFound({"0.2.0", std::string(600, 'x'), false}, {0}, reply());
    settle();
    EXPECT_EQ(window().size(), QSize(460, 400));
    // Centred on its first show, though each screen sized it first.
    const auto screen = platform::qt::Screens::current().mainScreen();
    ASSERT_TRUE(screen);
    EXPECT_NEAR(controller->window()->frame().center().x(), screen->visibleFrame.center().x(), 1);
    EXPECT_NEAR(controller->window()->frame().center().y(), screen->visibleFrame.center().y(), 1);
    QQuickItem* scroll = item("updateMessageScroll");
    // Six hundred characters make the message taller than its view, so it scrolls and the window
    // keeps its size.
    EXPECT_GT(scroll->property("contentHeight").toDouble(), scroll->height());
    EXPECT_TRUE(shown("versionCapsule"));
    EXPECT_EQ(controller->state()->versionCapsule(), QStringLiteral("0.1.0 → 0.2.0"));
    updater->updaterDidNotFindUpdate(); // the capsule goes while the window stays
    settle();
    EXPECT_FALSE(shown("versionCapsule"));
    EXPECT_TRUE(window().isVisible());

    updater->performAction(0);
    updater->showDownloadInitiated(u::Cancellation([] {}));
    settle();
    EXPECT_EQ(window().size(), QSize(460, 334));
    // Until the expected length is known no share can be computed, so the spinner row stands in
    // for the bar.
    EXPECT_TRUE(shown("updateSpinnerRow"));
    EXPECT_EQ(text("updateSpinnerText"), QStringLiteral("请稍候…"));
    EXPECT_FALSE(item("updateDefaultButton")->property("prominent").toBool()); // "取消下载"
    updater->showDownloadDidReceiveExpectedContentLength(1000);
    // 999 of 1000 bytes is 0.999, shown as 99% because the percentage is cut, not rounded.
    updater->showDownloadDidReceiveData(999);
    settle();
    EXPECT_TRUE(shown("updateProgressBar"));
    EXPECT_EQ(text("updatePercent"), QStringLiteral("99%"));
    // Each call adds to the bytes received: 999 + 1 = 1000, which gives 100% and a full bar.
    updater->showDownloadDidReceiveData(1);
    settle();
    EXPECT_EQ(text("updatePercent"), QStringLiteral("100%"));
    QQuickItem* fill = item("updateProgressFill");
    EXPECT_DOUBLE_EQ(fill->width(), fill->parentItem()->width());

    // Preparing: no buttons, and the close request is refused.
    updater->showDownloadDidStartExtractingUpdate();
    settle();
    EXPECT_FALSE(shown("updateDefaultButton"));
    EXPECT_FALSE(shown("updateCancelButton"));
    EXPECT_FALSE(controller->closeEnabled());
    EXPECT_FALSE(controller->window()->performClose());
    EXPECT_TRUE(window().isVisible());
    key(Qt::Key_Return);
    key(Qt::Key_Escape);
    EXPECT_TRUE(window().isVisible());

    // An error's description is shown as written, markup and all.
    const std::string markup = "<b>磁盘</b>已满 &amp;";
    updater->showUpdaterError({markup, {}}, u::Acknowledgement([] {}));
    settle();
    const QString shownMessage = QString::fromStdString(updater->message());
    // Read as markup, the description would shrink from 17 characters to 6, as the tags vanish and
    // the entity becomes one sign; equal lengths prove it was kept literal. The message has text
    // before the description, hence endsWith below.
    EXPECT_EQ(item("updateMessage")->property("length").toInt(), shownMessage.size());
    EXPECT_TRUE(shownMessage.endsWith(QString::fromStdString(markup)));

    // A title with both words shows the error symbol.
    updater->showUpdateNotFound({}, u::Acknowledgement([] {}));
    settle();
    EXPECT_TRUE(controller->closeEnabled());
    EXPECT_TRUE(controller->window()->performClose());
    EXPECT_FALSE(window().isVisible());
    EXPECT_EQ(controller->root(), nullptr); // the content goes on the next turn
}

TEST_F(UpdateWindowTest, WithoutAContentHostTheThemesBackgroundFillsTheWindow) {
    updater->showUpdateNotFound({}, u::Acknowledgement([] {}));
    settle();
    QQuickItem* plain = item("updatePlainBackground");
    ASSERT_TRUE(plain && plain->isVisible());
    EXPECT_EQ(plain->size(), controller->root()->size());
    // Passing true creates the attached theme if the item has none yet. Comparing with the theme's
    // own colour keeps the test independent of the appearance in use.
    auto* theme =
        qobject_cast<ui::PanelThemeAttached*>(qmlAttachedPropertiesObject<ui::PanelThemeQml>(plain, true));
    ASSERT_TRUE(theme);
    EXPECT_EQ(plain->property("color").value<QColor>(), theme->background());

    // The delegate's glass brings its own surface.
    updater->performAction(0);
    settle();
    // The host takes ownership of the content. It is set before the next screen is shown, so that
    // screen's content goes through it.
    controller->contentHost = [](QQuickWindow& w, std::unique_ptr<QQuickItem> content, QSizeF size) {
        return std::make_unique<ui::GlassHost>(w, std::move(content), size, ui::GlassHost::Material::popover,
                                               nullptr);
    };
    updater->showUpdateNotFound({}, u::Acknowledgement([] {}));
    settle();
    // Asserted separately because shown() would also be false if the item were missing.
    ASSERT_TRUE(item("updatePlainBackground"));
    EXPECT_FALSE(shown("updatePlainBackground"));
}

TEST(UpdateScreenTextTest, TheTitlesWordsPickItsSymbolAndThePercentageIsTruncated) {
    // The third title holds both words, and the failure word wins; the last holds neither and gets
    // the default arrow.
    const std::pair<const char*, const char*> symbols[] = {{"更新未完成", "exclamationmark.circle"},
                                                           {"更新已下载", "checkmark.circle"},
                                                           {"已下载但未完成", "exclamationmark.circle"},
                                                           {"正在检查更新", "arrow.down.circle"}};
    for (const auto& [title, symbol] : symbols)
        EXPECT_EQ(ui::updateTitleSymbol(title), QString::fromUtf8(symbol)) << title;
    const std::pair<double, const char*> percents[] = {{0.999, "99%"}, {0, "0%"}, {1, "100%"}, {0.5, "50%"}};
    for (const auto& [progress, text] : percents)
        EXPECT_EQ(ui::updatePercentText(progress), QString::fromUtf8(text)) << progress;
}

TEST_F(UpdateWindowTest, ContentThatOutlivesItsDriverTouchesNothingOfIt) {
    // A driver of the test's own, since it has to die before the state that refers to it.
    auto driver = std::make_unique<AppUpdater>(false, "0.1.0");
    auto state = std::make_unique<ui::UpdateScreenState>(*driver, nullptr);
    int changes = 0;
    QObject::connect(state.get(), &ui::UpdateScreenState::changed, [&] { ++changes; });
    driver->updaterDidNotFindUpdate(); // a change the state hears on the next turn
    // Destroyed before the event loop turns, so the change is still pending; a count of 0
    // afterwards shows that it was dropped.
    driver.reset();
    support::processQtEvents();
    EXPECT_EQ(changes, 0);
    state.reset(); // under AddressSanitizer: no read of the gone driver
}

} // namespace
