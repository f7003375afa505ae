// The theme-tinted glass background of a window (and of previews, as PanelGlassMaterial): a glass layer of
// our own (an opaque frost: nothing here can blur what lies behind a window, and a see-through fill would
// let the backdrop through the text) under a tint of the theme's background colour, inside a rounded
// rectangle, with a hairline at its edge (the window manager draws no shadow for a frameless window, so
// the edge marks where the panel ends on a backdrop of its own brightness). Its look is updateMaterial's:
// re-run when the density or theme is set, when the window's appearance changes and when the accessibility
// options change; solid (the glass hidden, the tint opaque) with reduce transparency or increase contrast.
// It takes no mouse input: clicks reach the items under it. Main thread.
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
    // The one opaque colour inside the edge, whatever lies behind the window.
    Q_PROPERTY(QColor paintedColor READ paintedColor NOTIFY materialChanged)

  public:
    // The hairline at the edge: a dark line on the light glass, a light one on the dark glass.
    static constexpr double kEdgeWidth = 1;
    static constexpr double kEdgeAlphaLight = 0.16;
    static constexpr double kEdgeAlphaDark = 0.18;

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
    QColor paintedColor() const;
    QColor edgeColor() const;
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

// A plain material fill of our own that ignores the theme and the glass density, lighter or darker with
// the window's appearance: the background of a window hosted without a model (popover 6, sidebar 7) and
// the volume display's untinted ultra-thin material. Opaque, as the glass is: there is no blur, and a
// window's text must stay legible over any desktop. Square, or rounded by `radius`. No mouse input. Main
// thread.
class PanelMaterialFill : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(int material READ material WRITE setMaterial NOTIFY fillChanged)
    Q_PROPERTY(QColor fill READ fill NOTIFY fillChanged)
    Q_PROPERTY(double radius READ radius WRITE setRadius NOTIFY fillChanged)

  public:
    static constexpr int kPopover = 6;
    static constexpr int kSidebar = 7;
    // Not a window material number: the declarative framework's ultra-thin material.
    static constexpr int kUltraThin = 100;
    // The same in QML: PanelMaterialFill.UltraThin.
    enum Kind { Popover = kPopover, Sidebar = kSidebar, UltraThin = kUltraThin };
    Q_ENUM(Kind)

    explicit PanelMaterialFill(QQuickItem* parent = nullptr);

    int material() const { return material_; }
    void setMaterial(int material);
    QColor fill() const;
    double radius() const { return radius_; }
    void setRadius(double radius);
    void paint(QPainter* painter) override;

  signals:
    void fillChanged();

  protected:
    void itemChange(ItemChange change, const ItemChangeData& value) override;

  private:
    void refresh();
    int material_ = kPopover;
    double radius_ = 0;
    bool dark_ = false;
};

} // namespace ui
