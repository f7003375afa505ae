// The equaliser editor of one output device as QML sees it (`EqualizerEditorBridge { model; deviceID;
// detailed }`): the editor's state, its preset lists and its local states as typed properties, and one
// invokable per control, each making one model call read against the model when it arrives. It observes the
// model's preferences and devices itself and applies a model turn on the next Qt turn, emitting only the
// signals whose value changed. In the detailed layout it reads the device's sample rate on each applied
// turn, at creation and when the resolved device's nominal rate changes (a listener on the main queue), so
// the graph follows what the engine renders. The model outlives the bridge. Main thread.
#pragma once

#include "platform/core_audio.h"
#include "ui/bridge/app_model_bridge.h"
#include "ui/bridge/keyed_list_model.h"
#include "ui/bridge/model_turn_observer.h"
#include "ui/equaliser/equalizer_editor_state.h"
#include "ui/equaliser/equalizer_presets.h"
#include "ui/equaliser/equalizer_response.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {

class EqualizerEditorBridge : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT

    Q_PROPERTY(ui::AppModelBridge* model READ model WRITE setModel NOTIFY modelChanged)
    Q_PROPERTY(QString deviceID READ deviceID WRITE setDeviceID NOTIFY deviceIDChanged)
    Q_PROPERTY(bool detailed READ detailed WRITE setDetailed NOTIFY detailedChanged)

    // The setting.
    Q_PROPERTY(bool enabled READ enabled NOTIFY enabledChanged)
    Q_PROPERTY(bool tenBand READ tenBand NOTIFY tenBandChanged)
    // One row per band of the mode, keyed by its centre frequency. Roles: index, frequency, label, gain,
    // fieldText, fieldRevision (raised when a field shows the stored text again), sliderLabel,
    // fieldAccessibleName.
    Q_PROPERTY(ui::KeyedListModelBase* bands READ bands CONSTANT)
    // The shown gains, in band order (what the band curve passes through).
    Q_PROPERTY(QList<double> gains READ gains NOTIFY gainsChanged)
    Q_PROPERTY(double preamp READ preamp NOTIFY preampChanged)
    Q_PROPERTY(QString preampText READ preampText NOTIFY preampTextChanged)
    Q_PROPERTY(bool headroom READ headroom NOTIFY headroomChanged)
    // Detailed layout only (empty or 48000 in the compact one).
    Q_PROPERTY(double sampleRate READ sampleRate NOTIFY sampleRateChanged)
    Q_PROPERTY(QString compensationText READ compensationText NOTIFY compensationTextChanged)
    // The graph's 241 levels (dB) from 20 Hz to 20 kHz; empty in the compact layout.
    Q_PROPERTY(QList<double> response READ response NOTIFY responseChanged)

    // Rows of the layout.
    Q_PROPERTY(bool showsResponse READ showsResponse NOTIFY showsResponseChanged)
    Q_PROPERTY(bool showsConversionNotice READ showsConversionNotice NOTIFY showsConversionNoticeChanged)
    Q_PROPERTY(bool showsPreamp READ showsPreamp NOTIFY showsPreampChanged)
    Q_PROPERTY(bool showsRevert READ showsRevert NOTIFY showsRevertChanged)
    Q_PROPERTY(bool showsAxisCaption READ showsAxisCaption NOTIFY showsAxisCaptionChanged)
    Q_PROPERTY(bool showsPresetControls READ showsPresetControls NOTIFY showsPresetControlsChanged)

    // Presets. Roles of both lists: presetID, name.
    Q_PROPERTY(QString presetLabel READ presetLabel NOTIFY presetLabelChanged)
    Q_PROPERTY(ui::KeyedListModelBase* presets READ presets CONSTANT)
    Q_PROPERTY(ui::KeyedListModelBase* userPresets READ userPresets CONSTANT)
    Q_PROPERTY(bool hasUserPresets READ hasUserPresets NOTIFY hasUserPresetsChanged)
    // The same lists as PanelMenu rows ({text, value: the preset id}).
    Q_PROPERTY(QVariantList presetMenuItems READ presetMenuItems NOTIFY presetMenuItemsChanged)
    Q_PROPERTY(QVariantList userPresetMenuItems READ userPresetMenuItems NOTIFY userPresetMenuItemsChanged)

    // The local states of this editor.
    Q_PROPERTY(bool confirmsConversion READ confirmsConversion NOTIFY confirmsConversionChanged)
    Q_PROPERTY(QString presetName READ presetName NOTIFY presetNameChanged)
    Q_PROPERTY(QString editingPresetID READ editingPresetID NOTIFY editingPresetIDChanged) // empty: none
    Q_PROPERTY(QString presetFeedback READ presetFeedback NOTIFY presetFeedbackChanged)
    Q_PROPERTY(bool canSavePreset READ canSavePreset NOTIFY canSavePresetChanged)
    Q_PROPERTY(bool canRenamePreset READ canRenamePreset NOTIFY canRenamePresetChanged)
    Q_PROPERTY(bool canDeletePreset READ canDeletePreset NOTIFY canDeletePresetChanged)

  public:
    struct BandRow {
        int index = 0;
        double frequency = 0;
        float gain = 0;
        QString fieldText;
        int fieldRevision = 0; // raised when a field must show its text again
    };
    struct PresetRow {
        std::string id, name;
    };

    explicit EqualizerEditorBridge(QObject* parent = nullptr);
    ~EqualizerEditorBridge() override;

    AppModelBridge* model() const { return bridge_; }
    void setModel(AppModelBridge* bridge);
    QString deviceID() const { return QString::fromStdString(deviceID_); }
    void setDeviceID(const QString& deviceID);
    bool detailed() const { return detailed_; }
    void setDetailed(bool detailed);

    const EqualizerEditorState& state() const { return state_; }
    bool enabled() const { return state_.eq.enabled; }
    bool tenBand() const { return state_.tenBand(); }
    KeyedListModelBase* bands() const { return bands_; }
    QList<double> gains() const;
    double preamp() const { return state_.preamp(); }
    QString preampText() const { return QString::fromStdString(state_.preampText()); }
    bool headroom() const { return state_.headroom(); }
    double sampleRate() const { return sampleRate_; }
    QString compensationText() const { return compensationText_; }
    QList<double> response() const { return response_; }
    bool showsResponse() const { return state_.showsResponse(); }
    bool showsConversionNotice() const { return state_.showsConversionNotice(); }
    bool showsPreamp() const { return state_.showsPreamp(); }
    bool showsRevert() const { return state_.showsRevert(); }
    bool showsAxisCaption() const { return state_.showsAxisCaption(); }
    bool showsPresetControls() const { return state_.showsPresetControls(); }
    QString presetLabel() const { return QString::fromStdString(presetLabel_); }
    KeyedListModelBase* presets() const { return presets_; }
    KeyedListModelBase* userPresets() const { return userPresets_; }
    bool hasUserPresets() const { return userPresetCount_ > 0; }
    QVariantList presetMenuItems() const { return menuItems(menu_); }
    QVariantList userPresetMenuItems() const { return menuItems(stored_); }
    bool confirmsConversion() const { return confirmsConversion_; }
    QString presetName() const { return QString::fromStdString(editing_.presetName); }
    QString editingPresetID() const { return QString::fromStdString(editing_.editingPresetID.value_or("")); }
    QString presetFeedback() const { return QString::fromStdString(editing_.presetFeedback); }
    bool canSavePreset() const { return editing_.canSave(); }
    bool canRenamePreset() const { return editing_.canRename(); }
    bool canDeletePreset() const { return editing_.canDelete(); }

    // The controls, one model call each (none when there is no model).
    Q_INVOKABLE void setEnabled(bool enabled);
    // A band slider's value.
    Q_INVOKABLE void setBand(int band, double value);
    // A band field's entry in the current locale's form. The text the field shows already (a field left
    // unedited) is no entry. A refused entry, or one that leaves the gain as it was, shows the stored
    // value's text again at once (fieldRestored, and the row's fieldRevision).
    Q_INVOKABLE void commitField(int band, const QString& text);
    Q_INVOKABLE void resetBand(int band);
    Q_INVOKABLE void setPreamp(double value);
    Q_INVOKABLE void setHeadroom(bool on);
    // "转换为十段" asks; "取消" closes the alert; "转换" converts and closes it.
    Q_INVOKABLE void requestConversion();
    Q_INVOKABLE void cancelConversion();
    Q_INVOKABLE void confirmConversion();
    Q_INVOKABLE void revertConversion();
    // A preset of the menu by id (an id the menu does not offer does nothing); "恢复平直".
    Q_INVOKABLE void choosePreset(const QString& presetID);
    Q_INVOKABLE void flatten();
    Q_INVOKABLE void openEqualizer();
    // The preset controls.
    Q_INVOKABLE void setPresetName(const QString& name);
    Q_INVOKABLE void savePreset();
    Q_INVOKABLE void pickPreset(const QString& presetID);
    Q_INVOKABLE void renamePreset();
    Q_INVOKABLE void deletePreset();

    // Applies a model turn already announced now, instead of on the next event-loop turn (tests).
    void applyNow();
    // Applied updates that changed at least one property.
    std::uint64_t appliedTurns() const { return appliedTurns_; }
    // How often the sample rate was read (tests).
    std::uint64_t rateReads() const { return rateReads_; }

    // The properties set while QML makes the bridge apply at once, so its first values are in before the
    // views' own creation ends (a switch then stands at its side instead of sliding there).
    void classBegin() override {}
    void componentComplete() override;

  signals:
    void modelChanged();
    void deviceIDChanged();
    void detailedChanged();
    void enabledChanged();
    void tenBandChanged();
    void gainsChanged();
    void preampChanged();
    void preampTextChanged();
    void headroomChanged();
    void sampleRateChanged();
    void compensationTextChanged();
    void responseChanged();
    void showsResponseChanged();
    void showsConversionNoticeChanged();
    void showsPreampChanged();
    void showsRevertChanged();
    void showsAxisCaptionChanged();
    void showsPresetControlsChanged();
    void presetLabelChanged();
    void hasUserPresetsChanged();
    void presetMenuItemsChanged();
    void userPresetMenuItemsChanged();
    void confirmsConversionChanged();
    void presetNameChanged();
    void editingPresetIDChanged();
    void presetFeedbackChanged();
    void canSavePresetChanged();
    void canRenamePresetChanged();
    void canDeletePresetChanged();
    // After the signals of one update, when any property changed.
    void turnApplied();
    // A field whose entry wrote nothing shows this text again.
    void fieldRestored(int band, const QString& text);

  private:
    void update();
    double readRate();
    void listenToRate(std::optional<AudioObjectID> device);
    void change(const std::function<void()>& store);
    void write(const DeviceEQ& value);
    void commitAdvanced(const std::optional<AdvancedPreferences>& advanced);
    EqualizerEditorState current() const;
    std::vector<BandRow> bandRows(const EqualizerEditorState& state) const;
    static QVariantList menuItems(const std::vector<EqualizerPreset>& presets);

    QPointer<AppModelBridge> bridge_;
    AppModel* model_ = nullptr;
    std::unique_ptr<ModelTurnObserver> turns_;
    std::string deviceID_;
    bool detailed_ = false;

    EqualizerEditorState state_{"", false, EqualizerEditorState::fallback()};
    double sampleRate_ = EqualizerSampleRate::fallback;
    QList<double> response_;
    QString compensationText_;
    std::string presetLabel_;
    std::vector<EqualizerPreset> menu_;
    std::vector<EqualizerPreset> stored_;
    std::size_t userPresetCount_ = 0;
    bool confirmsConversion_ = false;
    PresetEditing editing_;
    std::map<double, int> fieldRevisions_; // by centre frequency

    KeyedListModel<BandRow>* bands_ = nullptr;
    KeyedListModel<PresetRow>* presets_ = nullptr;
    KeyedListModel<PresetRow>* userPresets_ = nullptr;

    std::optional<AudioObjectID> rateDevice_;
    AudioObjectPropertyListenerBlock rateListener_;
    std::uint64_t appliedTurns_ = 0;
    std::uint64_t rateReads_ = 0;
};

} // namespace ui
