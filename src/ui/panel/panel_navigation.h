// Where the panel is: the page under its header (none is the mixer), how the user moves between pages, and
// how tall the panel wants to be. Plain values; the navigation lives as long as the panel's content, so
// hiding and showing the panel reopens the page it was left on. Main thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace ui {

// A page other than the mixer: an output device's effects (by bookmark id) or an application's detail (by
// application id). Equal when the case and then the text are.
struct PanelDestination {
    enum class Kind { outputEffects, app };

    Kind kind = Kind::app;
    std::string id;

    static PanelDestination outputEffects(std::string deviceID) {
        return {Kind::outputEffects, std::move(deviceID)};
    }
    static PanelDestination app(std::string appID) { return {Kind::app, std::move(appID)}; }

    bool operator==(const PanelDestination&) const = default;
};

class PanelNavigation {
  public:
    // The page shown; none is the mixer.
    const std::optional<PanelDestination>& destination() const { return destination_; }
    bool onMixer() const { return !destination_; }
    // Counts page changes: each change shows its page from the top.
    std::uint64_t pageChanges() const { return pageChanges_; }

    void open(PanelDestination destination);
    // Back to the mixer (the back button, its shortcut, Esc on a page).
    void back();
    // Esc belongs to a page while one shows; on the mixer it goes on to the window, which hides the panel.
    bool escapeIsPages() const { return destination_.has_value(); }
    // The processing switch at start and as each model turn leaves it: turning it off closes an
    // application's page (an effects page stays); the first value only sets where it starts.
    void processingChanged(bool enabled);
    // The application whose mixer row to bring into view, once, after leaving its page; none otherwise.
    std::optional<std::string> takeRowToReveal();

  private:
    void show(std::optional<PanelDestination> destination);

    std::optional<PanelDestination> destination_;
    std::optional<bool> processing_;
    std::optional<std::string> rowToReveal_;
    std::uint64_t pageChanges_ = 0;
};

// The panel's height: with both the header and the content measured, their sum rounded up to a whole
// point, at most the limit; before that, the limit. A measurement that is not a finite number counts as
// none.
double panelHeight(double limit, std::optional<double> header, std::optional<double> content);

} // namespace ui

template <> struct std::hash<ui::PanelDestination> {
    std::size_t operator()(const ui::PanelDestination& destination) const noexcept;
};
