// The QML objects of the automatic-switching, scene list, scene detail and shortcuts pages, each over its
// plain state: scalar properties, keyed lists (a row keeps its delegate across updates) and one invokable
// per control, which makes the model call. Ids that name nothing are ignored. Main thread.
#pragma once

#include "ui/bridge/page_object.h"
#include "ui/kit/recorder_button.h"
#include "ui/settings/settings_automatic_state.h"
#include "ui/settings/settings_navigator.h"
#include "ui/settings/settings_scene_state.h"
#include "ui/settings/settings_shortcut_state.h"

#include <QStringList>
#include <memory>

namespace ui {

// A device line of the automatic page with its place: the number shown beside a listed device.
struct AutomaticListRow {
    AutomaticDeviceLine line;
    int number = 0;
    bool operator==(const AutomaticListRow&) const = default;
};

class AutomaticRulesPage : public PageObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A settings page is made in C++ around the application model.")

    Q_PROPERTY(bool outputEnabled READ outputEnabled NOTIFY changed)
    Q_PROPERTY(bool inputEnabled READ inputEnabled NOTIFY changed)
    Q_PROPERTY(bool applyEnabled READ applyEnabled NOTIFY changed)
    Q_PROPERTY(QString iconStyle READ iconStyle NOTIFY changed)
    // The priority lists' ids in order: a list's drag state follows them.
    Q_PROPERTY(QStringList outputIDs READ outputIDs NOTIFY changed)
    Q_PROPERTY(QStringList inputIDs READ inputIDs NOTIFY changed)
    // Rows: deviceID, bookmark, name, included, offline, accessibleName, number.
    Q_PROPERTY(ui::KeyedListModelBase* outputRows READ outputRows CONSTANT)
    Q_PROPERTY(ui::KeyedListModelBase* outputCandidates READ outputCandidates CONSTANT)
    Q_PROPERTY(ui::KeyedListModelBase* inputRows READ inputRows CONSTANT)
    Q_PROPERTY(ui::KeyedListModelBase* inputCandidates READ inputCandidates CONSTANT)

  public:
    explicit AutomaticRulesPage(AppModel& model, QObject* parent = nullptr);
    ~AutomaticRulesPage() override;

    const AutomaticRulesState& state() const { return state_; }
    bool outputEnabled() const { return state_.output.enabled; }
    bool inputEnabled() const { return state_.input.enabled; }
    bool applyEnabled() const { return state_.applyEnabled(); }
    QString iconStyle() const { return qmlText(rawValue(state_.iconStyle)); }
    QStringList outputIDs() const;
    QStringList inputIDs() const;
    KeyedListModelBase* outputRows() const;
    KeyedListModelBase* outputCandidates() const;
    KeyedListModelBase* inputRows() const;
    KeyedListModelBase* inputCandidates() const;

    Q_INVOKABLE void setAutomatic(bool input, bool enabled);
    Q_INVOKABLE void setIncluded(const QString& deviceID, bool input, bool included);
    Q_INVOKABLE void move(const QString& deviceID, bool input, int offset);
    // "立即按优先级切换": both directions' rules forced, then an evaluating refresh.
    Q_INVOKABLE void switchByPriority();

  protected:
    bool reload() override;

  private:
    void showLists();

    AutomaticRulesState state_;
    struct Lists;
    std::unique_ptr<Lists> lists_;
};

