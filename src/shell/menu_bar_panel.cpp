/*
 * Builds one window around a QML root item and works out where it hangs under the status button.
 * The constructor sets the window up, loads the root and ties its size to the window's content
 * item. Afterwards resize hands a new height to placeUnderAnchor, which finds the anchor's screen
 * and lets placement compute the frame.
 */
#include "shell/menu_bar_panel.h"

#include "platform/qt/key_path_window.h"
#include "ui/look/glass_host.h"

#include <QQmlComponent>
#include <QQmlExtensionPlugin>
#include <algorithm>
#include <functional>
#include <stdexcept>

Q_IMPORT_QML_PLUGIN(Brevaly_PanelPlugin)

namespace shell {

double MenuBarPanel::heightLimit(const std::optional<platform::qt::Screen>& mainScreen) {
    if (!mainScreen) return kMaximumHeight;
    // A visible height of 900 gives 760, 600 gives 568, and 20 gives 1.
    return std::max(1.0, std::min(mainScreen->visibleFrame.height() - 32, kMaximumHeight));
}

double MenuBarPanel::heightLimit() {
    return heightLimit(platform::qt::Screens::current().mainScreen());
}

MenuBarPanel::MenuBarPanel()
    : Window(std::make_unique<platform::qt::KeyPathWindow>()), requestedHeight(heightLimit()),
      engine_(std::make_unique<QQmlEngine>()) {
    // Esc goes to the content first (a detail page goes back); only an Esc no item took hides the panel.
    static_cast<platform::qt::KeyPathWindow&>(quickWindow()).onUnhandledEscape = [this] {
        cancelOperation();
    };
    setTitle(QStringLiteral("Brevaly"));
    setLevel(kStatusLevel);
    setCollectionBehavior(kCollectionBehavior);
    QQuickWindow& window = quickWindow();
    window.setColor(Qt::transparent);
    setFrame(QRectF(0, 0, kWidth, requestedHeight));
    setRoundedOutline(ui::GlassHost::kCornerRadius);

    engine_->addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(engine_.get(), QUrl(QStringLiteral("qrc:/qt/qml/Brevaly/Panel/PanelRoot.qml")));
    root_.reset(qobject_cast<QQuickItem*>(component.create()));
    if (!root_)
        throw std::runtime_error("the panel's root view could not be made: " +
                                 component.errorString().toStdString());
    // This sets the visual parent only; root_ still owns the item.
    root_->setParentItem(window.contentItem());
    root_->setSize(window.contentItem()->size());
    QObject::connect(window.contentItem(), &QQuickItem::widthChanged, root_.get(),
                     [this] { root_->setWidth(quickWindow().contentItem()->width()); });
    QObject::connect(window.contentItem(), &QQuickItem::heightChanged, root_.get(),
                     [this] { root_->setHeight(quickWindow().contentItem()->height()); });
}

// Members go in reverse order of declaration: root_ before the engine_ that made it, then the base
// class with the window.
MenuBarPanel::~MenuBarPanel() = default;

QRectF MenuBarPanel::placement(const QRectF& anchor, const QRectF& visible, double height) {
    // Global coordinates grow downwards: the anchor's bottom edge is its largest y.
    const double top = std::max(anchor.bottom(), visible.top()) + kMargin;
    // An anchor ending at y 24 on a visible area from 24 to 900 gives top 30 and space 864, so a
    // height of 500 is kept and 1000 is cut to 864.
    const double space = (visible.bottom() - kMargin) - top;
    const double h = std::max(1.0, std::min(height, space));
    double left = std::min(visible.right() - kWidth - kMargin, anchor.center().x() - kWidth / 2);
    // Applied last, so the left margin wins when the area is too narrow for both.
    if (left < visible.left() + kMargin) left = visible.left() + kMargin;
    return QRectF(left, top, kWidth, h);
}

bool MenuBarPanel::placeUnderAnchor(double height) {
    if (!anchor || !anchor->window()) return false;
    const QRectF rect = anchor->globalRect();
    const auto screen = platform::qt::Screens::current().screenContaining(rect);
    if (!screen) return false;
    setFrame(placement(rect, screen->visibleFrame, height));
    return true;
}

void MenuBarPanel::resize(double height) {
    // An equal height skips the placement too, even if the anchor has moved since.
    if (height == requestedHeight) return;
    requestedHeight = height;
    placeUnderAnchor(height);
}

} // namespace shell
