// Our stand-in for the open panel restricted to applications: a modeless window over the window it is
// opened from (its parent, so a click in it counts as one in that window), listing the application bundles
// under a folder of the world's file tree with "取消" and "添加应用". The completion gets the chosen bundle's
// path, or none when the chooser was cancelled or closed, on a later main-queue turn, and only while the
// parent window still exists; the chooser deletes itself in that same turn. Main thread.
#pragma once

#include "platform/image.h"

#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QQmlEngine;
class QQuickItem;

namespace platform::qt {
class Window;
}

namespace ui {

struct ApplicationBundleEntry {
    std::string path;
    std::string name; // the bundle's file name without ".app"
    platform::Image icon;
    bool operator==(const ApplicationBundleEntry&) const = default;
};

// The application bundles (folders named "….app" that hold a bundle) in `folder` and in its plain subfolders,
// by name; empty when the folder does not exist.
std::vector<ApplicationBundleEntry> applicationBundles(std::string_view folder);

class ApplicationChooser : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The application chooser is opened from C++.")

    Q_PROPERTY(QStringList names READ names CONSTANT)
    Q_PROPERTY(QStringList iconPaths READ iconPaths CONSTANT)
    Q_PROPERTY(QStringList iconSymbols READ iconSymbols CONSTANT)
    Q_PROPERTY(int selected READ selected WRITE select NOTIFY selectedChanged)
    Q_PROPERTY(QString prompt READ prompt CONSTANT)

  public:
    static constexpr const char* kFolder = "/Applications";
    static constexpr const char* kPrompt = "添加应用";
    static constexpr const char* kTitle = "选择应用";

    using Completion = std::function<void(std::optional<std::string> bundlePath)>;

    // Opens a chooser over the window `from` sits in, its view made in `from`'s engine; null (and no
    // completion) when `from` is in no window of ours or has no engine.
    static ApplicationChooser* begin(QQuickItem* from, std::string_view folder, Completion completion);

    ~ApplicationChooser() override;

    const std::vector<ApplicationBundleEntry>& entries() const { return entries_; }
    QStringList names() const;
    QStringList iconPaths() const;
    QStringList iconSymbols() const;
    int selected() const { return selected_; }
    void select(int index);
    QString prompt() const { return QString::fromUtf8(kPrompt); }
    platform::qt::Window& window() const { return *window_; }

    // "添加应用" (and a double click or Return): ends with the selected bundle; nothing without a selection.
    Q_INVOKABLE void confirm();
    // "取消", Esc and the window's close button: ends with none.
    Q_INVOKABLE void cancel();

  signals:
    void selectedChanged();

  private:
    ApplicationChooser(platform::qt::Window& parent, std::vector<ApplicationBundleEntry> entries,
                       Completion completion);
    bool build(QQmlEngine& engine);
    void end(std::optional<std::string> path);

    std::vector<ApplicationBundleEntry> entries_;
    int selected_ = -1;
    Completion completion_;
    QPointer<QQuickWindow> parentWindow_;
    std::unique_ptr<platform::qt::Window> window_;
    bool ended_ = false;
};

} // namespace ui
