// The sidebar's template artwork: our own SVG drawings of "settings", "headphones", "layers", "keyboard" and
// "phone-incoming", compiled in and decoded once, on first use; one that does not decode is left out, and
// its section shows its symbol. `SidebarArtworkIcon` draws one in a single colour. Main thread.
#pragma once

#include "ui/look/panel_symbol.h"

#include <QByteArray>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <map>
#include <string>
#include <string_view>

namespace ui {

namespace SidebarArtwork {
// The artwork that loaded, by name.
const std::map<std::string, QByteArray, std::less<>>& images();
bool has(std::string_view name);
} // namespace SidebarArtwork

class SidebarArtworkIcon : public ui::TintedMaskItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)

  public:
    explicit SidebarArtworkIcon(QQuickItem* parent = nullptr) : TintedMaskItem(parent) {}
    QString name() const { return name_; }
    void setName(const QString& name);

  signals:
    void nameChanged();

  protected:
    QImage coverage(QSize pixels) const override;

  private:
    QString name_;
};

} // namespace ui
