// The system's accessibility display options, which Qt 6.4 does not report: reduce transparency, increase
// contrast, reduce motion and differentiate without colour. Read once from the environment
// (BREVALY_ACCESSIBILITY, a comma-separated list of "reduce-transparency", "increase-contrast",
// "reduce-motion", "differentiate-without-color"), set by tests; every real change emits changed(), as the
// workspace's display-options notification would. Main thread.
#pragma once

#include <QObject>
#include <string_view>

namespace platform::qt {

struct AccessibilityDisplayOptions {
    bool reduceTransparency = false;
    bool increaseContrast = false;
    bool reduceMotion = false;
    bool differentiateWithoutColor = false;
    bool operator==(const AccessibilityDisplayOptions&) const = default;

    // From the environment's list; unknown words are ignored.
    static AccessibilityDisplayOptions parse(std::string_view list);
};

class AccessibilityOptions final : public QObject {
    Q_OBJECT

  public:
    static AccessibilityOptions& shared();

    const AccessibilityDisplayOptions& options() const { return options_; }
    bool reduceTransparency() const { return options_.reduceTransparency; }
    bool increaseContrast() const { return options_.increaseContrast; }
    bool reduceMotion() const { return options_.reduceMotion; }
    bool differentiateWithoutColor() const { return options_.differentiateWithoutColor; }

    void set(const AccessibilityDisplayOptions& options);
    void setReduceTransparency(bool on);
    void setIncreaseContrast(bool on);
    void setReduceMotion(bool on);
    void setDifferentiateWithoutColor(bool on);
    // Back to what the environment says.
    void reset();

  signals:
    void changed();

  private:
    AccessibilityOptions();
    AccessibilityDisplayOptions options_;
};

} // namespace platform::qt
