// The system's appearance (light or dark), which Qt 6.4 does not report: read once from the environment
// (BREVALY_SYSTEM_APPEARANCE=dark or light; anything else is light) and set by tests or a menu of the
// program; every real change emits changed(). Main thread.
#pragma once

#include <QObject>

namespace platform::qt {

class SystemAppearance final : public QObject {
    Q_OBJECT

  public:
    static SystemAppearance& shared();

    bool isDark() const { return dark_; }
    void setDark(bool dark);
    // Back to what the environment says (tests call it between cases).
    void reset();

  signals:
    void changed();

  private:
    SystemAppearance();
    bool dark_ = false;
};

} // namespace platform::qt
