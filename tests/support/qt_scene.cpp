/*
 * Hosts a QML item in a window of its own, sends it pointer input and turns items or whole windows
 * into images to check. Both ways of making a scene go through create, then parent the item into
 * the window and size it. Input methods map an item's point to the scene, send the event and
 * process Qt events before returning, so a test can check the result at once. The free functions
 * below search item trees, compare and blend colours, and write screenshots.
 */
#include "support/qt_scene.h"

#include "support/qt_test_support.h"
#include "ui/look/look_modules.h"

#include <QCoreApplication>
#include <QCursor>
#include <QPainter>
#include <QQmlComponent>
#include <QQuickItemGrabResult>
#include <QScreen>
#include <QTest>
#include <cstdlib>
#include <gtest/gtest.h>

namespace support {

QuickScene::QuickScene(QSize size)
    : engine_(std::make_unique<QQmlEngine>()), window_(std::make_unique<QQuickWindow>()) {
    // create loads its documents with this engine, so the modules are set up before the first one.
    ui::useLookModules(*engine_);
    window_->setColor(Qt::transparent);
    window_->resize(size);
    window_->setFlag(Qt::FramelessWindowHint);
}

QuickScene::QuickScene(const QString& uri, const QString& typeName, const QVariantMap& properties, QSize size)
    : QuickScene(size) {
    // For QtQuick and Item the text is "import QtQuick", a line break and "Item {}".
    owned_ = create(QStringLiteral("import %1\n%2 {}\n").arg(uri, typeName).toUtf8(), properties);
    root_ = owned_.get();
    if (root_) {
        // This sets the visual parent only; owned_ keeps ownership, and root_ is a plain pointer
        // to the same item. Here the item is stretched to the scene's size whatever its own.
        root_->setParentItem(window_->contentItem());
        root_->setSize(QSizeF(size));
    }
}

std::unique_ptr<QuickScene> QuickScene::fromText(const QByteArray& document, const QVariantMap& properties,
                                                 QSize size) {
    auto scene = std::make_unique<QuickScene>(size);
    scene->owned_ = scene->create(document, properties);
    scene->root_ = scene->owned_.get();
    if (scene->root_) {
        scene->root_->setParentItem(scene->window_->contentItem());
        // A size the document gives itself is kept, per dimension: an item with only a width of
        // 100 keeps it and takes the scene's height.
        if (scene->root_->width() <= 0) scene->root_->setWidth(size.width());
        if (scene->root_->height() <= 0) scene->root_->setHeight(size.height());
    }
    return scene;
}

QuickScene::~QuickScene() {
    // The item goes first, while the window showing it and the engine its bindings run in still
    // exist.
    owned_.reset();
    window_.reset();
    engine_.reset();
}

// Returns null after recording a test failure when the text does not compile or its root is not an
// item. Recording does not end the test, so callers check for null.
std::unique_ptr<QQuickItem> QuickScene::create(const QByteArray& document, const QVariantMap& properties) {
    QQmlComponent component(engine_.get());
    component.setData(document, QUrl(QStringLiteral("qrc:/test/scene.qml")));
    if (component.isError()) {
        ADD_FAILURE() << component.errorString().toStdString();
        return nullptr;
    }
    // The properties are set as part of creation, so required ones are satisfied and bindings
    // start from the given values.
    QObject* object = component.createWithInitialProperties(properties);
    auto* item = qobject_cast<QQuickItem*>(object);
    if (!item) {
        ADD_FAILURE() << "not an item: " << component.errorString().toStdString();
        delete object;
        return nullptr;
    }
    // The unique_ptr owns the item, so the QML engine's garbage collector must not delete it as
    // well.
    QQmlEngine::setObjectOwnership(item, QQmlEngine::CppOwnership);
    return std::unique_ptr<QQuickItem>(item);
}

void QuickScene::show() {
    // The pointer starts outside every scene: a window shown under it would otherwise begin hovered.
    if (QScreen* screen = window_->screen()) QCursor::setPos(screen, screen->geometry().bottomRight());
    window_->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window_.get())) << "the window was never exposed";
    processQtEvents();
}

