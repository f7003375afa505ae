/*
 * Puts a container into a window's content item, with a backing surface at the bottom and the
 * content above it. With a model the backing is glass that feed() keeps at the model's theme and
 * density; without one it is a plain material fill. Both constructors call build() before place(),
 * because the content needs the container and siblings stack in the order they are added. Sizes
 * flow one way, from the window's content item to the container and through layout() to its
 * children.
 */
#include "ui/look/glass_host.h"

#include "ui/bridge/app_model_bridge.h"
#include "ui/look/look_environment.h"
#include "ui/look/panel_glass_surface.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QSurfaceFormat>
#include <QUrl>

namespace ui {

GlassHost::GlassHost(QQuickWindow& window, std::unique_ptr<QQuickItem> content, QSizeF initialSize,
                     Material material, AppModelBridge* model)
    : window_(&window), model_(model) {
    build(initialSize, material);
    // The unique_ptr gives up the item here, and place() makes it a child of the container, which
    // then deletes it.
    place(content.release(), true);
}

GlassHost::GlassHost(QQuickWindow& window, QQuickItem& borrowedContent, QSizeF initialSize, Material material,
                     AppModelBridge* model)
    : window_(&window), model_(model) {
    build(initialSize, material);
    place(&borrowedContent, false);
}

void GlassHost::build(QSizeF initialSize, Material material) {
    QQuickWindow& window = *window_;
    // A window that shows what lies behind it.
    QSurfaceFormat format = window.format();
    // A surface format takes effect only when the platform window is created, so a window that
    // already has a handle keeps its own. An unset alpha size is -1 and counts as too small.
    if (format.alphaBufferSize() < 8 && !window.handle()) {
        format.setAlphaBufferSize(8);
        window.setFormat(format);
    }
    window.setColor(Qt::transparent);
    // A window that already has a size keeps it. Fractions are cut off, so 320.7 becomes 320.
    if (window.width() <= 0 || window.height() <= 0)
        window.resize(static_cast<int>(initialSize.width()), static_cast<int>(initialSize.height()));

    container_ = std::make_unique<QQuickItem>();
    container_->setObjectName(QStringLiteral("glassHost"));
    container_->setSize(initialSize);
    // Sets only the visual parent; the lifetime stays with container_.
    container_->setParentItem(window.contentItem());

    if (model_) {
        // Passing the container to the constructor makes it both the visual parent and the owner,
        // so the surface is deleted with it.
        auto* glass = new PanelGlassSurface(container_.get());
        glass->setObjectName(QStringLiteral("glassSurface"));
        glass->setRadius(kCornerRadius);
        glass_ = glass;
        LookEnvironment::shared().follow(*model_);
        // The connections end with the host (their context), so a dropped host stops observing.
        connect(model_, &AppModelBridge::themeIDChanged, this, &GlassHost::feed);
        connect(model_, &AppModelBridge::glassDensityChanged, this, &GlassHost::feed);
        // The signals report later changes only, so the current values are copied once here.
        feed();
    } else {
        auto* fill = new PanelMaterialFill(container_.get());
        fill->setObjectName(QStringLiteral("materialFill"));
        fill->setMaterial(static_cast<int>(material));
        fill_ = fill;
    }

    connect(container_.get(), &QQuickItem::widthChanged, this, &GlassHost::layout);
    connect(container_.get(), &QQuickItem::heightChanged, this, &GlassHost::layout);
    connect(window.contentItem(), &QQuickItem::widthChanged, this,
            [this] { container_->setWidth(window_->contentItem()->width()); });
    connect(window.contentItem(), &QQuickItem::heightChanged, this,
            [this] { container_->setHeight(window_->contentItem()->height()); });
    // A content item that already has its size sends no change signal, so the size is taken over
    // by hand. While either side is still 0, the container keeps initialSize.
    if (window.contentItem()->width() > 0 && window.contentItem()->height() > 0)
        container_->setSize(window.contentItem()->size());
}

void GlassHost::place(QQuickItem* content, bool owned) {
    if (content) {
        content_ = content;
        ownsContent_ = owned;
        // The QObject parent decides who deletes the item, the visual parent where it is drawn.
        // Borrowed content gets only the second.
        if (owned) content_->setParent(container_.get());
        content_->setParentItem(container_.get());
    }
    // The container was sized before the content arrived, so no signal would give the content its
    // size.
    layout();
}

GlassHost::~GlassHost() {
    // Borrowed content goes back to the window; owned content goes with the container.
    if (content_ && !ownsContent_) content_->setParentItem(window_ ? window_->contentItem() : nullptr);
    // From here on the container is out of the scene. Borrowed content had to leave it first, or
    // it would lose its visual parent when the container is deleted.
    if (container_) container_->setParentItem(nullptr);
    container_.reset();
}

void GlassHost::feed() {
    // glass_ is set only when there is a model; a host with a material fill has nothing to feed.
    if (!model_ || !glass_) return;
    glass_->setDensity(model_->glassDensity());
    glass_->setTheme(model_->themeID());
}

void GlassHost::layout() {
    const QSizeF size = container_->size();
    // The checks matter during construction too: build() can resize the container before place()
    // has set content_.
    if (glass_) glass_->setSize(size);
    if (fill_) fill_->setSize(size);
    if (content_) content_->setSize(size);
}

std::unique_ptr<QQuickItem> GlassHost::create(QQmlEngine& engine, const QString& uri, const QString& typeName,
                                              const QVariantMap& initialProperties) {
    QQmlComponent component(&engine);
    // Qt 6.4 has no loadFromModule: a one-line document that imports the module.
    component.setData(QStringLiteral("import %1\n%2 {}\n").arg(uri, typeName).toUtf8(), QUrl());
    if (component.isError()) {
        for (const auto& error : component.errors())
            qWarning("%s", qPrintable(error.toString()));
        return nullptr;
    }
    // The properties are set before creation completes, so required properties are satisfied and
    // bindings see them from the start.
    QObject* object = component.createWithInitialProperties(initialProperties);
    auto* item = qobject_cast<QQuickItem*>(object);
    // Null both when creation failed and when the root object is not a QQuickItem; in the second
    // case the object exists and has to be deleted here.
    if (!item) {
        for (const auto& error : component.errors())
            qWarning("%s", qPrintable(error.toString()));
        delete object;
        return nullptr;
    }
    // Keeps the engine's garbage collector from deleting an item that the returned unique_ptr
    // owns.
    QQmlEngine::setObjectOwnership(item, QQmlEngine::CppOwnership);
    return std::unique_ptr<QQuickItem>(item);
}

} // namespace ui
