#include "platform/qt/x11_key_grabs.h"

#include "platform/qt/key_table.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <algorithm>
#include <xcb/xcb.h>

namespace platform::qt {

namespace {
// The lock modifiers a grab must not depend on: CapsLock (Lock) and NumLock (Mod2 on the usual map).
constexpr std::uint16_t kLockMasks[] = {0, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2,
                                        XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2};
constexpr std::uint16_t kIgnoredMasks = XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2;
} // namespace

std::unique_ptr<X11KeyGrabs> X11KeyGrabs::create() {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection()) return nullptr;
    xcb_connection_t* connection = x11->connection();
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (!screen) return nullptr;
    return std::unique_ptr<X11KeyGrabs>(new X11KeyGrabs(connection, screen->root));
}

X11KeyGrabs::X11KeyGrabs(xcb_connection_t* connection, std::uint32_t root)
    : connection_(connection), root_(root) {
    QCoreApplication::instance()->installNativeEventFilter(this);
    previous_ = hotkeys::setGrabber(this);
}

X11KeyGrabs::~X11KeyGrabs() {
    hotkeys::setGrabber(previous_);
    if (auto* app = QCoreApplication::instance()) app->removeNativeEventFilter(this);
    for (const Grab& grab : grabs_)
        release(grab);
    xcb_flush(connection_);
}

std::uint16_t X11KeyGrabs::xModifiers(UInt32 carbon) {
    std::uint16_t state = 0;
    if (carbon & keys::commandMask) state |= XCB_MOD_MASK_CONTROL;
    if (carbon & keys::optionMask) state |= XCB_MOD_MASK_1;
    if (carbon & keys::controlMask) state |= XCB_MOD_MASK_4;
    if (carbon & keys::shiftMask) state |= XCB_MOD_MASK_SHIFT;
    return state;
}

std::vector<std::uint8_t> X11KeyGrabs::keycodes(std::uint32_t keysym) const {
    const xcb_setup_t* setup = xcb_get_setup(connection_);
    const auto first = setup->min_keycode;
    const int count = setup->max_keycode - first + 1;
    std::vector<std::uint8_t> found;
    xcb_get_keyboard_mapping_reply_t* reply = xcb_get_keyboard_mapping_reply(
        connection_, xcb_get_keyboard_mapping(connection_, first, static_cast<std::uint8_t>(count)), nullptr);
    if (!reply) return found;
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(reply);
    const int perCode = reply->keysyms_per_keycode;
    // The unshifted symbol names the key (and a letter's upper case its shifted column).
    for (int code = 0; code < count; ++code)
        for (int column = 0; column < std::min(perCode, 2); ++column)
            if (syms[code * perCode + column] == keysym) {
                found.push_back(static_cast<std::uint8_t>(first + code));
                break;
            }
    free(reply);
    return found;
}

bool X11KeyGrabs::grab(UInt32 key, UInt32 modifiers) {
    const auto keysym = keys::keysym(key);
    if (!keysym) return false;
    const auto codes = keycodes(*keysym);
    if (codes.empty()) return false;
    const std::uint16_t state = xModifiers(modifiers);
    std::vector<Grab> made;
    for (std::uint8_t code : codes) {
        const Grab grab{key, modifiers, code, state};
        for (std::uint16_t locks : kLockMasks) {
            xcb_void_cookie_t cookie = xcb_grab_key_checked(connection_, 1, root_, state | locks, code,
                                                            XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
            // BadAccess: another client holds it; any other error means it cannot be had either.
            if (xcb_generic_error_t* error = xcb_request_check(connection_, cookie)) {
                free(error);
                // Ungrabbing what others hold does nothing, so all of this key's variants can go.
                made.push_back(grab);
                for (const Grab& got : made)
                    release(got);
                xcb_flush(connection_);
                return false;
            }
        }
        made.push_back(grab);
    }
    grabs_.insert(grabs_.end(), made.begin(), made.end());
    xcb_flush(connection_);
    return true;
}

void X11KeyGrabs::ungrab(UInt32 key, UInt32 modifiers) {
    auto held = std::stable_partition(grabs_.begin(), grabs_.end(), [&](const Grab& grab) {
        return !(grab.key == key && grab.modifiers == modifiers);
    });
    std::for_each(held, grabs_.end(), [&](const Grab& grab) { release(grab); });
    grabs_.erase(held, grabs_.end());
    xcb_flush(connection_);
}

void X11KeyGrabs::release(const Grab& grab) {
    for (std::uint16_t locks : kLockMasks)
        xcb_ungrab_key(connection_, grab.keycode, root_, grab.state | locks);
}

bool X11KeyGrabs::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) != XCB_KEY_PRESS) return false;
    const auto* press = static_cast<const xcb_key_press_event_t*>(message);
    if (press->event != root_) return false;
    const std::uint16_t state = press->state & ~kIgnoredMasks & 0xff;
    const auto it = std::find_if(grabs_.begin(), grabs_.end(), [&](const Grab& grab) {
        return grab.keycode == press->detail && grab.state == state;
    });
    if (it == grabs_.end()) return false;
    hotkeys::press(it->key, it->modifiers);
    return true;
}

} // namespace platform::qt
