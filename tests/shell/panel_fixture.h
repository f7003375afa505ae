// The launched delegate with its panel driven by the real mouse: settling a turn with a frame, the panel's
// items by name, and clicks that first scroll the item into view.
#pragma once

#include "delegate_fixture.h"
#include "panel_scroll.h"
#include "support/qt_scene.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>

namespace shelltest {

class PanelFixture : public LaunchedDelegateFixture {
  protected:
    using LaunchedDelegateFixture::LaunchedDelegateFixture;

    void settle() {
        support::settle(time);
        support::processQtEvents();
        (void)window().grabWindow();
        support::settle(time);
    }
    QQuickWindow& window() { return delegate->panel->quickWindow(); }
    QQuickItem* root() { return delegate->panel->contentRoot(); }
    QQuickItem* item(const QString& name, QQuickItem* under = nullptr) {
        QQuickItem* found = support::findItem(under ? under : root(), name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    void click(QQuickItem* target) {
        ASSERT_NE(target, nullptr);
        revealInPanel(root(), target);
        QTest::mouseClick(&window(), Qt::LeftButton, Qt::NoModifier,
                          target->mapToScene({target->width() / 2, target->height() / 2}).toPoint());
        settle();
    }
};

} // namespace shelltest
