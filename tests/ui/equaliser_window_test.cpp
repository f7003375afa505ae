// The equaliser window in the launched delegate: made by the delegate's factory on the model's first
// openEqualizer (and from a compact editor's "更多设置"), titled for the device, 660 × 720 and centred at
// first, never below 640 × 600; one window for every device with its frame kept; Esc leaves it open; closing
// drops the content and a reopen builds it fresh; the application's dark mode re-colours it at once; quitting
// with it open drops it without a warning. A preset chosen and a band dragged in the window are heard on
// the device at the plotted level.
#include "equaliser_levels.h"
#include "equaliser_scene.h"
#include "model/panel_theme.h"
#include "platform/qt/screens.h"
#include "shell/delegate_fixture.h"
#include "shell/delegate_sound.h"
#include "shell/panel_scroll.h"
#include "support/qt_scene.h"
#include "ui/equaliser/equalizer_editor_bridge.h"
#include "ui/equaliser/equalizer_window.h"
#include "ui/kit/panel_menu.h"
#include "ui/look/look_environment.h"
#include "ui/look/panel_theme_attached.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

// Drives the window from the outside: open asks the delegate's model for a device, settles the
// fixture's time and returns the controller the model then holds. The accessors look up
// controller, root and editor bridge anew on each call, because the content is replaced when
// another device is opened and dropped on closing, while the controller stays the same object.
// Tests therefore keep the controller's pointer, but watch old content through QPointer. Results
// are read from the model's preferences and, in the sound test, from tones measured at the
// simulated output.
class EqualiserWindowTest : public shelltest::LaunchedDelegateFixture {
  protected:
    EqualiserWindowTest() : LaunchedDelegateFixture("equaliser-window") {}

    // The base class launches the delegate, so it must run before the model is touched. The
    // bookmark list is asserted non-empty because front() on an empty vector is undefined; a fatal
    // failure here also keeps the test body from running.
    void SetUp() override {
        LaunchedDelegateFixture::SetUp();
        ASSERT_FALSE(delegate->model->outputBookmarks().empty());
        speakers = delegate->model->outputBookmarks().front().id;
    }

    // Takes the same road as the application, through the model, and settles before looking, so a
    // result describes the finished window. Returns null when the model holds no controller of the
    // real window class.
    ui::EqualizerWindow* open(const std::string& deviceID) {
        delegate->model->openEqualizer(deviceID);
        support::settle(time);
        return controller();
    }
    // The cast gives null in two cases: no controller yet, or one of another class, such as the
    // windowless controller that the factory returns after quitting.
    ui::EqualizerWindow* controller() const {
        return dynamic_cast<ui::EqualizerWindow*>(delegate->model->equalizerController.get());
    }
    // The bridge is read from the view's "editor" property. Without a controller or a view the
    // result is null, so tests assert it before the first use; after a reopen it has to be fetched
    // again.
    ui::EqualizerEditorBridge* editor() const {
        QQuickItem* view = controller() ? controller()->editor() : nullptr;
        return view ? view->property("editor").value<ui::EqualizerEditorBridge*>() : nullptr;
    }
    // Needs an existing controller, which it does not check, so call it after a successful open.
    // The item belongs to the present content: do not keep it across a close or an opening for
    // another device.
    QQuickItem* item(const QString& name) const { return support::findItem(controller()->root(), name); }
    // A device without an entry reads as a default DeviceEQ, as do preferences without an advanced
    // part. The caller cannot tell "nothing stored" from "defaults stored".
    DeviceEQ stored(const std::string& id) const {
        const auto& advanced = delegate->model->preferences->advanced;
        return advanced && advanced->equalizers.count(id) ? advanced->equalizers.at(id) : DeviceEQ();
    }

    std::string speakers; // the first output bookmark
};

