// Drawing device artwork: the template table (every illustration decoded once, on first use, and kept), the
// artwork view tinted by its colour, and the painter behind DeviceConnectionIcon (the artwork, or in the
// classic style a symbol). A template that does not decode is left out of the table and draws the
// "waveform" symbol instead. Main thread.
#pragma once

#include "settings/device_bookmark.h"
#include "ui/kit/device_artwork.h"
#include "ui/look/panel_symbol.h"

#include <QColor>
#include <QImage>
#include <QQuickPaintedItem>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <map>
#include <memory>
#include <optional>

class QSvgRenderer;

namespace ui {

// The decoded templates by case.
class DeviceArtworkTemplates {
  public:
    static const DeviceArtworkTemplates& shared();
    // Decodes the given documents (tests hand in broken ones).
    explicit DeviceArtworkTemplates(const std::map<DeviceArtwork, std::string>& documents);
    ~DeviceArtworkTemplates();
    bool has(DeviceArtwork artwork) const { return renderers_.contains(artwork); }
    std::size_t size() const { return renderers_.size(); }
    // The coverage of an artwork at a pixel size (alpha 255 where fully drawn); the "waveform" symbol's
    // when the table lacks it.
    QImage mask(DeviceArtwork artwork, QSize size) const;

  private:
    std::map<DeviceArtwork, std::unique_ptr<QSvgRenderer>> renderers_;
};

// A bookmark as QML carries it (a model role, a property).
class BookmarkValue {
    Q_GADGET
    QML_VALUE_TYPE(bookmarkValue)
    Q_PROPERTY(QString id READ id CONSTANT)
    Q_PROPERTY(QString name READ name CONSTANT)

  public:
    BookmarkValue() = default;
    explicit BookmarkValue(DeviceBookmark bookmark) : bookmark_(std::move(bookmark)) {}
    const DeviceBookmark& bookmark() const { return bookmark_; }
    QString id() const { return QString::fromStdString(bookmark_.id); }
    QString name() const { return QString::fromStdString(bookmark_.name); }
    bool operator==(const BookmarkValue& other) const { return bookmark_ == other.bookmark_; }

  private:
    DeviceBookmark bookmark_;
};

// DeviceArtworkView: `artwork` (raw value) drawn to fit its square, in `color`. An unknown raw value draws
// the "waveform" symbol.
class DeviceArtworkView : public ui::TintedMaskItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString artwork READ artwork WRITE setArtwork NOTIFY artworkChanged)
    Q_PROPERTY(double side READ side WRITE setSide NOTIFY sideChanged)

  public:
    explicit DeviceArtworkView(QQuickItem* parent = nullptr);
    QString artwork() const { return artwork_; }
    void setArtwork(const QString& artwork);
    double side() const { return side_; }
    void setSide(double side);

  signals:
    void artworkChanged();
    void sideChanged();

  protected:
    QImage coverage(QSize pixels) const override;

  private:
    QString artwork_;
    double side_ = 24;
};

// The painter of DeviceConnectionIcon: from the bookmark, the style, the side and the optional kind
// override, either the resolved artwork or (classic style) a symbol. `iconSide` is size × 1.36 rounded.
class DeviceIconPainter : public ui::TintedMaskItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(ui::BookmarkValue bookmark READ bookmark WRITE setBookmark NOTIFY changed)
    Q_PROPERTY(QString style READ style WRITE setStyle NOTIFY changed)
    Q_PROPERTY(bool input READ input WRITE setInput NOTIFY changed)
    Q_PROPERTY(double size READ size WRITE setSize NOTIFY changed)
    // An AudioOutputKind raw value; empty (or any other text) for none.
    Q_PROPERTY(QString kindOverride READ kindOverride WRITE setKindOverride NOTIFY changed)
    Q_PROPERTY(double iconSide READ iconSide NOTIFY changed)
    // What it draws: "artwork:<case>" or "symbol:<name>".
    Q_PROPERTY(QString drawing READ drawing NOTIFY changed)

  public:
    explicit DeviceIconPainter(QQuickItem* parent = nullptr);
    BookmarkValue bookmark() const { return bookmark_; }
    void setBookmark(const BookmarkValue& bookmark);
    QString style() const { return style_; }
    void setStyle(const QString& style);
    bool input() const { return input_; }
    void setInput(bool input);
    double size() const { return size_; }
    void setSize(double size);
    QString kindOverride() const { return kindOverride_; }
    void setKindOverride(const QString& kind);
    double iconSide() const { return deviceIconSide(size_); }
    QString drawing() const;

  signals:
    void changed();

  protected:
    QImage coverage(QSize pixels) const override;

  private:
    void update_();
    bool classic() const;
    std::optional<AudioOutputKind> override_() const;

    BookmarkValue bookmark_;
    QString style_;
    bool input_ = false;
    double size_ = 20;
    QString kindOverride_;
};

// Artwork names and resolution for QML and tests.
class DeviceArtworks : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QStringList names READ names CONSTANT)

  public:
    explicit DeviceArtworks(QObject* parent = nullptr) : QObject(parent) {}
    static QStringList names();
};

} // namespace ui
