// The one update window: the driver's window port. A titled window 460 wide and as high as the driver
// asks, fixed, titled "Brevaly 更新", centred on its first show; a close request is put to the driver and
// refused while the screen has no close action. Its content (UpdateWindowContent over an UpdateScreenState)
// is hosted by `contentHost` (the delegate's glass with the model) or, without one, on the plain fill; a
// close drops the content on the next turn, so a click that closes the window returns first. Main thread.
#pragma once

#include "platform/qt/window.h"
#include "ui/look/glass_host.h"
#include "ui/updates/app_updater.h"
#include "ui/updates/update_screen_state.h"

#include <QQmlEngine>
#include <QSizeF>
#include <functional>
#include <memory>

namespace ui {

class UpdateWindowController final : public UpdateWindowPort {
  public:
    static constexpr const char* kTitle = "Brevaly 更新";
    // Hosts the update window's content, in its window, on glass of the given size.
    using ContentHost = std::function<std::unique_ptr<GlassHost>(
        QQuickWindow& window, std::unique_ptr<QQuickItem> content, QSizeF size)>;

    // Becomes the driver's window port; gives it up when it goes.
    explicit UpdateWindowController(AppUpdater& updater);
    ~UpdateWindowController() override;
    UpdateWindowController(const UpdateWindowController&) = delete;
    UpdateWindowController& operator=(const UpdateWindowController&) = delete;

    ContentHost contentHost;

    platform::qt::Window* window() const { return window_.get(); }
    GlassHost* host() const { return content_ ? content_->host.get() : nullptr; }
    QQuickItem* root() const;
    UpdateScreenState* state() const { return content_ ? content_->state.get() : nullptr; }
    bool closeEnabled() const { return closeEnabled_; }

    // ---- The port ----
    bool exists() const override { return window_ != nullptr; }
    void create(double width, double height) override;
    void setContentSize(double width, double height) override;
    void ensureContent(double width, double height) override;
    void setCloseEnabled(bool enabled) override;
    void show() override;
    void close() override;

  private:
    struct Content {
        std::unique_ptr<UpdateScreenState> state;
        std::unique_ptr<GlassHost> host;
        ~Content() { host.reset(); }
    };
    void dropContent();

    AppUpdater& updater_;
    std::unique_ptr<QQmlEngine> engine_;
    std::unique_ptr<platform::qt::Window> window_;
    std::unique_ptr<Content> content_;
    bool closeEnabled_ = false;
};

} // namespace ui