class SceneListPage : public PageObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A settings page is made in C++ around the application model.")

    Q_PROPERTY(bool empty READ empty NOTIFY changed)
    Q_PROPERTY(bool showsStopNote READ showsStopNote NOTIFY changed)
    // Cards: sceneID, name, stateLine ("" for none), outputDevice, outputValue, inputDevice, inputValue,
    // settingsText, multiOutputText, applying, applyTitle, applyEnabled, canMoveUp, canMoveDown,
    // detailAccessibleName, moveUpAccessibleName, moveDownAccessibleName.
    Q_PROPERTY(ui::KeyedListModelBase* cards READ cards CONSTANT)

  public:
    explicit SceneListPage(AppModel& model, QObject* parent = nullptr);
    ~SceneListPage() override;

    const SceneListState& state() const { return state_; }
    bool empty() const { return state_.cards.empty(); }
    bool showsStopNote() const { return state_.showsStopNote; }
    KeyedListModelBase* cards() const;

    Q_INVOKABLE bool saveEnabled(const QString& name) const;
    // "保存当前": the text as typed; the model trims and cuts it.
    Q_INVOKABLE void save(const QString& name);
    Q_INVOKABLE void move(const QString& sceneID, int offset);
    // "复制": the copy's id, to open it; empty when nothing was copied.
    Q_INVOKABLE QString duplicate(const QString& sceneID);
    Q_INVOKABLE void apply(const QString& sceneID);
    Q_INVOKABLE void stopApplying();

  protected:
    bool reload() override;

  private:
    SceneListState state_;
    std::unique_ptr<KeyedListModel<SceneCardState>> cards_;
};

class SceneDetailPage : public PageObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A settings page is made in C++ around the application model.")

    Q_PROPERTY(QString sceneID READ sceneID WRITE setSceneID NOTIFY changed)
    Q_PROPERTY(bool found READ found NOTIFY changed)
    Q_PROPERTY(QString storedName READ storedName NOTIFY changed)
    Q_PROPERTY(QString fieldText READ fieldText WRITE setFieldText NOTIFY changed)
    Q_PROPERTY(bool renameEnabled READ renameEnabled NOTIFY changed)
    Q_PROPERTY(QString stateLine READ stateLine NOTIFY changed)
    Q_PROPERTY(QStringList summary READ summary NOTIFY changed)
    Q_PROPERTY(bool applying READ applying NOTIFY changed)
    Q_PROPERTY(QString applyTitle READ applyTitle NOTIFY changed)
    Q_PROPERTY(bool applyEnabled READ applyEnabled NOTIFY changed)
    Q_PROPERTY(bool updateEnabled READ updateEnabled NOTIFY changed)
    Q_PROPERTY(QString copiedNote READ copiedNote NOTIFY changed)
    Q_PROPERTY(QString updateAlertMessage READ updateAlertMessage NOTIFY changed)
    Q_PROPERTY(QString deleteAlertMessage READ deleteAlertMessage NOTIFY changed)
    Q_PROPERTY(ShortcutValue shortcut READ shortcut NOTIFY changed)
    // Lines: deviceID, name, help, offline, level.
    Q_PROPERTY(ui::KeyedListModelBase* multiOutput READ multiOutput CONSTANT)

  public:
    SceneDetailPage(AppModel& model, const QString& sceneID, QObject* parent = nullptr);
    ~SceneDetailPage() override;

    const SceneDetailState& state() const { return state_; }
    QString sceneID() const { return sceneID_; }
    // Another scene while the page stays: its stored name in the field, the copy note gone.
    void setSceneID(const QString& sceneID);
    bool found() const { return state_.found; }
    QString storedName() const { return QString::fromStdString(state_.scene.name); }
    QString fieldText() const { return QString::fromStdString(fields_.name()); }
    void setFieldText(const QString& text);
    bool renameEnabled() const { return state_.found && state_.renameEnabled(fields_.name()); }
    QString stateLine() const { return QString::fromStdString(state_.stateLine.value_or(std::string())); }
    // The summary's four lines: output and input ("输出"/"输入", device, value each), counts, multi-output.
    QStringList summary() const;
    bool applying() const { return state_.applyingThis(); }
    QString applyTitle() const { return qmlText(state_.apply.title); }
    bool applyEnabled() const { return state_.apply.enabled; }
    bool updateEnabled() const { return state_.updateEnabled; }
    QString copiedNote() const {
        return QString::fromStdString(fields_.copiedNote().value_or(std::string()));
    }
    QString updateAlertMessage() const { return QString::fromStdString(state_.updateAlertMessage()); }
    QString deleteAlertMessage() const { return QString::fromStdString(state_.deleteAlertMessage()); }
    ShortcutValue shortcut() const { return ShortcutValue(state_.shortcut); }
    KeyedListModelBase* multiOutput() const;

    // Return in the field and "重命名": the field's text as typed.
    Q_INVOKABLE void rename();
    Q_INVOKABLE void duplicate();
    // "更新" in the update alert: the current configuration under the stored name and id.
    Q_INVOKABLE void updateFromCurrent();
    // "删除" in the delete alert; the page stays and shows that the scene is gone.
    Q_INVOKABLE void remove();
    Q_INVOKABLE void apply();
    Q_INVOKABLE void stopApplying();

  protected:
    bool reload() override;

  private:
    QString sceneID_;
    SceneDetailState state_;
    SceneDetailFields fields_;
    std::unique_ptr<KeyedListModel<SceneMultiOutputLine>> multiOutput_;
};

