// The mixer page as QML sees it around its application rows: its two device sections (the input one is
// shown while `hasInputSection`), the end-solo button and the hint shown while no application is listed.
// Each invokable is one model operation. Changes arrive on the next Qt turn after the model's; only changed
// values notify. Main thread.
#pragma once

#include "ui/panel/device_section_bridge.h"
#include "ui/panel/mixer_page_state.h"
#include "ui/panel/model_turn_bridge.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

namespace ui {

class MixerBridge : public ModelTurnBridge {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The mixer's bridge is made in C++ by the panel's bridge.")

    Q_PROPERTY(ui::DeviceSectionBridge* output READ output CONSTANT)
    Q_PROPERTY(ui::DeviceSectionBridge* input READ input CONSTANT)
    Q_PROPERTY(bool compact READ compact NOTIFY compactChanged)
    Q_PROPERTY(bool hasInputSection READ hasInputSection NOTIFY hasInputSectionChanged)
    Q_PROPERTY(bool showsEndSolo READ showsEndSolo NOTIFY showsEndSoloChanged)
    Q_PROPERTY(bool hasApps READ hasApps NOTIFY hasAppsChanged)
    Q_PROPERTY(QString hintSymbol READ hintSymbol NOTIFY hintSymbolChanged)
    Q_PROPERTY(QString hintText READ hintText NOTIFY hintTextChanged)
    Q_PROPERTY(bool offersEnable READ offersEnable NOTIFY offersEnableChanged)
    Q_PROPERTY(QString enableHelp READ enableHelp CONSTANT)

  public:
    explicit MixerBridge(AppModel& model, QObject* parent = nullptr);

    DeviceSectionBridge* output() const { return output_; }
    DeviceSectionBridge* input() const { return input_; }
    const MixerPageState& state() const { return state_; }
    bool compact() const { return state_.compact; }
    bool hasInputSection() const { return state_.input.has_value(); }
    bool showsEndSolo() const { return state_.showsEndSolo(); }
    bool hasApps() const { return !state_.showsHint(); }
    QString hintSymbol() const { return QString::fromStdString(state_.hintSymbol()); }
    QString hintText() const { return QString::fromStdString(state_.hintText()); }
    bool offersEnable() const { return state_.offersEnable(); }
    QString enableHelp() const { return QString::fromStdString(MixerPageState::enableHelp()); }

    // Ends the solo of the application playing solo; nothing when none does.
    Q_INVOKABLE void endSolo();
    // "开启": per-application processing on, in one model operation.
    Q_INVOKABLE void enableProcessing();

  signals:
    void compactChanged();
    void hasInputSectionChanged();
    void showsEndSoloChanged();
    void hasAppsChanged();
    void hintSymbolChanged();
    void hintTextChanged();
    void offersEnableChanged();

  protected:
    void update() override;

  private:
    DeviceSectionBridge* output_;
    DeviceSectionBridge* input_;
    MixerPageState state_;
};

} // namespace ui
