// A symbol of the table drawn as a template in one colour: the SVG is rendered to an alpha mask (black ink
// opaque, white cut-outs and the background clear) and the mask is filled with `color`, so it shows on
// the software renderer. An unknown name draws the generic glyph. Main thread.
#pragma once

#include <QColor>
#include <QImage>
#include <QQuickPaintedItem>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace ui {

class PanelSymbol : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    // Whether the table holds the name.
    Q_PROPERTY(bool known READ known NOTIFY nameChanged)

  public:
    explicit PanelSymbol(QQuickItem* parent = nullptr);

    QString name() const { return name_; }
    void setName(const QString& name);
    QColor color() const { return color_; }
    void setColor(const QColor& color);
    bool known() const;

    // The symbol's coverage at a pixel size: alpha 255 where it is fully drawn.
    static QImage mask(const QString& name, QSize size);
    void paint(QPainter* painter) override;

  signals:
    void nameChanged();
    void colorChanged();

  private:
    QString name_;
    QColor color_ = Qt::black;
    QImage cache_;
    QString cacheName_;
};

// The square of device pixels a painted template item draws into: its smaller side at the window's ratio.
QSize templatePixels(const QQuickItem& item);
// Fills a coverage mask with one colour and draws it centred in the item, as every template item does.
void paintTemplate(QPainter* painter, const QQuickItem& item, const QImage& mask, const QColor& color);

// The symbol table in QML: every name it holds.
class PanelSymbols : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(QStringList names READ names CONSTANT)

  public:
    explicit PanelSymbols(QObject* parent = nullptr) : QObject(parent) {}
    static QStringList names();
    Q_INVOKABLE static bool has(const QString& name);
};

} // namespace ui
