/*
 * Puts the driver's screens into a real Qt window. create() builds the engine and window once, and
 * ensureContent() fills the window with an UpdateScreenState and the hosted QML root. close()
 * hides the window and drops only that content, so the next screen reuses the engine and window.
 * Close requests from the window run the other way, to the driver's windowShouldClose().
 */
#include "ui/updates/update_window_controller.h"

#include "platform/qt/application.h"
#include "platform/qt/key_path_window.h"
#include "ui/updates/update_modules.h"

#include <QGuiApplication>
#include <QTimer>

namespace ui {

using platform::qt::Window;

UpdateWindowController::UpdateWindowController(AppUpdater& updater) : updater_(updater) {
    updater_.setWindowPort(this);
}

// Gives up the port only if another controller has not taken it since. Content goes before the
// window it was hosted in; the engine, a member declared ahead of both, is destroyed after them.
UpdateWindowController::~UpdateWindowController() {
    if (updater_.windowPort() == this) updater_.setWindowPort(nullptr);
    content_.reset();
    window_.reset();
}

QQuickItem* UpdateWindowController::root() const {
    GlassHost* h = host();
    return h ? h->content() : nullptr;
}

void UpdateWindowController::create(double width, double height) {
    if (window_) return;
    engine_ = std::make_unique<QQmlEngine>();
    useUpdateModules(*engine_);
    window_ = std::make_unique<Window>(std::make_unique<platform::qt::KeyPathWindow>(), false);
    window_->setTitle(QString::fromUtf8(kTitle));
    window_->quickWindow().setColor(Qt::transparent);
    // Must follow the creation of window_, without which setContentSize() returns early.
    setContentSize(width, height);
    window_->setCentredOnce();
    window_->onCloseRequest = [this] {
        return updater_.windowShouldClose() ? Window::CloseAnswer::allow : Window::CloseAnswer::refuse;
    };
    window_->onClose = [this] { dropContent(); };
}

void UpdateWindowController::setContentSize(double width, double height) {
    if (!window_) return;
    const QSizeF size(width, height);
    // Fixed: the window server may neither grow nor shrink it (the offscreen platform has none to tell).
    if (QGuiApplication::platformName() != QStringLiteral("offscreen")) {
        QQuickWindow& quick = window_->quickWindow();
        // Lifts the old ceiling before the new minimum is set. Growing from 200 to 300 high would
        // otherwise put the minimum at 300 while the maximum was still 200.
        quick.setMaximumSize(QSize((1 << 24) - 1, (1 << 24) - 1));
        window_->setMinimumContentSize(size);
        quick.setMaximumSize(size.toSize());
    }
    // A size, not a frame: a frame set before the first show would cancel the centring.
    window_->quickWindow().resize(size.toSize());
    // Content already hosted has to follow the new size; before ensureContent() there is no host
    // to resize.
    if (GlassHost* h = host(); h && h->container()) h->container()->setSize(size);
}

// The state is made before the QML root, which receives it as "updates". If the root can't be
// created, content_ stays empty and a later call tries again. Existing content is kept whatever
// size is passed.
void UpdateWindowController::ensureContent(double width, double height) {
    if (!window_ || content_) return;
    auto content = std::make_unique<Content>();
    content->state = std::make_unique<UpdateScreenState>(updater_, nullptr);
    auto root =
        GlassHost::create(*engine_, QStringLiteral("Brevaly.Updates"), QStringLiteral("UpdateWindowContent"),
                          {{QStringLiteral("updates"), QVariant::fromValue(content->state.get())},
                           {QStringLiteral("plainBackground"), !contentHost}});
    if (!root) return;
    const QSizeF size(width, height);
    content->host = contentHost ? contentHost(window_->quickWindow(), std::move(root), size)
                                : std::make_unique<GlassHost>(window_->quickWindow(), std::move(root), size,
                                                              GlassHost::Material::popover, nullptr);
    content_ = std::move(content);
}

void UpdateWindowController::setCloseEnabled(bool enabled) {
    closeEnabled_ = enabled;
    if (!window_) return;
    QQuickWindow& quick = window_->quickWindow();
    quick.setFlag(Qt::WindowCloseButtonHint, enabled);
}

void UpdateWindowController::show() {
    if (!window_) return;
    window_->makeKeyAndOrderFront();
    platform::qt::Application::shared().activate();
}

void UpdateWindowController::close() {
    if (!window_) return;
    window_->orderOut();
    dropContent();
}

// release() empties content_ at once, so ensureContent() can build a new screen before the old one
// is deleted. A second call, as when close() follows onClose, finds nothing to drop.
void UpdateWindowController::dropContent() {
    if (!content_) return;
    // Held weakly through the application: the controller may go first.
    Content* content = content_.release();
    QTimer::singleShot(0, qApp, [content] { delete content; });
}

} // namespace ui
