// What the update window, the settings row and the panel badge show of the update driver, as one QML
// object: every text and choice derived in C++, each invokable one driver call. Reads the shared driver
// unless told another; follows its changes on the next Qt turn, so no view is rebuilt inside its own
// handler. Main thread.
#pragma once

#include "ui/updates/app_updater.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <memory>

namespace ui {

class UpdateScreenState : public QObject {
    Q_OBJECT
    QML_ELEMENT

    // The window.
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString titleSymbol READ titleSymbol NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    Q_PROPERTY(QString versionCapsule READ versionCapsule NOTIFY changed)
    Q_PROPERTY(bool showsProgress READ showsProgress NOTIFY changed)
    Q_PROPERTY(bool determinate READ determinate NOTIFY changed)
    Q_PROPERTY(double progress READ progress NOTIFY changed)
    Q_PROPERTY(QString percentText READ percentText NOTIFY changed)
    Q_PROPERTY(QString progressDetail READ progressDetail NOTIFY changed)
    Q_PROPERTY(QString spinnerText READ spinnerText NOTIFY changed)
    Q_PROPERTY(int linkAction READ linkAction NOTIFY changed)
    Q_PROPERTY(QString linkTitle READ linkTitle NOTIFY changed)
    Q_PROPERTY(bool hasCancelAction READ hasCancelAction NOTIFY changed)
    Q_PROPERTY(QString cancelTitle READ cancelTitle NOTIFY changed)
    Q_PROPERTY(bool hasDefaultAction READ hasDefaultAction NOTIFY changed)
    Q_PROPERTY(QString defaultTitle READ defaultTitle NOTIFY changed)
    Q_PROPERTY(bool defaultProminent READ defaultProminent NOTIFY changed)
    // The settings row.
    Q_PROPERTY(bool automaticChecks READ automaticChecks NOTIFY changed)
    Q_PROPERTY(QString rowStatus READ rowStatus NOTIFY changed)
    // The badge.
    Q_PROPERTY(bool badgeVisible READ badgeVisible NOTIFY changed)
    Q_PROPERTY(QString badgeText READ badgeText NOTIFY changed)
    Q_PROPERTY(QString badgeHint READ badgeHint NOTIFY changed)
    Q_PROPERTY(QString badgeHelp READ badgeHelp NOTIFY changed)

  public:
    explicit UpdateScreenState(QObject* parent = nullptr);
    UpdateScreenState(AppUpdater& updater, QObject* parent);
    ~UpdateScreenState() override;

    QString title() const;
    QString titleSymbol() const;
    QString message() const;
    QString versionCapsule() const;
    bool showsProgress() const;
    bool determinate() const;
    double progress() const;
    QString percentText() const;
    QString progressDetail() const;
    QString spinnerText() const;
    int linkAction() const;
    QString linkTitle() const;
    bool hasCancelAction() const;
    QString cancelTitle() const;
    bool hasDefaultAction() const;
    QString defaultTitle() const;
    bool defaultProminent() const;
    bool automaticChecks() const;
    QString rowStatus() const;
    bool badgeVisible() const;
    QString badgeText() const;
    QString badgeHint() const;
    QString badgeHelp() const;

    Q_INVOKABLE void perform(int id);
    Q_INVOKABLE void checkForUpdates();
    Q_INVOKABLE void setAutomaticChecks(bool on);

    AppUpdater& updater() const { return *updater_; }
    // Tests: emit what changed now rather than on the next turn.
    void applyNow();

  signals:
    void changed();

  private:
    void attach();
    const UpdateAction* action(int id) const;

    AppUpdater* updater_;
    // Content dropped on a later turn may outlive the driver: then nothing of it is touched.
    std::weak_ptr<const void> updaterLife_;
    AppUpdater::ObserverID observer_ = 0;
    bool scheduled_ = false;
};

// The title's symbol: the error's when the title says "未完成", else the ready one's when it says "已下载".
QString updateTitleSymbol(const std::string& title);
// The percentage the window shows for a progress: the whole per cent below it, and "%".
QString updatePercentText(double progress);

} // namespace ui