TEST_F(EqualiserWindowTest, TheModelOpensOneTitledCentredWindowThatKeepsItsFrameAcrossDevices) {
    ui::EqualizerWindow* window = open(speakers);
    ASSERT_NE(window, nullptr) << "the delegate's factory made the real window";
    platform::qt::Window& w = window->window();
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(platform::qt::Application::shared().isActive());
    EXPECT_EQ(w.frame().size(), QSizeF(660, 720));
    EXPECT_EQ(w.minimumContentSize(), QSizeF(640, 600));
    EXPECT_EQ(w.roundedOutline(), ui::GlassHost::kCornerRadius);
    const auto screen = platform::qt::Screens::current().mainScreen();
    ASSERT_TRUE(screen);
    // Centring is measured against the visible frame, not the whole screen. The tolerance of 1
    // covers a leftover width or height that is odd and would put the centre on a half point.
    EXPECT_NEAR(w.frame().center().x(), screen->visibleFrame.center().x(), 1);
    EXPECT_NEAR(w.frame().center().y(), screen->visibleFrame.center().y(), 1);
    ASSERT_NE(editor(), nullptr);
    EXPECT_EQ(editor()->deviceID().toStdString(), speakers);
    EXPECT_TRUE(editor()->detailed());
    EXPECT_EQ(w.title().toStdString(),
              delegate->model->outputBookmarks().front().displayName() + " · 均衡器");
    EXPECT_EQ(item("equaliserTitle")->property("text").toString(), w.title());
    // The glass is the delegate's, tinted by the model's theme.
    ASSERT_NE(window->host(), nullptr);
    EXPECT_NE(window->host()->glass(), nullptr);

    // Resized by the user (never below the minimum), then opened for other devices: one window, its frame
    // kept, each title as the bookmarks say.
    w.setFrame(QRectF(40, 60, 500, 500));
    EXPECT_EQ(w.frame(), QRectF(40, 60, 640, 600));
    // A size that is neither the first one nor the minimum, so the frame checks in the loop below
    // cannot pass by a reset to either.
    w.setFrame(QRectF(40, 60, 700, 650));
    // Held by value, because the loop rewrites aliases in the preferences and the expected titles
    // need the names as they were before.
    const std::vector<DeviceBookmark> outputs = delegate->model->outputBookmarks();
    ASSERT_GE(outputs.size(), 2u);
    const std::string other = outputs[1].id;
    const std::string otherName = outputs[1].name;
    // Turns null when the first content is destroyed, which shows that the old content is released
    // and not just hidden.
    QPointer<QQuickItem> first = window->root();
    // The first three rows keep the device and change its alias: none gives the bookmark's name, a
    // real alias replaces it, and one of two spaces counts as none. The last id matches no
    // bookmark, so its title starts with a general word for an output device.
    const struct {
        std::string id;
        std::optional<std::string> alias;
        std::string title;
    } cases[] = {{other, std::nullopt, otherName + " · 均衡器"},
                 {other, std::string("书房音箱"), "书房音箱 · 均衡器"},
                 {other, std::string("  "), otherName + " · 均衡器"},
                 {"audio:Gone", std::nullopt, "输出设备 · 均衡器"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        // For "audio:Gone" no bookmark matches and the loop changes nothing. The alias is settled
        // before the opening, so the title is built from the new value.
        for (DeviceBookmark& b : delegate->model->preferences.edit().deviceList->devices)
            if (b.id == c.id) b.alias = c.alias;
        support::settle(time);
        EXPECT_EQ(open(c.id), window);
        EXPECT_EQ(w.title().toStdString(), c.title);
        EXPECT_EQ(w.frame(), QRectF(40, 60, 700, 650));
        ASSERT_NE(editor(), nullptr);
        EXPECT_EQ(editor()->deviceID().toStdString(), c.id);
    }
    EXPECT_TRUE(first.isNull()) << "earlier content went on its next turn";
    // An unknown device shows the editor's switched-off ten-band fallback.
    EXPECT_FALSE(editor()->enabled());
    EXPECT_TRUE(editor()->tenBand());
}

TEST_F(EqualiserWindowTest, EscLeavesItOpenClosingDropsTheContentAndAReopenStartsFresh) {
    // A five-band setting with one raised band. It is compared as a whole after Esc and after the
    // reopen, so a conversion that slipped through at either point would show.
    DeviceEQ five;
    five.enabled = true;
    five.bands = {6, 0, 0, 0, 0};
    delegate->model->setEQ(speakers, five);
    ui::EqualizerWindow* window = open(speakers);
    ASSERT_NE(window, nullptr);
    // The switch stands on its side from the first frame: it does not slide in.
    QQuickItem* knob = item("switchKnob");
    ASSERT_NE(knob, nullptr);
    // 16 is the on side of the switch: 35 − 17 − 2, the same sum as in the switch tests. A knob
    // still sliding in from the off side would stand at a smaller x.
    EXPECT_EQ(knob->x(), 16);
    QQuickWindow& quick = window->window().quickWindow();
    quick.requestActivate();
    // Keys go to the item with focus, and a window that is not active has none to offer, so the
    // test waits before it types.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&quick));

    // Esc with the conversion alert up cancels the alert; without it nothing happens.
    editor()->requestConversion();
    // The draft name and the alert are state of the editor alone. They are what a reopened editor
    // must not show.
    editor()->setPresetName(QStringLiteral("草稿"));
    support::settle(time);
    ASSERT_TRUE(item("conversionAlert")->isVisible());
    QTest::keyClick(&quick, Qt::Key_Escape);
    support::settle(time);
    EXPECT_FALSE(editor()->confirmsConversion());
    QTest::keyClick(&quick, Qt::Key_Escape);
    support::settle(time);
    EXPECT_TRUE(window->window().isVisible());
    EXPECT_EQ(stored(speakers), five);

    // The alert is raised again so that the window closes with it up; otherwise the later check on
    // a fresh editor would prove nothing.
    editor()->requestConversion();
    support::settle(time);
    const QRectF frame = window->window().frame();
    // Closing has two stages. The controller's root is null as soon as performClose returns, but
    // the item itself is destroyed on a later turn, which the settle below provides.
    QPointer<QQuickItem> root = window->root();
    EXPECT_TRUE(window->window().performClose());
    EXPECT_FALSE(window->window().isVisible());
    EXPECT_EQ(window->root(), nullptr);
    support::settle(time);
    EXPECT_TRUE(root.isNull());

    EXPECT_EQ(open(speakers), window);
    EXPECT_TRUE(window->window().isVisible());
    EXPECT_EQ(window->window().frame(), frame);
    ASSERT_NE(editor(), nullptr);
    EXPECT_FALSE(editor()->confirmsConversion());
    EXPECT_TRUE(editor()->presetName().isEmpty());
    EXPECT_EQ(stored(speakers), five);
}

TEST_F(EqualiserWindowTest, TheCompactEditorsMoreSettingsOpensTheDetailedEditorOfItsDevice) {
    // The scene uses the delegate's own model bridge, so a click in this separate scene reaches
    // the model that holds the window's controller. The test does not call open itself.
    auto scene = equalisertest::editorScene(*delegate->modelBridge(), false);
    ASSERT_NE(scene->root(), nullptr);
    scene->show();
    support::settle(time);
    QQuickItem* more = support::findItem(scene->root(), QStringLiteral("moreButton"));
    ASSERT_NE(more, nullptr);
    scene->click(more, {more->width() / 2, more->height() / 2});
    support::settle(time);
    ASSERT_NE(controller(), nullptr);
    EXPECT_TRUE(controller()->window().isVisible());
    ASSERT_NE(editor(), nullptr);
    EXPECT_EQ(editor()->deviceID().toStdString(), equalisertest::kSpeakers);
    EXPECT_TRUE(editor()->detailed());
}

TEST_F(EqualiserWindowTest, MoreSettingsOnThePanelsEffectsPageOpensItAndAClickInItHidesThePanel) {
    delegate->model->togglePanel();
    support::settle(time);
    ASSERT_TRUE(delegate->panel->isVisible());
    QQuickWindow& panel = delegate->panel->quickWindow();
    QQuickItem* root = delegate->panel->contentRoot();
    // An ASSERT inside a lambda returns from the lambda alone, so after a missing target the test
    // goes on with the next step. The parameter "in" decides which window gets the click; the
    // target's centre is mapped to that window's coordinates.
    const auto click = [&](QQuickWindow& in, QQuickItem* target) {
        ASSERT_NE(target, nullptr);
        // A target scrolled out of the panel's view would be missed by a click at its mapped
        // position, so it is brought into view first.
        shelltest::revealInPanel(root, target);
        QTest::mouseClick(&in, Qt::LeftButton, {},
                          target->mapToScene(target->boundingRect().center()).toPoint());
        support::settle(time);
        support::processQtEvents();
        (void)in.grabWindow(); // lays the new page out
        support::settle(time);
    };
    // The button is searched under the output list, so that an item of the same name elsewhere in
    // the panel is not taken.
    click(panel, support::findItem(support::findItem(root, "outputDevices"), "effectsButton"));
    QQuickItem* effects = support::findItem(root, "outputEffects");
    ASSERT_TRUE(effects && effects->isVisible());
    click(panel, support::findItem(effects, "moreButton"));

    ASSERT_NE(controller(), nullptr);
    EXPECT_TRUE(controller()->window().isVisible());
    ASSERT_NE(editor(), nullptr);
    EXPECT_EQ(editor()->deviceID().toStdString(), "audio:BuiltInHeadphoneOutputDevice");
    EXPECT_EQ(controller()->window().title(), QStringLiteral("外置耳机 · 均衡器"));
    click(controller()->window().quickWindow(), item("equaliserTitle"));
    EXPECT_FALSE(delegate->panel->isVisible());
    EXPECT_TRUE(controller()->window().isVisible());
}

TEST_F(EqualiserWindowTest, TheApplicationsDarkModeRecoloursItAtOnce) {
    ui::EqualizerWindow* window = open(speakers);
    ASSERT_NE(window, nullptr);
    QQuickWindow& quick = window->window().quickWindow();
    // Kept through the whole loop on purpose: the same item has to change colour, so a rebuilt
    // content would not do.
    QQuickItem* title = item("equaliserTitle");
    ASSERT_NE(title, nullptr);
    // Whatever mode the model starts in, at least two of these three steps are real changes, one
    // in each direction.
    for (AppearanceMode mode : {AppearanceMode::dark, AppearanceMode::light, AppearanceMode::dark}) {
        delegate->model->setAppearanceMode(mode);
        support::settle(time);
        const bool dark = mode == AppearanceMode::dark;
        EXPECT_EQ(ui::LookEnvironment::shared().isDark(&quick), dark);
        const QColor expected =
            ui::toQColor(PanelTheme::color(ThemeColor::textPrimary, AppearanceTheme::classic, dark, false));
        EXPECT_EQ(title->property("color").value<QColor>(), expected) << (dark ? "dark" : "light");
    }
}

TEST_F(EqualiserWindowTest, QuittingWithItOpenDropsItsContentBeforeTheBridgeAndClearsTheFactory) {
    ui::EqualizerWindow* window = open(speakers);
    ASSERT_NE(window, nullptr);
    QPointer<QQuickItem> root = window->root();
    delegate->applicationWillTerminate();
    EXPECT_FALSE(window->window().isVisible());
    EXPECT_EQ(window->root(), nullptr);
    // Asked again after quitting, the factory gives the windowless controller, so a late opening
    // cannot build content on a bridge that is about to go.
    EXPECT_NE(dynamic_cast<WindowlessEqualizerController*>(EqualizerWindowController::make().get()), nullptr);
    support::settle(time);
    EXPECT_TRUE(root.isNull());
    stop();

    // A process's loop ends before that turn: the content still goes before the delegate's bridge.
    launch();
    // Second run, on a newly launched delegate. Here nothing settles between terminating and
    // destroying the delegate, so a deletion put off to a later turn would get no turn.
    ASSERT_NE(open(speakers), nullptr);
    root = controller()->root();
    QPointer<ui::AppModelBridge> bridge = delegate->modelBridge();
    bool bridgeThere = false;
    // The handler runs while the root is being destroyed and notes whether the bridge still lives
    // at that moment. It captures locals by reference, so the root has to go before the test
    // returns, which the reset below brings about.
    QObject::connect(root.data(), &QObject::destroyed, [&] { bridgeThere = !bridge.isNull(); });
    delegate->applicationWillTerminate();
    delegate.reset();
    EXPECT_TRUE(root.isNull());
    EXPECT_TRUE(bridgeThere);
}

TEST_F(EqualiserWindowTest, APresetAndABandDraggedInTheWindowAreHeardAtThePlottedLevel) {
    constexpr const char* kHeadphones = "BuiltInHeadphoneOutputDevice";
    // The world knows the device by its UID, the model by the bookmark id, which is "audio:"
    // followed by that UID.
    const std::string device = std::string("audio:") + kHeadphones;
    ASSERT_EQ(delegate->model->outputID.get(), world->deviceWithUID(kHeadphones)) << "the music plays there";
    shelltest::DelegateSound sound{world, time};
    // Only the music's tone plays.
    for (SInt32 pid : {701, 815})
        world->setProcessSignal(world->processWithPID(pid), platform::Signal{});
    const double frequencies[] = {31, 62, 125, 250, 500, 1000, 2000, 4000, 8000, 16000};
    // Plays one frequency at a time, so a level cannot contain a neighbour's tone. In one second
    // 31 Hz completes 31 periods and 16 kHz completes 16000; a cut period would falsify the
    // reading.
    const auto levels = [&] {
        std::vector<double> out;
        for (double f : frequencies) {
            world->setProcessSignal(world->processWithPID(612), support::tone(f, -24));
            // A whole second: whole periods of every band centre.
            out.push_back(sound.heard(kHeadphones, 1.0, 1.0).toneDB(f));
        }
        return out;
    };
    // Measured before the equaliser is touched. Later comparisons use the difference, so volume
    // and other fixed gains on the way cancel out.
    const std::vector<double> original = levels();

    ui::EqualizerWindow* window = open(device);
    ASSERT_NE(window, nullptr);
    QQuickWindow& quick = window->window().quickWindow();
    const auto clickAt = [&](QQuickItem* target, QPointF point) {
        QTest::mouseClick(&quick, Qt::LeftButton, {}, target->mapToScene(point).toPoint());
        support::settle(time);
    };
    QQuickItem* presetButton = item("presetButton");
    clickAt(presetButton, {presetButton->width() / 2, presetButton->height() / 2});
    auto* menu = window->root()->findChild<ui::PanelMenu*>("presetMenu");
    ASSERT_TRUE(menu && menu->isOpen());
    // The menu has a window of its own; row positions are in its coordinates and the events must
    // go there, not to the equaliser's window.
    QQuickWindow& menuWindow = menu->window()->quickWindow();
    // Counted from zero, and compared below with the built-in preset of the same index. The menu
    // must therefore list the built-in presets first and in their order.
    const QPoint bass = menu->rowRect(4).center().toPoint();
    QTest::mouseMove(&menuWindow, bass);
    QTest::mouseClick(&menuWindow, Qt::LeftButton, {}, bass);
    support::settle(time);
    ASSERT_EQ(stored(device).bands, EqualizerPreset::builtIn()[4].eq.bands);
    ASSERT_TRUE(stored(device).enabled);

    // The 2 kHz band dragged from the middle to a quarter of the way down from +12: +6 dB.
    QQuickItem* slider = item("bandSlider6");
    // The travel leaves 6 points free at each end. With a height of 132 it is 120 long, and a
    // quarter down is y = 36. From +12 a quarter of the 24 dB range is 6 dB, which leaves +6.
    const double y6 = 6 + (slider->height() - 12) * 0.25;
    QTest::mousePress(&quick, Qt::LeftButton, {}, slider->mapToScene({14, slider->height() / 2}).toPoint());
    QTest::mouseMove(&quick, slider->mapToScene({14, slider->height() / 3}).toPoint());
    QTest::mouseMove(&quick, slider->mapToScene({14, y6}).toPoint());
    QTest::mouseRelease(&quick, Qt::LeftButton, {}, slider->mapToScene({14, y6}).toPoint());
    support::settle(time);
    const DeviceEQ eq = stored(device);
    // Compared exactly although the pointer position was rounded to whole pixels: a slider storing
    // unsnapped values could miss 6.
    ASSERT_EQ(eq.bands[6], 6.0f);

    const std::vector<double> shaped = levels();
    // The gain heard at each band centre is held against the curve drawn for the stored setting at
    // 48000 samples a second, so sound and picture are checked against each other.
    for (std::size_t i = 0; i < std::size(frequencies); ++i)
        EXPECT_NEAR(shaped[i] - original[i], equalisertest::drawnLevel(eq, frequencies[i], 48000), 0.2)
            << frequencies[i] << " Hz";
    // Indices 1 and 4 are 62 and 500 Hz. The loop above would also accept sound and curve that
    // agree on being flat; this line does not.
    EXPECT_GT(shaped[1] - shaped[4], 3) << "the bass is raised";

    // Switched off by a click: the original levels and the flat line.
    QQuickItem* toggle = item("equaliserSwitch");
    clickAt(toggle, {toggle->width() / 2, toggle->height() / 2});
    EXPECT_FALSE(stored(device).enabled);
    // The plotted curve has 241 points and is exactly zero when switched off, while the measured
    // levels below get a tolerance.
    EXPECT_EQ(editor()->response(), QList<double>(241, 0.0));
    const std::vector<double> off = levels();
    for (std::size_t i = 0; i < std::size(frequencies); ++i)
        EXPECT_NEAR(off[i], original[i], 0.2) << frequencies[i] << " Hz";
}

} // namespace
