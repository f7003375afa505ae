#include "shell/app_delegate.h"

#include "audio/fixed_property_read.h"
#include "audio/hal.h"
#include "platform/bundle_info.h"
#include "platform/dispatch.h"
#include "platform/qt/application.h"
#include "platform/user_defaults.h"
#include "settings/preferences_store.h"
#include "ui/equaliser/equalizer_window.h"
#include "ui/look/panel_symbol.h"

#include <QWheelEvent>
#include <algorithm>

namespace shell {

using platform::qt::Application;
using platform::qt::MenuItem;
using platform::qt::SimulatedMenuBar;

std::vector<platform::qt::Menu> ApplicationMenu::menus() {
    return {
        {QStringLiteral("Brevaly"),
         {
             {QStringLiteral("检查更新…"), "checkForSoftwareUpdates:", QKeySequence()},
             MenuItem::separatorItem(),
             {QStringLiteral("退出 Brevaly"), "terminate:", QKeySequence(Qt::CTRL | Qt::Key_Q)},
         }},
        {QStringLiteral("编辑"),
         {
             {QStringLiteral("撤销"), "undo:", QKeySequence(Qt::CTRL | Qt::Key_Z)},
             {QStringLiteral("重做"), "redo:", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)},
             MenuItem::separatorItem(),
             {QStringLiteral("剪切"), "cut:", QKeySequence(Qt::CTRL | Qt::Key_X)},
             {QStringLiteral("复制"), "copy:", QKeySequence(Qt::CTRL | Qt::Key_C)},
             {QStringLiteral("粘贴"), "paste:", QKeySequence(Qt::CTRL | Qt::Key_V)},
             {QStringLiteral("全选"), "selectAll:", QKeySequence(Qt::CTRL | Qt::Key_A)},
         }},
    };
}

void ApplicationMenu::install(SimulatedMenuBar& bar) {
    bar.setMainMenu(menus());
}

AppDelegate::AppDelegate(std::vector<std::string> arguments)
    : appIdentifier(platform::BundleInfo::bundleIdentifier()), hud(std::make_unique<VolumeHUDController>()),
      arguments_(std::move(arguments)) {}

// The panel's rows read the bridges: the panel goes first, so nothing reads a bridge as it goes (a pending
// task may drop the delegate after the Qt application, when nothing may be evaluated any more).
AppDelegate::~AppDelegate() {
    // The equaliser window's views read the bridge: they go first.
    if (model) model->equalizerController.reset();
    panelDismissal.reset();
    panelHost_.reset();
    panel.reset();
}

InterfaceSettings AppDelegate::effectiveInterface() const {
    if (!model) return InterfaceSettings{};
    const auto& advanced = model->preferences.get().advanced;
    return advanced ? advanced->interface : InterfaceSettings {};
}

