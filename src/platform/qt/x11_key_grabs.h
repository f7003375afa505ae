// On X11, hot keys held system-wide: each registered combination is grabbed on the root window (also with
// NumLock and CapsLock on), a grab another client already holds refuses the registration, and a grabbed
// press fires its hot key through the hot-key service. Which X modifier is Alt, Meta or NumLock is the
// server's own modifier map, read at the start and again whenever the server reports a new mapping (the
// grabs are then made again under it). Installed as the service's grabber while it exists; only on the xcb
// platform (see `X11KeyGrabs::create`). While suspended (a shortcut recorder records) every grab is let go
// and the registrations kept: a registration then only checks that the combination can be had; ending the
// suspension takes them all again. Main thread.
#pragma once

#include "platform/hotkey_presses.h"

#include <QAbstractNativeEventFilter>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

struct xcb_connection_t;
struct _XCBKeySymbols; // xcb_key_symbols_t

namespace platform::qt {

// The X modifier masks that carry Alt, Meta and NumLock on one server (Shift, Lock and Control are fixed).
struct X11ModifierLayout {
    static constexpr std::uint16_t kShift = 1, kLock = 2, kControl = 4, kMod1 = 8, kMod2 = 16, kMod3 = 32,
                                   kMod4 = 64, kMod5 = 128;
    // The usual layout: Alt on Mod1, NumLock on Mod2, Super (Meta) on Mod4.
    std::uint16_t alt = kMod1;
    std::uint16_t meta = kMod4;
    // None when NumLock would share a mask with Alt or Meta (ignoring it would ignore them too).
    std::uint16_t numLock = kMod2;

    // The layout a modifier map gives: eight rows of keycodes (Shift, Lock, Control, Mod1...Mod5), and the
    // keycodes that carry a keysym. Alt is the row of Alt_L or Alt_R; Meta the row of Super_L or Super_R,
    // else of Meta_L or Meta_R unless that is Alt's; NumLock the row of Num_Lock. Only Mod1...Mod5 count;
    // a keysym on none of them keeps the usual mask.
    static X11ModifierLayout from(const std::vector<std::vector<std::uint8_t>>& rows,
                                  const std::function<std::vector<std::uint8_t>(std::uint32_t)>& keycodesOf);

    // The X state of a combination's modifiers (command is Ctrl, option Alt, control Meta, shift Shift).
    std::uint16_t state(UInt32 carbonModifiers) const;
    // The lock states a grab is made with: none, CapsLock, NumLock, both (without NumLock: the first two).
    std::vector<std::uint16_t> lockVariants() const;
    // The lock bits a press's state is read without.
    std::uint16_t ignored() const { return static_cast<std::uint16_t>(kLock | numLock); }

    bool operator==(const X11ModifierLayout&) const = default;
};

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

    void setSuspended(bool suspended);
    bool suspended() const { return suspended_; }

    // The layout the grabs are made under.
    const X11ModifierLayout& layout() const { return layout_; }

  private:
    X11KeyGrabs(xcb_connection_t* connection, std::uint32_t root);
    struct Grab {
        UInt32 key;
        UInt32 modifiers;
        std::uint8_t keycode;
        std::uint16_t state;
    };
    struct Registration {
        UInt32 key;
        UInt32 modifiers;
    };
    std::vector<std::uint8_t> keycodes(std::uint32_t keysym) const;
    X11ModifierLayout readLayout() const;
    // Grabs every key and lock variant of a combination; all or none.
    bool grabAll(UInt32 key, UInt32 modifiers);
    void release(const Grab& grab);
    void releaseAll();
    // The server's mapping changed: read it again and make every grab again under it.
    void remap();

    xcb_connection_t* connection_;
    std::uint32_t root_;
    _XCBKeySymbols* symbols_;
    std::uint8_t xkbEvent_ = 0; // the first event code of XKEYBOARD, 0 without it
    X11ModifierLayout layout_;
    std::vector<Registration> registrations_;
    std::vector<Grab> grabs_;
    hotkeys::KeyGrabber* previous_ = nullptr;
    bool suspended_ = false;
};

} // namespace platform::qt