class ShortcutsPage : public PageObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A settings page is made in C++ around the application model.")

    Q_PROPERTY(bool showsSceneCard READ showsSceneCard NOTIFY changed)
    Q_PROPERTY(QStringList errors READ errors NOTIFY changed)
    // Actions: action (raw value), title, shortcut (its display, "" for none), shortcutValue (for the
    // recorder), clearAccessibleName.
    Q_PROPERTY(ui::KeyedListModelBase* actions READ actions CONSTANT)
    // Scenes: sceneID, name, shortcut, shortcutValue.
    Q_PROPERTY(ui::KeyedListModelBase* scenes READ scenes CONSTANT)

  public:
    explicit ShortcutsPage(AppModel& model, QObject* parent = nullptr);
    ~ShortcutsPage() override;

    const ShortcutRowsState& state() const { return state_; }
    bool showsSceneCard() const { return state_.showsSceneCard(); }
    QStringList errors() const;
    KeyedListModelBase* actions() const;
    KeyedListModelBase* scenes() const;

    // A recorded combination (key code, modifier mask, the key's label) for an action or a scene.
    Q_INVOKABLE void setShortcut(const QString& action, int key, int modifiers, const QString& label);
    // The clear button and Delete in a recorder: the entry goes, the hot keys are registered again, saved.
    Q_INVOKABLE void clearShortcut(const QString& action);
    Q_INVOKABLE void setSceneShortcut(const QString& sceneID, int key, int modifiers, const QString& label);
    Q_INVOKABLE void clearSceneShortcut(const QString& sceneID);
    // What a recorder reported: a combination, or none for Delete.
    Q_INVOKABLE void recordShortcut(const QString& action, const ShortcutValue& value);
    Q_INVOKABLE void recordSceneShortcut(const QString& sceneID, const ShortcutValue& value);

  protected:
    bool reload() override;

  private:
    ShortcutRowsState state_;
    std::unique_ptr<KeyedListModel<ActionShortcutRow>> actions_;
    std::unique_ptr<KeyedListModel<SceneShortcutRowState>> scenes_;
};

// One opening's objects of these four pages. The detail page shows the navigation's open scene (none while
// the list shows, so reopening a scene starts with its stored name and no copy note).
class ScenePages : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The pages are made in C++ with the settings window's content.")

    Q_PROPERTY(ui::AutomaticRulesPage* automatic READ automatic CONSTANT)
    Q_PROPERTY(ui::SceneListPage* list READ list CONSTANT)
    Q_PROPERTY(ui::SceneDetailPage* detail READ detail CONSTANT)
    Q_PROPERTY(ui::ShortcutsPage* shortcuts READ shortcuts CONSTANT)

  public:
    // The navigator outlives the pages.
    ScenePages(AppModel& model, SettingsNavigator& navigator, QObject* parent = nullptr);
    ~ScenePages() override;

    AutomaticRulesPage* automatic() const { return automatic_.get(); }
    SceneListPage* list() const { return list_.get(); }
    SceneDetailPage* detail() const { return detail_.get(); }
    ShortcutsPage* shortcuts() const { return shortcuts_.get(); }

  private:
    std::unique_ptr<AutomaticRulesPage> automatic_;
    std::unique_ptr<SceneListPage> list_;
    std::unique_ptr<SceneDetailPage> detail_;
    std::unique_ptr<ShortcutsPage> shortcuts_;
};

} // namespace ui