void AppDelegate::applicationDidFinishLaunching() {
    std::weak_ptr<AppDelegate> weak = weak_from_this();
    Application& application = Application::shared();

    // 1. Single instance: the lock names the copy that runs; a later copy asks it to show and leaves. A
    // lock that cannot be had at all is a failure to report, not a sign of another copy.
    notifications_ = std::make_unique<platform::qt::DistributedNotificationCenter>(appIdentifier);
    if (notifications_->failure()) {
        launchFailure_ = notifications_->failure();
        application.terminate();
        return;
    }
    if (!notifications_->isPrimary()) {
        foundOtherInstance_ = true;
        notifications_->post(appIdentifier + ".show");
        application.terminate();
        return;
    }

    // 2. Main menu.
    SimulatedMenuBar& bar = SimulatedMenuBar::system();
    ApplicationMenu::install(bar);
    application.setActionHandler("checkForSoftwareUpdates:", [weak] {
        if (auto self = weak.lock()) self->checkForSoftwareUpdates();
    });

    // 3. and 4. Settings store at its default location, and the model with its services started.
    auto store = std::make_shared<PreferencesStore>();
    // The user defaults ("hasLaunched", the login flag) persist beside the settings file.
    platform::UserDefaults::setStandard(platform::FileUserDefaults::inFolder(store->url().parent_path()));
    // Presses in our own windows (and on X11 the grabbed combinations) reach the model's hot keys; before
    // the model, which registers them.
    hotKeyKeyboard_ = std::make_unique<platform::qt::HotKeyKeyboard>();
    model = std::make_unique<AppModel>(true, store);

    // 5. Launch at login; an internal build only reads its state.
    internalBuild_ = platform::BundleInfo::boolean(kInternalBuildKey) == std::optional<bool>(true);
    if (internalBuild_) {
        model->refreshLogin();
    } else {
        model->configureLoginOnLaunch();
    }

    // 6. Status item.
    statusItem = &bar.statusItem(platform::qt::kSquareStatusItemLength);
    platform::qt::StatusButton& button = statusItem->button();
    button.setSymbolMasks(
        [](const QString& name, QSize size) { return ui::PanelSymbol::mask(name, size, false); });
    button.setSymbol(QStringLiteral("waveform"), QStringLiteral("Brevaly"), true);
    button.setToolTip(QStringLiteral("Brevaly — 音量与设备"));
    button.setAction([weak] {
        if (auto self = weak.lock()) self->toggle();
    });

    // 7. Scroll volume.
    scrollController = std::make_unique<StatusScrollController>(button);
    scrollController->isEnabled = [weak] {
        auto self = weak.lock();
        return self && self->effectiveInterface().scrollVolume;
    };
    scrollController->onScroll = [weak](const QWheelEvent& event) {
        if (auto self = weak.lock()) self->scrollVolume(event);
    };

    // 8. Panel.
    panel = std::make_unique<MenuBarPanel>();

    // 9. Panel content on glass, at the panel height limit (the height the panel was just made with).
    const double height = panel->requestedHeight;
    bridge_ = std::make_unique<ui::AppModelBridge>(*model);
    panelBridge_ = std::make_unique<ui::PanelBridge>(*model);
    ui::MainPanelBridge& mainPanel = *panelBridge_->mainPanel();
    mainPanel.openSettingsHandler = openSettingsClosure();
    mainPanel.resizeHandler = [weak](double h) {
        auto self = weak.lock();
        if (self && self->panel) self->panel->resize(h);
    };
    mainPanel.heightLimit = [] { return MenuBarPanel::heightLimit(); };
    // Each show reports the height again, even when it did not change.
    QObject::connect(&panel->quickWindow(), &QWindow::visibleChanged, &mainPanel, [&mainPanel](bool visible) {
        if (visible) mainPanel.appeared();
    });
    QQuickItem& root = *panel->contentRoot();
    root.setProperty("modelBridge", QVariant::fromValue(bridge_.get()));
    root.setProperty("panelBridge", QVariant::fromValue(panelBridge_.get()));
    panelHost_ =
        std::make_unique<ui::GlassHost>(panel->quickWindow(), root, QSizeF(MenuBarPanel::kWidth, height),
                                        ui::GlassHost::Material::popover, bridge_.get());

    // 10. Dismissal.
    panelDismissal = std::make_unique<PanelDismissalSession>(*panel, button.statusWindow());

    // 11. Model callbacks.
    model->togglePanel = [weak] {
        if (auto self = weak.lock()) self->toggle();
    };
    model->onVolumeHUD = [weak](const std::string& name, float volume, bool muted, AudioDirection direction) {
        if (auto self = weak.lock())
            self->hud->show(name, volume, muted, direction, self->effectiveInterface());
    };
    model->onInterfaceChanged = [weak] {
        auto self = weak.lock();
        if (self && !self->effectiveInterface().hudEnabled) self->hud->hide();
    };
    // The equaliser window the model makes on its first openEqualizer, on the delegate's bridge.
    EqualizerWindowController::setFactory([weak]() -> std::unique_ptr<EqualizerWindowController> {
        auto self = weak.lock();
        if (!self || !self->bridge_) return nullptr;
        return std::make_unique<ui::EqualizerWindow>(self->bridge_.get());
    });

    // 12. The "show" notification of a later copy.
    notifications_->observe(appIdentifier + ".show", [weak] {
        if (auto self = weak.lock()) self->show();
    });

    // 13. and 14. First show, then remember that the application has launched.
    platform::UserDefaults& defaults = platform::UserDefaults::standard();
    const bool showArgument =
        std::find(arguments_.begin(), arguments_.end(), kShowArgument) != arguments_.end();
    if (showArgument || !defaults.boolForKey(kHasLaunchedKey)) {
        // Held weakly: a delegate that ends within the delay is not kept past the application.
        platform::dispatcher().main().asyncAfter(kFirstShowDelay, [weak = weak_from_this()] {
            if (auto self = weak.lock()) self->show();
        });
    }
    defaults.setBool(true, kHasLaunchedKey);

    // 15. The update window's host: glass with the model, held weakly through the delegate.
    updateWindow_ = std::make_unique<ui::UpdateWindowController>(AppUpdater::shared());
    updateWindow_->contentHost = [weak](QQuickWindow& window, std::unique_ptr<QQuickItem> content,
                                        QSizeF size) {
        auto self = weak.lock();
        ui::AppModelBridge* panelModel = self ? self->bridge_.get() : nullptr;
        return std::make_unique<ui::GlassHost>(window, std::move(content), size,
                                               ui::GlassHost::Material::popover, panelModel);
    };

    // 16. The update driver, outside internal builds. An install ends this copy through the one termination
    // path, which writes the settings first.
    platform::update::setApplicationTerminator([] { Application::shared().terminate(); });
    if (!internalBuild_) AppUpdater::shared().start(appIdentifier);
}

