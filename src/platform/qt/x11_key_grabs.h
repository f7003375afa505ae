// On X11, hot keys held system-wide: each registered combination is grabbed on the root window (also with
// NumLock and CapsLock on), a grab another client already holds refuses the registration, and a grabbed
// press fires its hot key through the hot-key service. Installed as the service's grabber while it exists;
// only on the xcb platform (see `X11KeyGrabs::create`). Main thread.
#pragma once

#include "platform/hotkey_presses.h"

#include <QAbstractNativeEventFilter>
#include <cstdint>
#include <memory>
#include <vector>

struct xcb_connection_t;

namespace platform::qt {

class X11KeyGrabs final : public hotkeys::KeyGrabber, public QAbstractNativeEventFilter {
  public:
    // None unless the application runs on the xcb platform.
    static std::unique_ptr<X11KeyGrabs> create();
    ~X11KeyGrabs() override;
    X11KeyGrabs(const X11KeyGrabs&) = delete;
    X11KeyGrabs& operator=(const X11KeyGrabs&) = delete;

    bool grab(UInt32 key, UInt32 modifiers) override;
    void ungrab(UInt32 key, UInt32 modifiers) override;
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

    // The X modifier state of a combination's modifiers (Ctrl, Alt as Mod1, Meta as Mod4, Shift).
    static std::uint16_t xModifiers(UInt32 carbonModifiers);

  private:
    X11KeyGrabs(xcb_connection_t* connection, std::uint32_t root);
    struct Grab {
        UInt32 key;
        UInt32 modifiers;
        std::uint8_t keycode;
        std::uint16_t state;
    };
    std::vector<std::uint8_t> keycodes(std::uint32_t keysym) const;
    void release(const Grab& grab);

    xcb_connection_t* connection_;
    std::uint32_t root_;
    std::vector<Grab> grabs_;
    hotkeys::KeyGrabber* previous_ = nullptr;
};

} // namespace platform::qt
