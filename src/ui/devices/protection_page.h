// The protection page's QML object over its plain state. Main thread.
#pragma once

#include "ui/bridge/page_object.h"
#include "ui/devices/protection_page_state.h"

#include <QObject>
#include <QString>
#include <memory>

namespace ui {

// The properties read the last snapshot or the expanded flag and share the one signal changed. The
// two lists are CONSTANT because their pointers stay the same for the page's life; only the rows
// inside them change.
class ProtectionPage : public PageObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A settings page is made in C++ around the application model.")

    Q_PROPERTY(bool enabled READ enabled NOTIFY changed)
    Q_PROPERTY(bool restoreOnReconnect READ restoreOnReconnect NOTIFY changed)
    Q_PROPERTY(bool active READ active NOTIFY changed)
    Q_PROPERTY(QString summaryStatus READ summaryStatus NOTIFY changed)
    Q_PROPERTY(int headphoneCount READ headphoneCount NOTIFY changed)
    Q_PROPERTY(bool showsOtherOutputs READ showsOtherOutputs NOTIFY changed)
    Q_PROPERTY(QString otherOutputsTitle READ otherOutputsTitle NOTIFY changed)
    // The other-outputs section, closed at first; its spoken value.
    Q_PROPERTY(
        bool otherOutputsExpanded READ otherOutputsExpanded WRITE setOtherOutputsExpanded NOTIFY changed)
    Q_PROPERTY(QString expandedValue READ expandedValue NOTIFY changed)
    Q_PROPERTY(QString iconStyle READ iconStyle NOTIFY changed)
    // Rows: deviceID, bookmark, name, kind (raw value), kindLabel, statusLine, headphones, protectedDevice,
    // menuAccessibleName, switchTitle.
    Q_PROPERTY(ui::KeyedListModelBase* headphones READ headphones CONSTANT)
    Q_PROPERTY(ui::KeyedListModelBase* otherOutputs READ otherOutputs CONSTANT)

  public:
    explicit ProtectionPage(AppModel& model, QObject* parent = nullptr);
    ~ProtectionPage() override;

    const ProtectionPageState& state() const { return state_; }
    bool enabled() const { return state_.enabled; }
    bool restoreOnReconnect() const { return state_.restoreOnReconnect; }
    bool active() const { return state_.active; }
    QString summaryStatus() const { return QString::fromStdString(state_.summaryStatus()); }
    // Counts each headphone row, protected or not, so it can be higher than the number in
    // summaryStatus. With three headphones and one switched off this gives 3 and the summary says
    // 2.
    int headphoneCount() const { return static_cast<int>(state_.headphones.size()); }
    bool showsOtherOutputs() const { return state_.showsOtherOutputs(); }
    QString otherOutputsTitle() const { return QString::fromStdString(state_.otherOutputsTitle()); }
    bool otherOutputsExpanded() const { return expanded_; }
    void setOtherOutputsExpanded(bool expanded);
    QString expandedValue() const { return qmlText(ProtectionPageState::expandedValue(expanded_)); }
    // The style's raw value as text, so QML compares strings and needs no enum type.
    QString iconStyle() const { return qmlText(rawValue(state_.iconStyle)); }
    KeyedListModelBase* headphones() const;
    KeyedListModelBase* otherOutputs() const;

    // The getters do not follow these calls directly: they give the old values until reload has
    // replaced the snapshot.
    Q_INVOKABLE void setEnabled(bool enabled);
    // The id is the deviceID role of a row in either list.
    Q_INVOKABLE void setProtected(const QString& deviceID, bool included);
    // "设为耳机", "设为其他设备" and "恢复自动识别".
    Q_INVOKABLE void markHeadphones(const QString& deviceID);
    Q_INVOKABLE void markOther(const QString& deviceID);
    Q_INVOKABLE void restoreDetectedKind(const QString& deviceID);
    Q_INVOKABLE void setRestoreOnReconnect(bool restore);
    // "恢复声音".
    Q_INVOKABLE void resume();

  protected:
    // True when the snapshot was replaced and both lists were refilled, false when nothing was
    // touched.
    bool reload() override;

  private:
    // Replaced as a whole and not edited in place, so the getters and the lists agree on one
    // reading of the model.
    ProtectionPageState state_;
    // Kept outside the snapshot, so it plays no part in the comparison in reload and starts closed
    // again with each new page.
    bool expanded_ = false;
    // Owned here and parented to the page as well; the members are destroyed before the QObject
    // base looks for children to delete.
    std::unique_ptr<KeyedListModel<ProtectionRowState>> headphones_;
    std::unique_ptr<KeyedListModel<ProtectionRowState>> otherOutputs_;
};

} // namespace ui
