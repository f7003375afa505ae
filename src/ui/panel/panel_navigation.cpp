/*
 * Sends opening, going back and a switched-off processing through show(), the one place that sets
 * the destination and counts the change. It also notes the row to reveal, which takeRowToReveal()
 * hands out once.
 */
#include "ui/panel/panel_navigation.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace ui {

void PanelNavigation::open(PanelDestination destination) {
    show(std::move(destination));
}

void PanelNavigation::back() {
    show(std::nullopt);
}

void PanelNavigation::processingChanged(bool enabled) {
    // On the first call the old value is taken to equal the new one, so starting at false closes
    // nothing; true followed by false does.
    const bool turnedOff = processing_.value_or(enabled) && !enabled;
    processing_ = enabled;
    if (turnedOff && destination_ && destination_->kind == PanelDestination::Kind::app) show(std::nullopt);
}

std::optional<std::string> PanelNavigation::takeRowToReveal() {
    return std::exchange(rowToReveal_, std::nullopt);
}

void PanelNavigation::show(std::optional<PanelDestination> destination) {
    if (destination == destination_) return;
    rowToReveal_.reset();
    // Must read the old destination before it is overwritten below. It is set here, since it
    // differs from an empty one.
    if (!destination && destination_->kind == PanelDestination::Kind::app) rowToReveal_ = destination_->id;
    destination_ = std::move(destination);
    ++pageChanges_;
}

double panelHeight(double limit, std::optional<double> header, std::optional<double> content) {
    if (!header || !content || !std::isfinite(*header) || !std::isfinite(*content)) return limit;
    // Header 48.2 and content 300.5 give 349 under a limit of 600, and 320 under a limit of 320.
    return std::min(std::ceil(*header + *content), limit);
}

} // namespace ui

std::size_t
std::hash<ui::PanelDestination>::operator()(const ui::PanelDestination& destination) const noexcept {
    // The case, then the text, combined as boost's hash_combine does.
    std::size_t seed = std::hash<int>()(static_cast<int>(destination.kind));
    seed ^= std::hash<std::string>()(destination.id) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
    return seed;
}
