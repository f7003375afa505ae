// An application's picture (a PNG file), drawn by QPainter scaled to fit and centred, in its own colours.
// Painted rather than an Image: the software renderer keeps an Image's texture until its last window is
// gone, which outlives the process's end. A file that does not load draws nothing. Main thread.
#pragma once

#include <QImage>
#include <QQuickPaintedItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace ui {

class AppIconPicture : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString path READ path WRITE setPath NOTIFY pathChanged)
    Q_PROPERTY(bool loaded READ loaded NOTIFY pathChanged)

  public:
    explicit AppIconPicture(QQuickItem* parent = nullptr);

    QString path() const { return path_; }
    void setPath(const QString& path);
    bool loaded() const { return !image_.isNull(); }
    void paint(QPainter* painter) override;

  signals:
    void pathChanged();

  private:
    QString path_;
    QImage image_;
};

} // namespace ui