QImage QuickScene::grab(QQuickItem* item) {
    // An item can only be grabbed from a window that is being rendered, so the scene is shown on
    // first use.
    if (!window_->isVisible()) show();
    return grabItem(*window_, item);
}

QImage grabItem(QQuickWindow& window, QQuickItem* item) {
    if (!item) item = window.contentItem();
    // A frame of the current state first: a grab copies what the scene graph last synchronised.
    bool swapped = false;
    auto connection = QObject::connect(&window, &QQuickWindow::frameSwapped, [&swapped] { swapped = true; });
    window.update();
    processQtEventsUntil([&] { return swapped; }, 5);
    // The lambda refers to a local variable, so the connection must not outlive this call. If no
    // frame arrived in time, the grab is tried all the same.
    QObject::disconnect(connection);
    QSharedPointer<QQuickItemGrabResult> result = item->grabToImage();
    if (!result) {
        ADD_FAILURE() << "grabToImage refused";
        return {};
    }
    bool ready = false;
    QObject::connect(result.data(), &QQuickItemGrabResult::ready, [&ready] { ready = true; });
    processQtEventsUntil([&] { return ready; }, 5);
    EXPECT_TRUE(ready) << "the grab never finished";
    return result->image().convertToFormat(QImage::Format_ARGB32);
}

// Without an item the point is taken as already in scene coordinates.
QPointF QuickScene::toScene(QQuickItem* item, QPointF point) const {
    return item ? item->mapToScene(point) : point;
}

void QuickScene::moveMouse(QQuickItem* item, QPointF point) {
    QTest::mouseMove(window_.get(), toScene(item, point).toPoint());
    processQtEvents();
}

void QuickScene::press(QQuickItem* item, QPointF point) {
    QTest::mousePress(window_.get(), Qt::LeftButton, {}, toScene(item, point).toPoint());
    processQtEvents();
}

void QuickScene::release(QQuickItem* item, QPointF point) {
    QTest::mouseRelease(window_.get(), Qt::LeftButton, {}, toScene(item, point).toPoint());
    processQtEvents();
}

void QuickScene::click(QQuickItem* item, QPointF point) {
    QTest::mouseClick(window_.get(), Qt::LeftButton, {}, toScene(item, point).toPoint());
    processQtEvents();
}

void QuickScene::leave() {
    // Sent directly to the window, which ends hovering without moving the pointer.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(window_.get(), &leave);
    processQtEvents();
}

// Lists the item itself and its descendants depth first, parents before children. Pushing children
// in reverse makes the first one pop first: a root with children A (holding a) and B gives root,
// A, a, B. findItem relies on this order to return the first match.
std::vector<QQuickItem*> allItems(QQuickItem* from) {
    std::vector<QQuickItem*> out;
    if (!from) return out;
    std::vector<QQuickItem*> stack{from};
    while (!stack.empty()) {
        QQuickItem* item = stack.back();
        stack.pop_back();
        out.push_back(item);
        const auto children = item->childItems();
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            stack.push_back(*it);
    }
    return out;
}

QQuickItem* findItem(QQuickItem* from, const QString& objectName) {
    for (QQuickItem* item : allItems(from))
        if (item->objectName() == objectName) return item;
    return nullptr;
}

// "Slider" matches "Slider", "Slider_QMLTYPE_12" and "ui::Slider", but not "MySlider".
std::vector<QQuickItem*> findItemsOfType(QQuickItem* from, const char* qmlTypeName) {
    std::vector<QQuickItem*> out;
    const QByteArray prefix(qmlTypeName);
    for (QQuickItem* item : allItems(from)) {
        const QByteArray name(item->metaObject()->className());
        // QML-defined types are named "<Type>_QMLTYPE_<n>"; C++ types "ui::<Type>".
        if (name == prefix || name.startsWith(prefix + "_QMLTYPE_") || name.endsWith("::" + prefix))
            out.push_back(item);
    }
    return out;
}

