/*
 * Paints two kinds of opaque window background from cached state. Changes come from the setters,
 * from the shared LookEnvironment and from moves between windows; those that alter nothing are
 * dropped, the others emit a signal and schedule a repaint. The glass surface caches a computed
 * GlassMaterial and the dark flag, while the plain fill caches the dark flag and looks its colour
 * up from the material number. The paint methods only read that state.
 */
#include "ui/look/panel_glass_surface.h"

#include "ui/look/look_environment.h"
#include "ui/look/panel_theme_attached.h"

#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>

namespace ui {

PanelGlassSurface::PanelGlassSurface(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAcceptedMouseButtons(Qt::NoButton);
    setAcceptHoverEvents(false);
    setAntialiasing(true);
    LookEnvironment::shared().watch(this, [this] { updateMaterial(); });
    // watch() only connects and does not call back at once, so the first material is computed
    // here.
    updateMaterial();
}

void PanelGlassSurface::setDensity(double density) {
    // Normalised before the comparison, so setting 1.7 on a surface already at 1 changes nothing.
    density = glassDensity(density);
    if (density == density_) return;
    density_ = density;
    updateMaterial();
}

QString PanelGlassSurface::theme() const {
    return QString::fromUtf8(rawValue(theme_).data());
}

void PanelGlassSurface::setTheme(const QString& theme) {
    setTheme(appearanceTheme(theme.toStdString()).value_or(AppearanceTheme::classic));
}

void PanelGlassSurface::setTheme(AppearanceTheme theme) {
    if (theme == theme_) return;
    theme_ = theme;
    updateMaterial();
}

void PanelGlassSurface::setRadius(double radius) {
    if (radius == radius_) return;
    radius_ = radius;
    emit radiusChanged();
    update();
}

QColor PanelGlassSurface::tintColor() const {
    return toQColor(material_.tintColor, material_.tintAlpha);
}

QColor PanelGlassSurface::paintedColor() const {
    return toQColor(::paintedColor(material_));
}

// Follows the window's brightness, not the theme, so the line contrasts with the frost.
QColor PanelGlassSurface::edgeColor() const {
    return dark_ ? toQColor(0xffffff, kEdgeAlphaDark) : toQColor(0x000000, kEdgeAlphaLight);
}

void PanelGlassSurface::itemChange(ItemChange change, const ItemChangeData& value) {
    QQuickPaintedItem::itemChange(change, value);
    // Another window can carry another appearance override, and moving the item raises no
    // environment signal, so the material is computed again here.
    if (change == ItemSceneChange) updateMaterial();
}

void PanelGlassSurface::updateMaterial() {
    const LookEnvironment& e = LookEnvironment::shared();
    GlassMaterialInput in;
    in.density = density_;
    in.theme = theme_;
    in.dark = e.isDark(window());
    in.reduceTransparency = e.reduceTransparency();
    in.increaseContrast = e.increaseContrast();
    // Counts each run, including those that end in the early return below.
    ++updates_;
    // The leading :: is needed because the member function of the same name hides the free one.
    const GlassMaterial next = ::updateMaterial(in);
    // dark_ is compared as well because edgeColor() depends on it and GlassMaterial does not hold
    // it.
    if (next == material_ && in.dark == dark_) return;
    material_ = next;
    dark_ = in.dark;
    emit materialChanged();
    update();
}

void PanelGlassSurface::paint(QPainter* painter) {
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    const QRectF bounds(0, 0, width(), height());
    QPainterPath shape;
    shape.addRoundedRect(bounds, radius_, radius_);
    painter->fillPath(shape, paintedColor());
    // The hairline, stroked inside the shape.
    const double inset = kEdgeWidth / 2;
    painter->setPen(QPen(edgeColor(), kEdgeWidth));
    painter->setBrush(Qt::NoBrush);
    // A pen is centred on its path, so the path moves in by half the line width. With width 1 and
    // radius 14 the inset is 0.5 and the path's radius 13.5, which puts the stroke's outer edge on
    // the filled shape's edge instead of half outside the item.
    painter->drawRoundedRect(bounds.adjusted(inset, inset, -inset, -inset), radius_ - inset, radius_ - inset);
}

namespace {

// Our own stand-ins of the system materials, light and dark. Opaque: without a blur a see-through fill
// would let the desktop through the window's text.
struct MaterialColors {
    std::uint32_t light, dark;
};
// Numbers other than sidebar and ultra-thin, popover among them, get the last pair, so
// setMaterial() can store a number without checking it.
MaterialColors materialColors(int material) {
    if (material == PanelMaterialFill::kSidebar) return {0xe8e8e6, 0x262827};
    // The glass's frost: the lightest (darkest) fill every text colour keeps its contrast on.
    if (material == PanelMaterialFill::kUltraThin) return {kGlassFrostLight, kGlassFrostDark};
    return {0xf4f4f2, 0x2a2c2b};
}

} // namespace

PanelMaterialFill::PanelMaterialFill(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAcceptedMouseButtons(Qt::NoButton);
    LookEnvironment::shared().watch(this, [this] { refresh(); });
    refresh();
}

void PanelMaterialFill::setMaterial(int material) {
    if (material == material_) return;
    material_ = material;
    emit fillChanged();
    update();
}

void PanelMaterialFill::setRadius(double radius) {
    if (radius == radius_) return;
    radius_ = radius;
    emit fillChanged();
    update();
}

// Both the QML property and paint() take the colour from here, so they agree as long as refresh()
// keeps dark_ current.
QColor PanelMaterialFill::fill() const {
    const MaterialColors c = materialColors(material_);
    return toQColor(dark_ ? c.dark : c.light);
}

void PanelMaterialFill::itemChange(ItemChange change, const ItemChangeData& value) {
    QQuickPaintedItem::itemChange(change, value);
    if (change == ItemSceneChange) refresh();
}

void PanelMaterialFill::refresh() {
    const LookEnvironment& e = LookEnvironment::shared();
    const bool dark = e.isDark(window());
    // dark_ starts false, so the constructor's call emits nothing when the appearance is light.
    if (dark == dark_) return;
    dark_ = dark;
    emit fillChanged();
    update();
}

void PanelMaterialFill::paint(QPainter* painter) {
    const QRectF bounds(0, 0, width(), height());
    // A radius of zero or less fills the plain rectangle and needs no path or antialiasing.
    if (radius_ <= 0) {
        painter->fillRect(bounds, fill());
        return;
    }
    painter->setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(bounds, radius_, radius_);
    painter->fillPath(shape, fill());
}

} // namespace ui
