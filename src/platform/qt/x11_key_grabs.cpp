/*
 * Turns hot-key combinations into X key grabs on the root window, and the grabbed presses back
 * into hot-key calls. A registration outlives its grabs: grabAll resolves it to keycodes and a
 * modifier state under the current layout, and a suspension or a new keymap drops the grabs and
 * later rebuilds them from the registrations. Presses arrive through Qt's native event filter and
 * are matched against the grabs held. Grabs have to be released under the layout they were made
 * with, because their lock masks come from it.
 */
#include "platform/qt/x11_key_grabs.h"

#include "platform/qt/key_table.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <algorithm>
#include <cstring>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

namespace platform::qt {

namespace {

// The header spells the masks as plain numbers; this ties them to xcb's own, so computed states
// can go straight into requests.
static_assert(X11ModifierLayout::kShift == XCB_MOD_MASK_SHIFT &&
              X11ModifierLayout::kLock == XCB_MOD_MASK_LOCK &&
              X11ModifierLayout::kControl == XCB_MOD_MASK_CONTROL &&
              X11ModifierLayout::kMod1 == XCB_MOD_MASK_1 && X11ModifierLayout::kMod5 == XCB_MOD_MASK_5);

constexpr std::uint32_t kNumLock = 0xff7f;
constexpr std::uint32_t kMetaL = 0xffe7, kMetaR = 0xffe8, kAltL = 0xffe9, kAltR = 0xffea, kSuperL = 0xffeb,
                        kSuperR = 0xffec;

// XKEYBOARD's own notifications of a new keymap (a client with XKB on may get these instead of the core
// MappingNotify).
constexpr std::uint8_t kXkbNewKeyboardNotify = 0, kXkbMapNotify = 1;

} // namespace

X11ModifierLayout
X11ModifierLayout::from(const std::vector<std::vector<std::uint8_t>>& rows,
                        const std::function<std::vector<std::uint8_t>(std::uint32_t)>& keycodesOf) {
    // The mask of the first of Mod1...Mod5 that holds a key of any of the keysyms; 0 when none does.
    const auto maskOf = [&](std::initializer_list<std::uint32_t> keysyms) -> std::uint16_t {
        // Keysyms are tried in order, so the left key's row wins when left and right sit on
        // different rows. Row 3 is Mod1 and gives 1 << 3 = 8; row 6 is Mod4 and gives 64.
        for (std::uint32_t keysym : keysyms)
            for (std::uint8_t code : keycodesOf(keysym)) {
                // Unused slots of a modifier row hold 0, so a 0 here would match a row by its
                // padding.
                if (code == 0) continue;
                for (std::size_t row = 3; row < std::min<std::size_t>(rows.size(), 8); ++row)
                    if (std::find(rows[row].begin(), rows[row].end(), code) != rows[row].end())
                        return static_cast<std::uint16_t>(1u << row);
            }
        return 0;
    };
    X11ModifierLayout layout;
    if (const auto alt = maskOf({kAltL, kAltR})) layout.alt = alt;
    // Keymaps often put Meta_L beside Alt_L on Mod1. Taking that row for meta would give control
    // and option the same state, hence the test against alt below.
    if (const auto super = maskOf({kSuperL, kSuperR})) {
        layout.meta = super;
    } else if (const auto meta = maskOf({kMetaL, kMetaR}); meta && meta != layout.alt) {
        layout.meta = meta;
    }
    if (const auto numLock = maskOf({kNumLock})) layout.numLock = numLock;
    // With 0 here lockVariants returns two states instead of four, and ignored() strips only
    // CapsLock from a press.
    if (layout.numLock == layout.alt || layout.numLock == layout.meta) layout.numLock = 0;
    return layout;
}

// Command with shift gives 4 | 1 = 5. The alt and meta masks vary by server, so a state is valid
// only under the layout that computed it.
std::uint16_t X11ModifierLayout::state(UInt32 carbon) const {
    std::uint16_t state = 0;
    if (carbon & keys::commandMask) state |= kControl;
    if (carbon & keys::optionMask) state |= alt;
    if (carbon & keys::controlMask) state |= meta;
    if (carbon & keys::shiftMask) state |= kShift;
    return state;
}

// X compares a grab's modifiers exactly, so each lock combination needs a grab of its own. State 5
// with NumLock on 16 is grabbed as 5, 7, 21 and 23.
std::vector<std::uint16_t> X11ModifierLayout::lockVariants() const {
    if (!numLock) return {0, kLock};
    return {0, kLock, numLock, static_cast<std::uint16_t>(kLock | numLock)};
}

std::unique_ptr<X11KeyGrabs> X11KeyGrabs::create() {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection()) return nullptr;
    // The connection is borrowed from Qt and is not closed here, so the grabs object has to go
    // while the application still has it.
    xcb_connection_t* connection = x11->connection();
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (!screen) return nullptr;
    return std::unique_ptr<X11KeyGrabs>(new X11KeyGrabs(connection, screen->root));
}

