// Hosts a QML root on the glass background in a transparent QQuickWindow (clear outside the background's
// rounded shape), with nothing opaque between the window and the background. With a model bridge the background is the tinted glass surface in the
// 14-point rounded shape, fed by the model's effective interface settings (the current values at once,
// then every change, for as long as the host exists): the glass density and the theme from its stored
// id. Without a model it is a plain material fill that ignores the theme and the density. The host assumes
// no lifetime: the window's owner makes and drops it (the panel keeps one for the process, the equaliser
// window one per opening). There is no native glass, so no hosted window ever becomes main. The software
// renderer draws no masks or rounded clips: content that touches the edges keeps inside the rounded shape
// itself. Main thread.
#pragma once

#include "ui/look/panel_glass_surface.h"

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QSizeF>
#include <QString>
#include <QVariantMap>
#include <memory>

class QQmlEngine;
class QQuickWindow;

namespace ui {

class AppModelBridge;

class GlassHost final : public QObject {
    Q_OBJECT

  public:
    enum class Material { popover = 6, sidebar = 7 };
    // The corner radius of the glass hosts.
    static constexpr double kCornerRadius = 14;
    // There is no system glass view on this platform.
    static constexpr bool kNativeGlass = false;

    // Hosts `content` (the host takes it) in `window`, sized `initialSize` (the window too when it has no
    // size yet). `model` may be null: then the plain fill of `material`.
    GlassHost(QQuickWindow& window, std::unique_ptr<QQuickItem> content, QSizeF initialSize,
              Material material, AppModelBridge* model);
    // Hosts content that the window's owner keeps (the panel's root): above the background while the host
    // exists, back in the window's content item when the host goes.
    GlassHost(QQuickWindow& window, QQuickItem& borrowedContent, QSizeF initialSize, Material material,
              AppModelBridge* model);
    ~GlassHost() override;

    // Creates the QML type `typeName` of module `uri` with typed initial properties, in `engine`; null
    // (with the component's errors printed as warnings) when it cannot be created.
    static std::unique_ptr<QQuickItem> create(QQmlEngine& engine, const QString& uri, const QString& typeName,
                                              const QVariantMap& initialProperties = {});

    QQuickItem* container() const { return container_.get(); }
    QQuickItem* content() const { return content_.data(); }
    // The glass surface (with a model) or the material fill (without); the other is null.
    PanelGlassSurface* glass() const { return glass_.data(); }
    PanelMaterialFill* fill() const { return fill_.data(); }

  private:
    void build(QSizeF initialSize, Material material);
    void place(QQuickItem* content, bool owned);
    void feed();
    void layout();

    QPointer<QQuickWindow> window_;
    std::unique_ptr<QQuickItem> container_;
    QPointer<QQuickItem> content_;
    bool ownsContent_ = false;
    QPointer<PanelGlassSurface> glass_;
    QPointer<PanelMaterialFill> fill_;
    QPointer<AppModelBridge> model_;
};

} // namespace ui
