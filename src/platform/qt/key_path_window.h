// A Qt Quick window whose Esc goes to the focused content first: an item that takes the key (a detail page
// going back, a field ending its edit) keeps it, and only an Esc no item took reaches the window's own
// handler (hiding the panel, closing a window). One key path for both: two shortcuts on the same key would
// cancel each other. Main thread.
#pragma once

#include <QQuickWindow>
#include <functional>

namespace platform::qt {

class KeyPathWindow : public QQuickWindow {
  public:
    // Runs once for each Esc that no item took, with or without a focused item.
    std::function<void()> onUnhandledEscape;

  protected:
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace platform::qt
