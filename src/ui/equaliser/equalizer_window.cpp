#include "ui/equaliser/equalizer_window.h"

#include "platform/qt/application.h"
#include "platform/qt/key_path_window.h"
#include "ui/bridge/app_model_bridge.h"
#include "ui/equaliser/equaliser_modules.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QTimer>

namespace ui {

using platform::qt::Window;

EqualizerWindow::EqualizerWindow(AppModelBridge* bridge)
    : bridge_(bridge), engine_(std::make_shared<QQmlEngine>()) {
    useEqualiserModules(*engine_);
    // An Esc that no control takes (the conversion alert, a field) does nothing here: the window stays.
    window_ = std::make_unique<Window>(std::make_unique<platform::qt::KeyPathWindow>(), false);
    window_->quickWindow().setColor(Qt::transparent);
    // The glass's rounded corners are see-through: without a compositor they would paint black.
    window_->setRoundedOutline(GlassHost::kCornerRadius);
    window_->setFrame(QRectF(0, 0, kContentWidth, kContentHeight));
    window_->setMinimumContentSize(QSizeF(kMinimumWidth, kMinimumHeight));
    window_->center();
    window_->onClose = [this] { giveUpContent(); };
}

EqualizerWindow::~EqualizerWindow() {
    // The views go before the window they sit in.
    host_.reset();
    for (const QPointer<GlassHost>& host : leaving_)
        delete host.data();
}

QQuickItem* EqualizerWindow::root() const {
    return host_ ? host_->content() : nullptr;
}

QQuickItem* EqualizerWindow::editor() const {
    QQuickItem* view = root();
    return view ? view->property("editor").value<QQuickItem*>() : nullptr;
}

void EqualizerWindow::open(AppModel& model, const std::string& deviceID) {
    if (!bridge_) return;
    const QString title = QString::fromStdString(EqualizerWindowController::title(model, deviceID));
    window_->setTitle(title);
    giveUpContent();
    auto root = GlassHost::create(*engine_, QStringLiteral("Brevaly.Equaliser"),
                                  QStringLiteral("EqualizerWindowView"),
                                  {{QStringLiteral("model"), QVariant::fromValue(bridge_.data())},
                                   {QStringLiteral("deviceID"), QString::fromStdString(deviceID)},
                                   {QStringLiteral("title"), title}});
    if (!root) return;
    host_ = std::make_unique<GlassHost>(window_->quickWindow(), std::move(root), window_->frame().size(),
                                        GlassHost::Material::popover, bridge_.data());
    window_->makeKeyAndOrderFront();
    platform::qt::Application::shared().activate();
}

void EqualizerWindow::dropContent() {
    window_->orderOut();
    giveUpContent();
}

void EqualizerWindow::giveUpContent() {
    if (!host_) return;
    // Out of sight at once; destroyed on the next turn, so a handler inside it returns first.
    host_->container()->setVisible(false);
    GlassHost* host = host_.release();
    std::erase_if(leaving_, [](const QPointer<GlassHost>& p) { return p.isNull(); });
    leaving_.emplace_back(host);
    QTimer::singleShot(0, &window_->quickWindow(),
                       [leaving = QPointer<GlassHost>(host)] { delete leaving.data(); });
}

} // namespace ui
