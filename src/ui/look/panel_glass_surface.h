// The translucent, theme-tinted background of a window (and of previews, as PanelGlassMaterial): a glass
// layer of our own (a translucent fill: nothing here can blur what lies behind a window) under a tint of
// the theme's background colour, both inside a rounded rectangle. Its look is updateMaterial's: re-run when
// the density or theme is set, when the window's appearance changes and when the accessibility options
// change; solid (the glass hidden, the tint opaque) with reduce transparency or increase contrast. It takes
// no mouse input: clicks reach the items under it. Main thread.
#pragma once

#include "ui/look/glass_material.h"

#include <QPointer>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace ui {

class PanelGlassSurface : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT

    // Clamped to 0...1 when set; a value that is not finite is 0.35.
    Q_PROPERTY(double density READ density WRITE setDensity NOTIFY materialChanged)
    // A theme raw value; one that names no theme is classic.
    Q_PROPERTY(QString theme READ theme WRITE setTheme NOTIFY materialChanged)
    Q_PROPERTY(double radius READ radius WRITE setRadius NOTIFY radiusChanged)
    // What updateMaterial computed last (read by tests and the screenshots).
    Q_PROPERTY(double tintAlpha READ tintAlpha NOTIFY materialChanged)
    Q_PROPERTY(double glassAlpha READ glassAlpha NOTIFY materialChanged)
    Q_PROPERTY(bool glassVisible READ glassVisible NOTIFY materialChanged)
    Q_PROPERTY(QColor tintColor READ tintColor NOTIFY materialChanged)

  public:
    // The glass layer's own fill, before its opacity: a pale frost in light, a smoke in dark.
    static constexpr std::uint32_t kGlassLight = 0xf7f7f5;
    static constexpr std::uint32_t kGlassDark = 0x1f2221;
    static constexpr double kGlassFillAlpha = 0.62;

    explicit PanelGlassSurface(QQuickItem* parent = nullptr);

    double density() const { return density_; }
    void setDensity(double density);
    QString theme() const;
    void setTheme(const QString& theme);
    void setTheme(AppearanceTheme theme);
    double radius() const { return radius_; }
    void setRadius(double radius);

    const GlassMaterial& material() const { return material_; }
    double tintAlpha() const { return material_.tintAlpha; }
    double glassAlpha() const { return material_.glassAlpha; }
    bool glassVisible() const { return !material_.glassHidden; }
    QColor tintColor() const;
    // How often the material was computed (tests: a gone host's surface is never touched again).
    int updates() const { return updates_; }

    void paint(QPainter* painter) override;

  signals:
    void materialChanged();
    void radiusChanged();

  protected:
    void itemChange(ItemChange change, const ItemChangeData& value) override;

  private:
    void updateMaterial();

    double density_ = 0.35;
    AppearanceTheme theme_ = AppearanceTheme::classic;
    double radius_ = 14;
    GlassMaterial material_;
    bool dark_ = false;
    int updates_ = 0;
};

// The background of a window hosted without a model: a plain material fill of our own that ignores the
// theme and the glass density (popover 6, sidebar 7), lighter or darker with the window's appearance and
// opaque with reduce transparency. No mouse input. Main thread.
class PanelMaterialFill : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(int material READ material WRITE setMaterial NOTIFY fillChanged)
    Q_PROPERTY(QColor fill READ fill NOTIFY fillChanged)

  public:
    static constexpr int kPopover = 6;
    static constexpr int kSidebar = 7;

    explicit PanelMaterialFill(QQuickItem* parent = nullptr);

    int material() const { return material_; }
    void setMaterial(int material);
    QColor fill() const;
    void paint(QPainter* painter) override;

  signals:
    void fillChanged();

  protected:
    void itemChange(ItemChange change, const ItemChangeData& value) override;

  private:
    void refresh();
    int material_ = kPopover;
    bool dark_ = false;
    bool solid_ = false;
};

} // namespace ui
