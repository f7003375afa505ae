/*
 * Turns an SVG from the symbol table into a coverage mask, fills the mask with one colour and
 * draws the result centred in the item. paint() works out the pixel square and asks tinted() for
 * the image, which comes from a process-wide cache when the drawing has a shared key and otherwise
 * from two images kept in the item. Setters that change what is drawn call invalidate(); a colour
 * change only schedules a repaint, since the colour is part of every lookup.
 */
#include "ui/look/panel_symbol.h"

#include "ui/look/symbol_table.h"

#include <QCache>
#include <QPainter>
#include <QQuickWindow>
#include <QSvgRenderer>
#include <cmath>
#include <mutex>

namespace ui {

namespace {

// The square of device pixels a template item draws into: its smaller side at the window's ratio.
QSize templatePixels(const QQuickItem& item) {
    const qreal dpr = item.window() ? item.window()->effectiveDevicePixelRatio() : 1.0;
    const int side = static_cast<int>(std::lround(std::min(item.width(), item.height()) * dpr));
    return {side, side};
}

// A coverage mask filled with one colour, at a device pixel ratio.
QImage tint(const QImage& mask, const QColor& color, qreal ratio) {
    QImage tinted(mask.size(), QImage::Format_ARGB32_Premultiplied);
    tinted.fill(color);
    {
        QPainter p(&tinted);
        p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        p.drawImage(0, 0, mask);
    }
    // Set after painting: with ratio 2 already on the image, the painter would scale by 2 and draw
    // the mask at twice its size.
    tinted.setDevicePixelRatio(ratio);
    return tinted;
}

// Filled symbols by name, pixel size, colour and ratio, shared by every item and window (windows may paint
// on render threads of their own).
class SharedImages {
  public:
    static SharedImages& instance() {
        static SharedImages images;
        return images;
    }
    // make() runs outside the lock, so a slow render does not hold up other threads. Two threads
    // that miss the same key both render, and the later insert replaces the earlier image.
    template <class Make> QImage get(const QString& key, Make&& make) {
        {
            std::lock_guard lock(mutex_);
            // Copied while the lock is held, as another thread's insert may evict the cached
            // object once it is released.
            if (const QImage* found = images_.object(key)) return *found;
        }
        QImage made = make();
        std::lock_guard lock(mutex_);
        images_.insert(key, new QImage(made));
        return made;
    }

  private:
    std::mutex mutex_;
    QCache<QString, QImage> images_{512}; // one unit per image
};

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
    coverage_ = QImage();
    tinted_ = QImage();
    update();
}

QImage TintedMaskItem::tinted(QSize pixels, qreal ratio) {
    const QString shared = sharedKey();
    if (!shared.isEmpty()) {
        // A bold "mic" of 32 pixels in black at ratio 2 gives the lines mic, bold, 32x32, ff000000
        // and 2.
        const QString key = shared + QLatin1Char('\n') + QString::number(pixels.width()) + QLatin1Char('x') +
                            QString::number(pixels.height()) + QLatin1Char('\n') +
                            QString::number(color_.rgba(), 16) + QLatin1Char('\n') + QString::number(ratio);
        return SharedImages::instance().get(key, [&] { return tint(coverage(pixels), color_, ratio); });
    }
    if (tinted_.size() == pixels && tintedColor_ == color_ && tintedRatio_ == ratio) return tinted_;
    // Only a new size or invalidate() calls for a new coverage; a new colour or ratio refills the
    // one kept.
    if (coverage_.size() != pixels) coverage_ = coverage(pixels);
    tinted_ = tint(coverage_, color_, ratio);
    tintedColor_ = color_;
    tintedRatio_ = ratio;
    return tinted_;
}

void TintedMaskItem::paint(QPainter* painter) {
    const QSize pixels = templatePixels(*this);
    if (pixels.isEmpty()) return;
    const qreal ratio = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    const qreal side = std::min(width(), height());
    // In a 30 by 20 item the square is 20 wide and starts at x 5; at ratio 2 its 40-pixel image
    // covers those 20 units.
    painter->drawImage(QPointF((width() - side) / 2, (height() - side) / 2), tinted(pixels, ratio));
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
    // Bold works by replacing the exact text that document() writes, so the two spellings must
    // stay alike. White cuts 4 wide in the table keep their width.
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
            // A black edge pixel of alpha 128 gives 128, opaque white gives 0, and an opaque grey
            // of 128, where white meets black, gives 127.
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
