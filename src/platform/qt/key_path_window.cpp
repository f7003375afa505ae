#include "platform/qt/key_path_window.h"

#include <QKeyEvent>

namespace platform::qt {

void KeyPathWindow::keyPressEvent(QKeyEvent* event) {
    // Without a focused item nothing answers; an item that takes the key accepts it again.
    event->ignore();
    QQuickWindow::keyPressEvent(event);
    if (!event->isAccepted() && event->key() == Qt::Key_Escape && onUnhandledEscape) {
        event->accept();
        onUnhandledEscape();
    }
}

} // namespace platform::qt
