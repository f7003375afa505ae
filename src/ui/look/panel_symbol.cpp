#include "ui/look/panel_symbol.h"

#include "ui/look/symbol_table.h"

#include <QPainter>
#include <QQuickWindow>
#include <QSvgRenderer>
#include <cmath>

namespace ui {

namespace {

// The square of device pixels a template item draws into: its smaller side at the window's ratio.
QSize templatePixels(const QQuickItem& item) {
    const qreal dpr = item.window() ? item.window()->effectiveDevicePixelRatio() : 1.0;
    const int side = static_cast<int>(std::lround(std::min(item.width(), item.height()) * dpr));
    return {side, side};
}

// Fills a coverage mask with one colour and draws it centred in the item.
void paintTemplate(QPainter* painter, const QQuickItem& item, const QImage& mask, const QColor& color) {
    const qreal dpr = item.window() ? item.window()->effectiveDevicePixelRatio() : 1.0;
    const qreal side = std::min(item.width(), item.height());
    QImage tinted(mask.size(), QImage::Format_ARGB32_Premultiplied);
    tinted.fill(color);
    {
        QPainter p(&tinted);
        p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        p.drawImage(0, 0, mask);
    }
    tinted.setDevicePixelRatio(dpr);
    painter->drawImage(QPointF((item.width() - side) / 2, (item.height() - side) / 2), tinted);
}

} // namespace

// ---- TintedMaskItem ----

TintedMaskItem::TintedMaskItem(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
}

void TintedMaskItem::setColor(const QColor& color) {
    if (color == color_) return;
    color_ = color;
    emit colorChanged();
    update();
}

void TintedMaskItem::invalidate() {
    cache_ = QImage();
    update();
}

void TintedMaskItem::paint(QPainter* painter) {
    const QSize pixels = templatePixels(*this);
    if (pixels.isEmpty()) return;
    if (cache_.size() != pixels) cache_ = coverage(pixels);
    paintTemplate(painter, *this, cache_, color_);
}

// ---- PanelSymbol ----

PanelSymbol::PanelSymbol(QQuickItem* parent) : TintedMaskItem(parent) {
    setImplicitSize(16, 16);
}

void PanelSymbol::setName(const QString& name) {
    if (name == name_) return;
    name_ = name;
    emit nameChanged();
    invalidate();
}

void PanelSymbol::setBold(bool bold) {
    if (bold == bold_) return;
    bold_ = bold;
    emit boldChanged();
    invalidate();
}

bool PanelSymbol::known() const {
    return hasSymbol(name_.toStdString());
}

QImage PanelSymbol::mask(const QString& name, QSize size, bool bold) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    if (size.isEmpty()) return image;
    QByteArray document = QByteArray::fromStdString(symbolSvg(name.toStdString()));
    // The table's documents stroke 2 wide; bold strokes 3.
    if (bold) document.replace(R"(stroke-width="2")", R"(stroke-width="3")");
    QSvgRenderer renderer(document);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        renderer.render(&p, QRectF(QPointF(0, 0), QSizeF(size)));
    }
    // Ink is dark: the coverage is the drawn alpha times the darkness, so white strokes cut holes.
    QImage out(size, QImage::Format_Alpha8);
    for (int y = 0; y < size.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        uchar* row = out.scanLine(y);
        for (int x = 0; x < size.width(); ++x) {
            const QRgb px = in[x];
            const int a = qAlpha(px);
            if (a == 0) {
                row[x] = 0;
                continue;
            }
            const int lum = qGray(qUnpremultiply(px)); // 0 black ... 255 white
            row[x] = static_cast<uchar>(a * (255 - lum) / 255);
        }
    }
    return out;
}

QImage PanelSymbol::coverage(QSize pixels) const {
    return mask(name_, pixels, bold_);
}

QStringList PanelSymbols::names() {
    QStringList out;
    for (std::string_view name : symbolNames())
        out.push_back(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
    return out;
}

bool PanelSymbols::has(const QString& name) {
    return hasSymbol(name.toStdString());
}

} // namespace ui