X11KeyGrabs::X11KeyGrabs(xcb_connection_t* connection, std::uint32_t root)
    : connection_(connection), root_(root), symbols_(xcb_key_symbols_alloc(connection)) {
    const char* name = "XKEYBOARD";
    if (auto* reply = xcb_query_extension_reply(
            connection_,
            xcb_query_extension(connection_, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr)) {
        // XKEYBOARD sends all its events under this one code; the filter tells them apart by their
        // second byte.
        if (reply->present) xkbEvent_ = reply->first_event;
        free(reply);
    }
    // Read before the service gets this grabber, since grabAll computes its states from the
    // layout.
    layout_ = readLayout();
    QCoreApplication::instance()->installNativeEventFilter(this);
    // The earlier grabber is put back on destruction, so nested instances have to go in reverse
    // order of creation.
    previous_ = hotkeys::setGrabber(this);
}

X11KeyGrabs::~X11KeyGrabs() {
    // New registrations and presses are cut off first; the grabs are then let go while the layout
    // and the connection are still there.
    hotkeys::setGrabber(previous_);
    if (auto* app = QCoreApplication::instance()) app->removeNativeEventFilter(this);
    releaseAll();
    if (symbols_) xcb_key_symbols_free(symbols_);
}

// Several keycodes can carry one keysym and all of them are returned. The break keeps a code that
// has the keysym in both columns from being listed twice. An empty result makes grabAll fail.
std::vector<std::uint8_t> X11KeyGrabs::keycodes(std::uint32_t keysym) const {
    std::vector<std::uint8_t> found;
    if (!symbols_) return found;
    // max_keycode can be 255, so the loop below counts in int: an 8-bit counter would wrap to 0
    // and never end.
    const xcb_setup_t* setup = xcb_get_setup(connection_);
    // The unshifted symbol names the key (and a letter's upper case its shifted column).
    for (int code = setup->min_keycode; code <= setup->max_keycode; ++code)
        for (int column = 0; column < 2; ++column)
            if (xcb_key_symbols_get_keysym(symbols_, static_cast<xcb_keycode_t>(code), column) == keysym) {
                found.push_back(static_cast<std::uint8_t>(code));
                break;
            }
    return found;
}

X11ModifierLayout X11KeyGrabs::readLayout() const {
    // Stays empty when the request fails, and then the usual masks stand.
    std::vector<std::vector<std::uint8_t>> rows;
    if (auto* reply =
            xcb_get_modifier_mapping_reply(connection_, xcb_get_modifier_mapping(connection_), nullptr)) {
        // The reply is one flat array of eight rows: with 4 codes per row, row 3 (Mod1) is entries
        // 12 to 15.
        const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(reply);
        const int perRow = reply->keycodes_per_modifier;
        for (int row = 0; row < 8; ++row)
            rows.emplace_back(codes + row * perRow, codes + (row + 1) * perRow);
        free(reply);
    }
    return X11ModifierLayout::from(rows, [this](std::uint32_t keysym) {
        std::vector<std::uint8_t> found;
        if (!symbols_) return found;
        // Modifier keys count in any column.
        xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols_, keysym);
        // The list ends at XCB_NO_SYMBOL and is null when no key has the keysym; the caller frees
        // it.
        for (const xcb_keycode_t* code = codes; code && *code != XCB_NO_SYMBOL; ++code)
            found.push_back(*code);
        free(codes);
        return found;
    });
}

bool X11KeyGrabs::grab(UInt32 key, UInt32 modifiers) {
    if (!grabAll(key, modifiers)) return false;
    // Recorded only after the grabs succeeded, so a refused combination is not tried again by a
    // later remap.
    registrations_.push_back({key, modifiers});
    // Had, and held again when the recording ends.
    if (suspended_) releaseAll();
    return true;
}

void X11KeyGrabs::setSuspended(bool suspended) {
    // Resuming twice would otherwise add the same grabs to grabs_ a second time.
    if (suspended == suspended_) return;
    suspended_ = suspended;
    if (suspended) {
        releaseAll();
        return;
    }
    // A combination another client took meanwhile stays registered without its grab, as after a remap.
    for (const Registration& registration : registrations_)
        grabAll(registration.key, registration.modifiers);
    xcb_flush(connection_);
}

