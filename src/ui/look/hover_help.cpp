/*
 * Drives the shown flag from the hovered flag and the text, with one delayed task in between. Both
 * setters store their value, emit, and end in update(), which starts, keeps or cancels the task. A
 * set pending_ means a delay is running.
 */
#include "ui/look/hover_help.h"

#include <QPointer>

namespace ui {

HoverHelp::~HoverHelp() {
    cancel();
}

void HoverHelp::setText(const QString& text) {
    if (text == text_) return;
    text_ = text;
    emit textChanged();
    update();
}

void HoverHelp::setHovered(bool hovered) {
    if (hovered == hovered_) return;
    hovered_ = hovered;
    emit hoveredChanged();
    update();
}

void HoverHelp::update() {
    if (!hovered_ || text_.isEmpty()) {
        cancel();
        setShown(false);
        return;
    }
    // A new text while shown stays shown; the delay starts once per entry.
    if (shown_ || pending_) return;
    pending_ = platform::dispatcher().main().asyncAfter(kDelay, [self = QPointer<HoverHelp>(this)] {
        if (!self) return;
        // Cleared first, so a finished delay no longer stops a later update() from starting a new
        // one.
        self->pending_.reset();
        if (self->hovered_ && !self->text_.isEmpty()) self->setShown(true);
    });
}

void HoverHelp::cancel() {
    if (pending_) pending_->cancel();
    pending_.reset();
}

void HoverHelp::setShown(bool shown) {
    if (shown == shown_) return;
    shown_ = shown;
    emit shownChanged();
}

} // namespace ui
