/*
 * Decodes the picture once when the path changes, so a repaint only scales and draws the image
 * held in memory.
 */
#include "ui/panel/app_icon_picture.h"

#include <QPainter>

namespace ui {

AppIconPicture::AppIconPicture(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
}

void AppIconPicture::setPath(const QString& path) {
    if (path == path_) return;
    path_ = path;
    image_ = path.isEmpty() ? QImage() : QImage(path);
    // The loaded property shares this signal, so image_ must be replaced before it is emitted.
    emit pathChanged();
    update();
}

void AppIconPicture::paint(QPainter* painter) {
    if (image_.isNull() || width() <= 0 || height() <= 0) return;
    const QSizeF fitted = QSizeF(image_.size()).scaled(size(), Qt::KeepAspectRatio);
    // A 64 by 32 picture in a 40 by 40 item becomes 40 by 20, placed at (0, 10).
    const QRectF target((width() - fitted.width()) / 2, (height() - fitted.height()) / 2, fitted.width(),
                        fitted.height());
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(target, image_);
}

} // namespace ui
