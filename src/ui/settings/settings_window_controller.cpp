#include "ui/settings/settings_window_controller.h"

#include "model/app_model.h"
#include "platform/bundle_info.h"
#include "platform/dispatch.h"
#include "platform/qt/application.h"
#include "platform/qt/key_path_window.h"
#include "platform/qt/screens.h"
#include "ui/kit/kit_modules.h"
#include "ui/settings/settings_window_rules.h"

#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QtPlugin>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Brevaly_SettingsPlugin)
Q_IMPORT_QML_PLUGIN(Brevaly_DevicesPlugin)
// The general page holds the software-update group.
Q_IMPORT_QML_PLUGIN(Brevaly_UpdatesPlugin)

namespace ui {

using platform::qt::Application;
using platform::qt::Window;

namespace {

ScreenRect toScreenRect(const QRectF& r) {
    return {r.x(), r.y(), r.width(), r.height()};
}

} // namespace

SettingsWindowContent::SettingsWindowContent(std::shared_ptr<QQmlEngine> engine, AppModel& model,
                                             SettingsNavigator& navigator)
    : engine_(std::move(engine)), bridge_(std::make_unique<AppModelBridge>(model)),
      windowPage_(std::make_unique<SettingsWindowPage>(model)),
      general_(std::make_unique<GeneralPage>(model)),
      interface_(std::make_unique<InterfaceOptionsPage>(model)),
      appearance_(std::make_unique<AppearanceOptionsPage>(model)),
      scenePages_(std::make_unique<ScenePages>(model, navigator)),
      deviceManager_(std::make_unique<DeviceManagerPage>(model)),
      protection_(std::make_unique<ProtectionPage>(model)),
      callDucking_(std::make_unique<CallDuckingPage>(model)),
      multiOutput_(std::make_unique<MultiOutputPage>(model)) {}

SettingsWindowContent::~SettingsWindowContent() {
    host_.reset();
}

SettingsWindowController::SettingsWindowController(AppModel& model, Window* panel)
    : model_(model), panel_(panel), navigator_(std::make_unique<SettingsNavigator>()),
      engine_(std::make_shared<QQmlEngine>()) {
    useKitModules(*engine_);
    auto quick = std::make_unique<platform::qt::KeyPathWindow>();
    // Esc that no control took (a field, a recorder, a menu or popup take it first) closes an open scene.
    quick->onUnhandledEscape = [this] {
        if (navigator_->navigation().showsScene()) navigator_->closeScene();
    };
    window_ = std::make_unique<Window>(std::move(quick), false);
    window_->setTitle(QString::fromUtf8(kTitle));
    window_->quickWindow().setColor(Qt::transparent);
    window_->setFrame(QRectF(0, 0, kSettingsContentWidth, kSettingsContentHeight));
    window_->setMinimumContentSize(QSizeF(kSettingsMinimumWidth, kSettingsMinimumHeight));
    window_->setCentredOnce();
    window_->setFrameAutosaveName(kFrameAutosaveName);
    // A frame kept narrower than the content width comes back at that width, its height kept.
    const QRectF frame = window_->frame();
    if (frame.width() < kSettingsContentWidth)
        window_->setFrame(QRectF(frame.x(), frame.y(), kSettingsContentWidth, frame.height()));

    // Closing only hides the window; the content goes after the close has returned.
    window_->onCloseRequest = [] { return Window::CloseAnswer::allowAndDropContent; };
    window_->onClose = [this] { closed(); };

    QQuickWindow* own = &window_->quickWindow();
    connections_.push_back(
        QObject::connect(qApp, &QGuiApplication::focusWindowChanged, own, [this](QWindow* focus) {
            const bool key = isKeyOrOwnsKey();
            if (key && !keyShown_) {
                keyShown_ = true;
                becameKey();
            } else if (!key && keyShown_) {
                keyShown_ = false;
                // One main-queue turn later, and only while the controller is there.
                platform::dispatcher().main().async([weak = std::weak_ptr<int>(alive_), this] {
                    if (weak.lock()) syncWindowLevel();
                });
            }
            (void)focus;
        }));
    connections_.push_back(QObject::connect(&Application::shared(), &Application::activeChanged, own,
                                            [this](bool) { syncWindowLevel(); }));
    if (panel_)
        connections_.push_back(QObject::connect(&panel_->quickWindow(), &QWindow::visibleChanged, own,
                                                [this](bool) { syncWindowLevel(); }));
    QObject::connect(navigator_.get(), &SettingsNavigator::scanRequested, own, [this] {
        if (window_->content() && !building_) model_.scanBluetooth();
    });
}

SettingsWindowController::~SettingsWindowController() {
    for (auto& connection : connections_)
        QObject::disconnect(connection);
    // The content's view goes before the window it sits in.
    window_->setContent(nullptr);
}

SettingsWindowContent* SettingsWindowController::content() const {
    return static_cast<SettingsWindowContent*>(window_->content());
}

GlassHost* SettingsWindowController::host() const {
    SettingsWindowContent* c = content();
    return c ? c->host() : nullptr;
}

QQuickItem* SettingsWindowController::root() const {
    GlassHost* h = host();
    return h ? h->content() : nullptr;
}

void SettingsWindowController::buildContent() {
    auto content = std::make_unique<SettingsWindowContent>(engine_, model_, *navigator_);
    const QString version = QString::fromStdString(
        platform::BundleInfo::string("CFBundleShortVersionString").value_or(std::string()));
    auto root = GlassHost::create(
        *engine_, QStringLiteral("Brevaly.Settings"), QStringLiteral("SettingsWindowView"),
        {{QStringLiteral("navigator"), QVariant::fromValue(navigator_.get())},
         {QStringLiteral("windowPage"), QVariant::fromValue(&content->windowPage())},
         {QStringLiteral("general"), QVariant::fromValue(&content->general())},
         {QStringLiteral("interfaceOptions"), QVariant::fromValue(&content->interfaceOptions())},
         {QStringLiteral("appearanceOptions"), QVariant::fromValue(&content->appearanceOptions())},
         {QStringLiteral("scenePages"), QVariant::fromValue(&content->scenePages())},
         {QStringLiteral("deviceManager"), QVariant::fromValue(&content->deviceManager())},
         {QStringLiteral("protection"), QVariant::fromValue(&content->protection())},
         {QStringLiteral("callDucking"), QVariant::fromValue(&content->callDucking())},
         {QStringLiteral("multiOutput"), QVariant::fromValue(&content->multiOutput())},
         {QStringLiteral("model"), QVariant::fromValue(&content->bridge())},
         {QStringLiteral("version"), version}});
    if (!root) throw std::runtime_error("the settings window's view could not be made");
    const QRectF frame = window_->frame();
    content->setHost(std::make_unique<GlassHost>(window_->quickWindow(), std::move(root), frame.size(),
                                                 GlassHost::Material::sidebar, nullptr));
    window_->setContent(std::move(content));
}

void SettingsWindowController::open(SettingsSection section, DeviceSettingsTab deviceTab,
                                    const std::optional<QRectF>& avoiding) {
    // 1. The page, never a scene.
    navigator_->open(section, deviceTab);
    // 2. The content, when the window has none; the view shows the page it opens on from its first frame.
    if (!window_->content()) {
        building_ = true;
        navigator_->applyNow();
        building_ = false;
        buildContent();
        if (navigator_->navigation().section() == SettingsSection::devices) model_.scanBluetooth();
    } else {
        navigator_->applyNow();
    }
    // 3. The application in front, the window shown.
    Application::shared().activate();
    window_->orderFront();
    // 4. Beside the panel, when it covers it.
    if (avoiding) {
        const auto screen = platform::qt::Screens::current().screenContaining(window_->frame());
        const auto placed = placeBesidePanel(
            toScreenRect(window_->frame()), toScreenRect(*avoiding),
            screen ? std::optional<ScreenRect>(toScreenRect(screen->visibleFrame)) : std::nullopt);
        if (placed) window_->setFrame(QRectF(placed->left, placed->top, placed->width, placed->height));
    }
    // 5. Key and in front, then the level.
    window_->makeKeyAndOrderFront();
    syncWindowLevel();
}

bool SettingsWindowController::isKeyOrOwnsKey() const {
    // A menu or popup opened from the window counts as the window being key, as a sheet would.
    for (const Window* w = Window::from(QGuiApplication::focusWindow()); w;
         w = w->parentWindow() ? w->parentWindow() : w->sheetParent()) {
        if (w == window_.get()) return window_->isVisible();
    }
    return false;
}

void SettingsWindowController::syncWindowLevel() {
    SettingsLevelInputs inputs;
    inputs.windowVisible = window_->isVisible();
    inputs.applicationActive = Application::shared().isActive();
    inputs.windowKey = isKeyOrOwnsKey();
    if (panel_ && panel_->isVisible()) inputs.visiblePanelLevel = panel_->level();
    const int level = raisedLevel(inputs).value_or(Window::kNormalLevel);
    if (window_->level() != level) window_->setLevel(level);
}

void SettingsWindowController::becameKey() {
    syncWindowLevel();
    if (navigator_->navigation().section() == SettingsSection::general) model_.refreshLogin();
}

void SettingsWindowController::closed() {
    keyShown_ = false;
    if (window_->level() != Window::kNormalLevel) window_->setLevel(Window::kNormalLevel);
    if (onClose) onClose();
}

} // namespace ui
