/*
 * Turns icon properties into alpha-only images in two stages: the drawing or symbol is chosen from
 * the current values, then rasterised at the requested pixel size. Both items draw from one shared
 * table of parsed documents and otherwise hold just their own properties. Setters ignore an equal
 * value and store a new one before they emit and invalidate, so a handler that reads back sees the
 * new state.
 */
#include "ui/kit/device_artwork_view.h"

#include <QPainter>
#include <QSvgRenderer>

namespace ui {
namespace {

std::map<DeviceArtwork, std::string> ownDocuments() {
    std::map<DeviceArtwork, std::string> out;
    for (DeviceArtwork a : allDeviceArtworks())
        out.emplace(a, deviceArtworkSvg(a));
    return out;
}

QString qt(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

// ---- DeviceArtworkTemplates ----

const DeviceArtworkTemplates& DeviceArtworkTemplates::shared() {
    // The first call parses every drawing, so the first icon drawn pays for all of them.
    static const DeviceArtworkTemplates table(ownDocuments());
    return table;
}

DeviceArtworkTemplates::DeviceArtworkTemplates(const std::map<DeviceArtwork, std::string>& documents) {
    for (const auto& [artwork, document] : documents) {
        auto renderer = std::make_unique<QSvgRenderer>(QByteArray::fromStdString(document));
        if (renderer->isValid()) renderers_.emplace(artwork, std::move(renderer));
    }
}

// Defined here because the header only forward-declares QSvgRenderer, and destroying the map needs
// the complete type.
DeviceArtworkTemplates::~DeviceArtworkTemplates() = default;

QImage DeviceArtworkTemplates::mask(DeviceArtwork artwork, QSize size) const {
    const auto found = renderers_.find(artwork);
    if (found == renderers_.end()) return PanelSymbol::mask(QStringLiteral("waveform"), size);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, which would otherwise show up as coverage.
    image.fill(Qt::transparent);
    // An empty size gives a null image, which a painter cannot draw on.
    if (size.isEmpty()) return image.convertToFormat(QImage::Format_Alpha8);
    {
        // The inner scope ends the painter before the image is converted.
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        found->second->render(&p, QRectF(QPointF(0, 0), QSizeF(size)));
    }
    // The drawings are black: their alpha is the coverage.
    return image.convertToFormat(QImage::Format_Alpha8);
}

// ---- DeviceArtworkView ----

DeviceArtworkView::DeviceArtworkView(QQuickItem* parent) : TintedMaskItem(parent) {
    setImplicitSize(side_, side_);
}

void DeviceArtworkView::setArtwork(const QString& artwork) {
    if (artwork == artwork_) return;
    artwork_ = artwork;
    emit artworkChanged();
    invalidate();
}

void DeviceArtworkView::setSide(double side) {
    if (side == side_) return;
    side_ = side;
    setImplicitSize(side, side);
    emit sideChanged();
    invalidate();
}

QImage DeviceArtworkView::coverage(QSize pixels) const {
    const auto artwork = deviceArtwork(artwork_.toStdString());
    // Also the result before any name is set, since the empty string matches no case.
    if (!artwork) return PanelSymbol::mask(QStringLiteral("waveform"), pixels);
    return DeviceArtworkTemplates::shared().mask(*artwork, pixels);
}

// ---- DeviceIconPainter ----

DeviceIconPainter::DeviceIconPainter(QQuickItem* parent) : TintedMaskItem(parent) {
    setImplicitSize(iconSide(), iconSide());
}

void DeviceIconPainter::update_() {
    // Resized before the signal, so handlers that read iconSide find the implicit size already in
    // step.
    setImplicitSize(iconSide(), iconSide());
    emit changed();
    invalidate();
}

void DeviceIconPainter::setBookmark(const BookmarkValue& bookmark) {
    if (bookmark == bookmark_) return;
    bookmark_ = bookmark;
    update_();
}

void DeviceIconPainter::setStyle(const QString& style) {
    if (style == style_) return;
    style_ = style;
    update_();
}

void DeviceIconPainter::setInput(bool input) {
    if (input == input_) return;
    input_ = input;
    update_();
}

void DeviceIconPainter::setSize(double size) {
    if (size == size_) return;
    size_ = size;
    update_();
}

void DeviceIconPainter::setKindOverride(const QString& kind) {
    if (kind == kindOverride_) return;
    kindOverride_ = kind;
    update_();
}

bool DeviceIconPainter::classic() const {
    // Any other style text, including the initial empty one, selects the artwork.
    return style_ == QLatin1String("classic");
}

std::optional<AudioOutputKind> DeviceIconPainter::override_() const {
    return audioOutputKind(kindOverride_.toStdString());
}

// Repeats the choice made in coverage(); change both together, or the reported drawing will differ
// from the painted one.
QString DeviceIconPainter::drawing() const {
    if (classic())
        return QStringLiteral("symbol:") +
               QString::fromStdString(classicDeviceSymbol(bookmark_.bookmark(), input_, override_()));
    return QStringLiteral("artwork:") +
           qt(rawValue(resolveDeviceArtwork(bookmark_.bookmark(), input_, override_())));
}

QImage DeviceIconPainter::coverage(QSize pixels) const {
    if (classic())
        return PanelSymbol::mask(
            QString::fromStdString(classicDeviceSymbol(bookmark_.bookmark(), input_, override_())), pixels);
    return DeviceArtworkTemplates::shared().mask(
        resolveDeviceArtwork(bookmark_.bookmark(), input_, override_()), pixels);
}

// ---- DeviceArtworks ----

QStringList DeviceArtworks::names() {
    QStringList out;
    for (DeviceArtwork a : allDeviceArtworks())
        out.push_back(qt(rawValue(a)));
    return out;
}

} // namespace ui