void X11KeyGrabs::releaseAll() {
    for (const Grab& grab : grabs_)
        release(grab);
    grabs_.clear();
    xcb_flush(connection_);
}

bool X11KeyGrabs::grabAll(UInt32 key, UInt32 modifiers) {
    const auto keysym = keys::keysym(key);
    if (!keysym) return false;
    const auto codes = keycodes(*keysym);
    if (codes.empty()) return false;
    const std::uint16_t state = layout_.state(modifiers);
    std::vector<Grab> made;
    for (std::uint8_t code : codes) {
        const Grab grab{key, modifiers, code, state};
        for (std::uint16_t locks : layout_.lockVariants()) {
            // The checked form brings the server's refusal back here, at the cost of a round trip
            // for each variant.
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
    // grabs_ changes only once every keycode and variant is held, so a failure leaves it as it
    // was.
    grabs_.insert(grabs_.end(), made.begin(), made.end());
    xcb_flush(connection_);
    return true;
}

void X11KeyGrabs::ungrab(UInt32 key, UInt32 modifiers) {
    const auto same = [&](const auto& held) { return held.key == key && held.modifiers == modifiers; };
    // Matches move to the end and the rest keep their order. There may be none, as during a
    // suspension, and the registration is still removed below.
    auto held = std::stable_partition(grabs_.begin(), grabs_.end(), [&](const Grab& g) { return !same(g); });
    std::for_each(held, grabs_.end(), [&](const Grab& grab) { release(grab); });
    grabs_.erase(held, grabs_.end());
    // One registration per grab call: the service registers a combination once.
    const auto registration = std::find_if(registrations_.begin(), registrations_.end(), same);
    if (registration != registrations_.end()) registrations_.erase(registration);
    xcb_flush(connection_);
}

// Takes the lock variants from layout_ as it is now, so it has to run before the layout is
// replaced.
void X11KeyGrabs::release(const Grab& grab) {
    for (std::uint16_t locks : layout_.lockVariants())
        xcb_ungrab_key(connection_, grab.keycode, root_, grab.state | locks);
}

void X11KeyGrabs::remap() {
    // Has to come first: if NumLock moved from 16 to 32, a grab of state 5 would be released as 5,
    // 7, 37 and 39, leaving 21 and 23 held.
    releaseAll();
    if (symbols_) xcb_key_symbols_free(symbols_);
    // The symbol table caches the keymap it fetched, so a fresh one is needed before layout and
    // keycodes are looked up again.
    symbols_ = xcb_key_symbols_alloc(connection_);
    layout_ = readLayout();
    if (suspended_) return;
    // A combination another client took meanwhile stays registered without its grab: its presses then
    // come only from our own windows.
    for (const Registration& registration : registrations_)
        grabAll(registration.key, registration.modifiers);
    xcb_flush(connection_);
}

bool X11KeyGrabs::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit only marks events made by SendEvent; without it the type compares the same.
    const std::uint8_t type = event->response_type & 0x7f;
    if (type == XCB_MAPPING_NOTIFY) {
        // Qt reads the new mapping too: the event stays Qt's.
        if (static_cast<const xcb_mapping_notify_event_t*>(message)->request != XCB_MAPPING_POINTER) remap();
        return false;
    }
    // xkbEvent_ is 0 without the extension, and X errors have type 0 too, so the first test keeps
    // them apart.
    if (xkbEvent_ && type == xkbEvent_) {
        // XKEYBOARD events carry their own kind in the second byte.
        const std::uint8_t kind = reinterpret_cast<const std::uint8_t*>(message)[1];
        if (kind == kXkbNewKeyboardNotify || kind == kXkbMapNotify) remap();
        return false;
    }
    if (type != XCB_KEY_PRESS) return false;
    const auto* press = static_cast<const xcb_key_press_event_t*>(message);
    // A grabbed key is reported on the grab window, here the root. Presses reported on other
    // windows stay with Qt.
    if (press->event != root_) return false;
    // Dropping the locks and the bits above 0xff (pointer buttons, keyboard group) leaves what the
    // grab stored: 23 without 2 | 16 is 5.
    const std::uint16_t state = press->state & ~layout_.ignored() & 0xff;
    const auto it = std::find_if(grabs_.begin(), grabs_.end(), [&](const Grab& grab) {
        return grab.keycode == press->detail && grab.state == state;
    });
    if (it == grabs_.end()) return false;
    // A hot key's action could change grabs_, so the iterator is not used after this call.
    hotkeys::press(it->key, it->modifiers);
    return true;
}

} // namespace platform::qt