void AppDelegate::checkForSoftwareUpdates() {
    AppUpdater::shared().checkForUpdates();
}

void AppDelegate::show() {
    if (!statusItem || !panel) return;
    Application::shared().activate();
    panel->anchor = &statusItem->button();
    panel->placeUnderAnchor(panel->requestedHeight);
    panel->makeKeyAndOrderFront();
}

void AppDelegate::toggle() {
    if (!panel) return;
    if (panel->isVisible()) {
        panel->orderOut();
    } else {
        show();
    }
}

bool AppDelegate::applicationShouldHandleReopen(bool) {
    show();
    return true;
}

std::function<void(ui::SettingsSection, ui::DeviceSettingsTab)> AppDelegate::openSettingsClosure() {
    std::weak_ptr<AppDelegate> weak = weak_from_this();
    return [weak](ui::SettingsSection section, ui::DeviceSettingsTab tab) {
        if (auto self = weak.lock()) self->openSettings(section, tab);
    };
}

void AppDelegate::openSettings(ui::SettingsSection section, ui::DeviceSettingsTab deviceTab) {
    if (!model || !panel) return;
    if (!settingsController) {
        settingsController = std::make_unique<ui::SettingsWindowController>(*model, panel.get());
        std::weak_ptr<AppDelegate> weak = weak_from_this();
        settingsController->onClose = [weak] {
            auto self = weak.lock();
            if (self && self->panelDismissal) self->panelDismissal->settingsWindow = nullptr;
        };
    }
    if (panelDismissal) panelDismissal->settingsWindow = settingsController->window();
    if (!panel->isVisible()) show();
    settingsController->open(section, deviceTab, panel->frame());
}

namespace {
AudioObjectID systemDefaultOutput() {
    return HAL::read32<AudioObjectID>(kAudioObjectSystemObject, fourcc("dOut")).value_or(0);
}
} // namespace

void AppDelegate::scrollVolume(const QWheelEvent& event) {
    if (!model || event.phase() == Qt::ScrollMomentum) return;
    AudioObjectID device = systemDefaultOutput();
    if (device != model->outputID.get()) {
        model->refresh(true);
        scrollGesture = ScrollVolumeGesture{};
        // The refresh (and its automatic rules) may have moved the default again: step the device the
        // model now shows, or not at all, so one device's level never lands on another.
        device = systemDefaultOutput();
        if (device != model->outputID.get()) return;
    }
    const std::optional<Float32> volume = HAL::volume(device, false);
    if (!volume) {
        model->errorMessage = std::string("当前设备不支持系统音量调节，请使用设备自身的音量控制。");
        show();
        return;
    }
    const auto step = scrollStep(event, *volume, device, scrollGesture);
    if (!step) return;
    scrollGesture = step->gesture;
    model->setSystemVolume(step->volume);
}

void AppDelegate::applicationWillTerminate() {
    if (terminated_) return;
    terminated_ = true;
    panelDismissal.reset();
    if (scrollController) scrollController->stop();
    hud->hide();
    hotKeyKeyboard_.reset();
    EqualizerWindowController::setFactory(nullptr);
    if (model)
        if (auto* equalizer = dynamic_cast<ui::EqualizerWindow*>(model->equalizerController.get()))
            equalizer->dropContent();
    if (model) model->shutdown();
}

} // namespace shell
