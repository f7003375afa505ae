// The screenshot and interaction harness for QML: a scene loads a QML type (or a QML text) with typed
// initial properties into its own window, offscreen with the software renderer; grabs an item with real
// alpha (grabToImage); probes pixels; finds items by walking child items (findChild misses Repeater
// delegates); moves and clicks the real mouse; saves pictures into the screenshot folder. Main thread.
#pragma once

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QVariantMap>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace support {

class QuickScene {
  public:
    // A document `import <uri>; <typeName> {}` created with `properties` in a new window of `size`.
    QuickScene(const QString& uri, const QString& typeName, const QVariantMap& properties = {},
               QSize size = {400, 300});
    // A whole QML document (with its imports).
    static std::unique_ptr<QuickScene> fromText(const QByteArray& document,
                                                const QVariantMap& properties = {}, QSize size = {400, 300});
    // An empty scene: a window and an engine, for a host that places its own items.
    QuickScene(QSize size = {400, 300});
    ~QuickScene();
    QuickScene(const QuickScene&) = delete;
    QuickScene& operator=(const QuickScene&) = delete;

    QQuickWindow& window() const { return *window_; }
    QQmlEngine& engine() const { return *engine_; }
    QQuickItem* root() const { return root_; }
    // Loads a document (null with the errors as test failures).
    std::unique_ptr<QQuickItem> create(const QByteArray& document, const QVariantMap& properties = {});

    // Shows the window and waits until it is exposed and rendered once.
    void show();
    // The item's picture with its alpha (the whole window's content when null).
    QImage grab(QQuickItem* item = nullptr);

    // Moves, presses, releases and clicks the left button at a point of an item (scene coordinates when
    // the item is null).
    void moveMouse(QQuickItem* item, QPointF point);
    void press(QQuickItem* item, QPointF point);
    void release(QQuickItem* item, QPointF point);
    void click(QQuickItem* item, QPointF point);
    // Moves the pointer out of the window.
    void leave();

  private:
    QPointF toScene(QQuickItem* item, QPointF point) const;
    std::unique_ptr<QQmlEngine> engine_;
    std::unique_ptr<QQuickWindow> window_;
    QQuickItem* root_ = nullptr;
    std::unique_ptr<QQuickItem> owned_;
};

// An item of a shown window with its alpha (the window's content when null), after a fresh frame.
QImage grabItem(QQuickWindow& window, QQuickItem* item = nullptr);

// Every item under `from` (itself included), depth first through childItems.
std::vector<QQuickItem*> allItems(QQuickItem* from);
// The first item with that object name under `from`; null when none.
QQuickItem* findItem(QQuickItem* from, const QString& objectName);
// Items of a C++ type (or QML type name, by its meta object's class name prefix) under `from`.
template <class T> std::vector<T*> findItems(QQuickItem* from) {
    std::vector<T*> out;
    for (QQuickItem* item : allItems(from))
        if (auto* t = qobject_cast<T*>(item)) out.push_back(t);
    return out;
}
std::vector<QQuickItem*> findItemsOfType(QQuickItem* from, const char* qmlTypeName);

// The pixel of a picture at a logical point (scaled by its device pixel ratio).
QColor pixel(const QImage& image, QPointF point);
// Whether two colours agree channel by channel (alpha too) within `tolerance` of 255.
bool sameColor(const QColor& a, const QColor& b, int tolerance = 3);
// "rgba(r, g, b, a)" for failure messages.
std::string describe(const QColor& color);
// A colour drawn at `alpha` over `under` (straight, not premultiplied).
QColor over(const QColor& top, double alpha, const QColor& under);

// A picture of a desktop area (global coordinates): a wallpaper of blue and yellow stripes, 40 wide, so
// that glass shows what lies behind it, with each visible window drawn at its frame in the given order
// (its own colour under its content, as a compositor draws it).
QImage desktopPicture(const QRectF& area, const std::vector<QQuickWindow*>& windows);

// The folder screenshots go to: BREVALY_SCREENSHOTS_DIR when set, else screenshots/ in the build folder.
std::filesystem::path screenshotFolder();
// Saves a picture as <folder>/<name>.png; returns its path.
std::filesystem::path saveScreenshot(const QImage& image, const std::string& name);

} // namespace support
