// The floating panel that drops down under the status item: made once at launch, only ordered in and out.
// A frameless, translucent tool window on top (status level) titled "Brevaly", 400 wide; its content is
// the panel's QML root. An Esc its content does not take orders it out. Main thread.
#pragma once

#include "platform/qt/screens.h"
#include "platform/qt/status_bar.h"
#include "platform/qt/window.h"

#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QRectF>
#include <memory>
#include <optional>

namespace shell {

class MenuBarPanel final : public platform::qt::Window {
  public:
    static constexpr double kWidth = 400;
    static constexpr double kMaximumHeight = 760;
    static constexpr double kMargin = 6;
    // Collection behaviour: move to the active space, ignores cycle, full-screen auxiliary.
    static constexpr std::uint64_t kCollectionBehavior = 322;

    // The panel height limit: the main screen's visible height less 32, at most 760, and at least 1 (a
    // screen under 33 points high would otherwise give a window of no height); 760 without a main screen.
    static double heightLimit(const std::optional<platform::qt::Screen>& mainScreen);
    static double heightLimit();

    MenuBarPanel();
    ~MenuBarPanel() override;

    // The frame under an anchor rectangle within a visible frame, in global (y-down) coordinates.
    static QRectF placement(const QRectF& anchor, const QRectF& visible, double height);

    // The content asks for a new height: stored, and the panel placed again under a live anchor.
    void resize(double height);

    bool canBecomeKey() const override { return true; }
    bool canBecomeMain() const override { return false; }
    // Esc.
    void cancelOperation() { orderOut(); }

    QPointer<platform::qt::StatusButton> anchor;
    double requestedHeight;

    // The content root (the panel's QML root item).
    QQuickItem* contentRoot() const { return root_.get(); }
    QQmlEngine& engine() const { return *engine_; }

    // Sets the frame to the placement under the anchor on the anchor's screen; false (frame kept) when the
    // anchor is gone, in no window or on no screen.
    bool placeUnderAnchor(double height);

  private:
    std::unique_ptr<QQmlEngine> engine_;
    std::unique_ptr<QQuickItem> root_;
};

} // namespace shell
