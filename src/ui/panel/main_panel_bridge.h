// The main panel as QML sees it around its pages: which page shows under the header (the mixer, an
// application's page or an output's effects page) with the header's title and buttons, the error banner,
// and the height the panel wants. The navigation lives as long as the bridge, so hiding and showing the
// panel reopens the page it was left on. A page change is taken at once and reaches QML on the next Qt turn,
// as the model's turns do, so no control is torn down inside its own handler. The shell hands in how to open
// the settings window, how to resize the panel and the height limit. Main thread.
#pragma once

#include "ui/panel/app_detail_bridge.h"
#include "ui/panel/model_turn_bridge.h"
#include "ui/panel/output_effects_bridge.h"
#include "ui/panel/panel_header_state.h"
#include "ui/panel/panel_navigation.h"
#include "ui/settings/settings_destination.h"

#include <QString>
#include <QtQml/qqmlregistration.h>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace ui {

class MainPanelBridge : public ModelTurnBridge {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The main panel's bridge is made in C++ by the panel's bridge.")

    // "mixer", "app" or "effects", and the page's id (empty on the mixer).
    Q_PROPERTY(QString page READ page NOTIFY pageChanged)
    Q_PROPERTY(QString pageID READ pageID NOTIFY pageChanged)
    // Counts page changes: each shows its page anew, from the top.
    Q_PROPERTY(int pageChanges READ pageChanges NOTIFY pageChanged)
    Q_PROPERTY(bool onMixer READ onMixer NOTIFY pageChanged)
    // The open page's own bridge, made anew each time a page opens; null on other pages.
    Q_PROPERTY(ui::AppDetailBridge* appDetail READ appDetail NOTIFY pageChanged)
    Q_PROPERTY(ui::OutputEffectsBridge* effects READ effects NOTIFY pageChanged)
    Q_PROPERTY(QString title READ title NOTIFY titleChanged)
    Q_PROPERTY(bool compact READ compact NOTIFY compactChanged)
    Q_PROPERTY(bool showsSceneMenu READ showsSceneMenu NOTIFY showsSceneMenuChanged)
    Q_PROPERTY(QString compactSymbol READ compactSymbol NOTIFY compactChanged)
    Q_PROPERTY(QString compactHelp READ compactHelp NOTIFY compactChanged)
    Q_PROPERTY(QString compactAccessibleName READ compactAccessibleName CONSTANT)
    Q_PROPERTY(QString compactAccessibleValue READ compactAccessibleValue NOTIFY compactChanged)
    // The error banner's message; empty while there is none.
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorMessageChanged)
    Q_PROPERTY(bool hasError READ hasError NOTIFY errorMessageChanged)

  public:
    explicit MainPanelBridge(AppModel& model, QObject* parent = nullptr);

    // What the shell hands in at launch; unset, the settings entries do nothing, nothing is resized and the
    // limit is the largest panel height.
    std::function<void(SettingsSection, DeviceSettingsTab)> openSettingsHandler;
    std::function<void(double)> resizeHandler;
    std::function<double()> heightLimit;

    const PanelNavigation& navigation() const { return navigation_; }
    QString page() const;
    QString pageID() const;
    int pageChanges() const { return static_cast<int>(shownPageChanges_); }
    bool onMixer() const { return header_.onMixer; }
    AppDetailBridge* appDetail() const { return appDetail_; }
    OutputEffectsBridge* effects() const { return effects_; }
    QString title() const { return QString::fromStdString(header_.title); }
    bool compact() const { return header_.compact; }
    bool showsSceneMenu() const { return header_.showsSceneMenu; }
    QString compactSymbol() const { return QString::fromStdString(header_.compactSymbol()); }
    QString compactHelp() const { return QString::fromStdString(header_.compactHelp()); }
    QString compactAccessibleName() const {
        return QString::fromStdString(PanelHeaderState::compactAccessibleName());
    }
    QString compactAccessibleValue() const {
        return QString::fromStdString(header_.compactAccessibleValue());
    }
    QString errorMessage() const { return QString::fromStdString(error_.value_or("")); }
    bool hasError() const { return error_.has_value(); }
    // The heights reported to the shell so far, and the last one.
    std::uint64_t heightReports() const { return heightReports_; }
    std::optional<double> reportedHeight() const { return reported_; }

    Q_INVOKABLE void openEffects(const QString& deviceID);
    Q_INVOKABLE void openApp(const QString& appID);
    Q_INVOKABLE void back();
    // Esc: back to the mixer, true, while a page shows; false on the mixer (the window then hides the panel).
    Q_INVOKABLE bool escape();
    // The application whose mixer row to bring into view after its page closed, once; empty otherwise.
    Q_INVOKABLE QString takeRowToReveal();
    Q_INVOKABLE void toggleCompact();
    // A settings page and device tab by their titles ("设备", "多输出"); any other text is refused.
    Q_INVOKABLE void openSettings(const QString& section, const QString& tab);
    Q_INVOKABLE void closeError();
    // Asks the application to terminate, the one termination path.
    Q_INVOKABLE void quit();
    // The natural heights of the header and the scroll column. The panel height goes to the shell once per
    // turn with the last values, when it changed or the panel came into view since.
    Q_INVOKABLE void reportHeights(double header, double content);
    // The panel came into view: its height is reported on the next turn even when unchanged.
    Q_INVOKABLE void appeared();

  signals:
    void pageChanged();
    void titleChanged();
    void compactChanged();
    void showsSceneMenuChanged();
    void errorMessageChanged();

  protected:
    void update() override;

  private:
    void navigated();
    void scheduleHeight();
    void reportHeight();
    // The open page's bridge for the destination shown now; the one it replaces goes on a later turn.
    void makePageBridge();

    PanelNavigation navigation_;
    // What QML sees of the navigation, taken on the turn after a change.
    std::optional<PanelDestination> shown_;
    std::uint64_t shownPageChanges_ = 0;
    PanelHeaderState header_;
    std::optional<std::string> error_;
    std::optional<double> headerHeight_, contentHeight_;
    std::optional<double> reported_;
    bool mustReport_ = true;
    bool heightScheduled_ = false;
    bool navigationScheduled_ = false;
    std::uint64_t heightReports_ = 0;
    AppDetailBridge* appDetail_ = nullptr;   // a child
    OutputEffectsBridge* effects_ = nullptr; // a child
};

} // namespace ui