QColor pixel(const QImage& image, QPointF point) {
    const double dpr = image.devicePixelRatio();
    // From points to device pixels: at a ratio of 2, point (10.5, 4) reads pixel (21, 8). A pixel
    // outside the image reads as transparent.
    const QPoint at(static_cast<int>(point.x() * dpr), static_cast<int>(point.y() * dpr));
    if (!image.rect().contains(at)) return QColor(0, 0, 0, 0);
    return QColor::fromRgba(image.pixel(at));
}

bool sameColor(const QColor& a, const QColor& b, int tolerance) {
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance && std::abs(a.alpha() - b.alpha()) <= tolerance;
}

std::string describe(const QColor& c) {
    return "rgba(" + std::to_string(c.red()) + ", " + std::to_string(c.green()) + ", " +
           std::to_string(c.blue()) + ", " + std::to_string(c.alpha()) + ")";
}

// Source-over blending with straight alpha. White at alpha 0.5 over opaque black gives oa = 0.5 +
// 1 * 0.5 = 1 and channels of 0.5; over a transparent colour it stays white with alpha 0.5.
QColor over(const QColor& top, double alpha, const QColor& under) {
    const double ta = alpha * top.alphaF();
    const double ua = under.alphaF();
    const double oa = ta + ua * (1 - ta);
    // Both layers are fully transparent here, and mix would divide by zero.
    if (oa <= 0) return QColor(0, 0, 0, 0);
    auto mix = [&](double t, double u) { return (t * ta + u * ua * (1 - ta)) / oa; };
    QColor out;
    out.setRgbF(static_cast<float>(mix(top.redF(), under.redF())),
                static_cast<float>(mix(top.greenF(), under.greenF())),
                static_cast<float>(mix(top.blueF(), under.blueF())), static_cast<float>(oa));
    return out;
}

QImage desktopPicture(const QRectF& area, const std::vector<QQuickWindow*>& windows) {
    const QRect pixels = area.toAlignedRect();
    QImage picture(pixels.size(), QImage::Format_ARGB32);
    QPainter painter(&picture);
    // The stripes keep their place on the desktop whatever the area.
    painter.translate(-pixels.topLeft());
    // Starts at the multiple of 40 at or left of the area, negative coordinates included: for left
    // = -50 the remainder is -10, then 30, so x starts at -80. The colour's double modulo likewise
    // keeps the stripes alternating across zero.
    for (int x = pixels.left() - ((pixels.left() % 40) + 40) % 40; x < pixels.right() + 1; x += 40)
        painter.fillRect(QRect(x, pixels.top(), 40, pixels.height()),
                         ((x / 40) % 2 + 2) % 2 ? QColor(0x3b6ea5) : QColor(0xe9c46a));
    // Windows are painted in the given order, later ones on top, so pass them from bottom to top.
    // Hidden ones are skipped.
    for (QQuickWindow* window : windows) {
        if (!window->isVisible()) continue;
        // The window's background colour is painted first, because the grab holds only the content
        // item.
        painter.fillRect(window->geometry(), window->color());
        painter.drawImage(window->geometry().topLeft(), grabItem(*window));
    }
    painter.end();
    return picture;
}

std::filesystem::path screenshotFolder() {
    const char* folder = std::getenv("BREVALY_SCREENSHOTS_DIR");
    // A variable that is set but empty counts as unset.
    std::filesystem::path path = folder && *folder
                                     ? std::filesystem::path(folder)
                                     : std::filesystem::path(BREVALY_BINARY_DIR) / "screenshots";
    std::filesystem::create_directories(path);
    return path;
}

std::filesystem::path saveScreenshot(const QImage& image, const std::string& name) {
    const std::filesystem::path path = screenshotFolder() / (name + ".png");
    // A failed write is recorded as a test failure, but the path is still returned.
    EXPECT_TRUE(image.save(QString::fromStdString(path.string()))) << "could not write " << path;
    return path;
}

} // namespace support
