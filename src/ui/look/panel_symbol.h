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

// Paints a coverage mask, filled with `color`, centred in a square of the item's smaller side at the
// window's ratio. The filled image is kept per pixel size, colour and ratio until invalidate(); an item
// whose drawing has a name (a symbol) shares its images with every item drawing that name.
class TintedMaskItem : public QQuickPaintedItem {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)

  public:
    explicit TintedMaskItem(QQuickItem* parent = nullptr);
    QColor color() const { return color_; }
    void setColor(const QColor& color);
    void paint(QPainter* painter) override;

  signals:
    void colorChanged();

  protected:
    // The coverage for a square of `pixels` pixels.
    virtual QImage coverage(QSize pixels) const = 0;
    // Names what is drawn, for the images shared between items; empty keeps them to this item.
    virtual QString sharedKey() const { return {}; }
    // Drops the cached images (what is drawn changed).
    void invalidate();

  private:
    QImage tinted(QSize pixels, qreal ratio);

    QColor color_ = Qt::black;
    QImage coverage_; // this item's own, when it has no shared key
    QImage tinted_;
    QColor tintedColor_;
    qreal tintedRatio_ = 0;
};

// The base is named in full: the QML type registry does not find it otherwise.
class PanelSymbol : public ui::TintedMaskItem {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    // Whether the table holds the name.
    Q_PROPERTY(bool known READ known NOTIFY nameChanged)
    // A bold symbol (as in a bold font): its strokes half as thick again.
    Q_PROPERTY(bool bold READ bold WRITE setBold NOTIFY boldChanged)

  public:
    explicit PanelSymbol(QQuickItem* parent = nullptr);

    QString name() const { return name_; }
    void setName(const QString& name);
    bool known() const;
    bool bold() const { return bold_; }
    void setBold(bool bold);

    // The symbol's coverage at a pixel size: alpha 255 where it is fully drawn.
    static QImage mask(const QString& name, QSize size, bool bold = false);

  signals:
    void nameChanged();
    void boldChanged();

  protected:
    QImage coverage(QSize pixels) const override;
    QString sharedKey() const override { return bold_ ? name_ + QStringLiteral("\nbold") : name_; }

  private:
    QString name_;
    bool bold_ = false;
};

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
