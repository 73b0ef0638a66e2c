/*
 * Takes one key combination on an X11 session by grabbing it on the root window, and reports
 * presses through the pressed() signal. take() turns the Qt key into an X symbol, the symbol into
 * a key code of the current keyboard map, and then grabs that code with the wanted modifiers. The
 * code and modifiers it stores are what the native event filter compares each key press with, and
 * what release() gives back. A code of 0 means that nothing is held.
 */
#include "platform/hotkey/GlobalHotkey.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QTimer>

#include <xcb/xcb.h>

#include <cstdlib>
#include <vector>

namespace quorvel {

namespace {

// X's modifier bits.
constexpr uint16_t kShift = XCB_MOD_MASK_SHIFT;
constexpr uint16_t kControl = XCB_MOD_MASK_CONTROL;
constexpr uint16_t kAlt = XCB_MOD_MASK_1;
constexpr uint16_t kSuper = XCB_MOD_MASK_4;
// Caps Lock and Num Lock: the combination counts whichever of them is on.
constexpr uint16_t kLocks[] = {0, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2, XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2};
// Masks an event's state down to the modifiers that a combination can name, dropping the locks and
// the mouse button bits.
constexpr uint16_t kCounted = kShift | kControl | kAlt | kSuper;

// The X key symbol of a Qt key; 0 for one without.
uint32_t keySymbolOf(int key) {
    // Letters come before the Latin-1 range, which would otherwise return the capital: Key_Q gives
    // 'q', the symbol of the unshifted key.
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return static_cast<uint32_t>(key - Qt::Key_A + 'a');
    if (key >= 0x20 && key <= 0x7E) return static_cast<uint32_t>(key);  // Latin-1 keys are their own symbol
    // The function key symbols are consecutive: F12 gives 0xFFBE + 11 = 0xFFC9.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F35) return 0xFFBE + static_cast<uint32_t>(key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Escape:
        return 0xFF1B;
    case Qt::Key_Tab:
        return 0xFF09;
    case Qt::Key_Backspace:
        return 0xFF08;
    case Qt::Key_Return:
        return 0xFF0D;
    case Qt::Key_Enter:
        return 0xFF8D;
    case Qt::Key_Insert:
        return 0xFF63;
    case Qt::Key_Delete:
        return 0xFFFF;
    case Qt::Key_Pause:
        return 0xFF13;
    case Qt::Key_Print:
        return 0xFF61;
    case Qt::Key_Home:
        return 0xFF50;
    case Qt::Key_End:
        return 0xFF57;
    case Qt::Key_Left:
        return 0xFF51;
    case Qt::Key_Up:
        return 0xFF52;
    case Qt::Key_Right:
        return 0xFF53;
    case Qt::Key_Down:
        return 0xFF54;
    case Qt::Key_PageUp:
        return 0xFF55;
    case Qt::Key_PageDown:
        return 0xFF56;
    default:
        return 0;
    }
}

uint16_t modifierBitsOf(Qt::KeyboardModifiers modifiers) {
    uint16_t bits = 0;
    if (modifiers & Qt::ShiftModifier) bits |= kShift;
    if (modifiers & Qt::ControlModifier) bits |= kControl;
    if (modifiers & Qt::AltModifier) bits |= kAlt;
    if (modifiers & Qt::MetaModifier) bits |= kSuper;
    return bits;
}

// The key code that gives this symbol on the server's keyboard map; 0 for none.
xcb_keycode_t keyCodeOf(xcb_connection_t* connection, uint32_t symbol) {
    const xcb_setup_t* setup = xcb_get_setup(connection);
    // Both ends count: codes 8 to 255 make 248, which still fits the request's one-byte count.
    const int count = setup->max_keycode - setup->min_keycode + 1;
    xcb_get_keyboard_mapping_reply_t* map = xcb_get_keyboard_mapping_reply(
        connection, xcb_get_keyboard_mapping(connection, setup->min_keycode, static_cast<uint8_t>(count)),
        nullptr);
    if (!map) return 0;
    const xcb_keysym_t* symbols = xcb_get_keyboard_mapping_keysyms(map);
    const int perCode = map->keysyms_per_keycode;
    xcb_keycode_t found = 0;
    for (int code = 0; code < count && !found; ++code) {
        for (int level = 0; level < perCode; ++level) {
            // The map is one flat array with perCode symbols for each key code. Any level matches,
            // so a symbol typed with Shift finds its key too, and the lowest such code wins.
            if (symbols[code * perCode + level] == symbol) {
                found = static_cast<xcb_keycode_t>(setup->min_keycode + code);
                break;
            }
        }
    }
    std::free(map);
    return found;
}

class X11Hotkey : public GlobalHotkey, public QAbstractNativeEventFilter {
public:
    X11Hotkey() { QCoreApplication::instance()->installNativeEventFilter(this); }
    // Needs the X connection still open if a combination is held. The base class of the filter
    // removes it from the application by itself.
    ~X11Hotkey() override { release(); }

    Outcome take(const QKeySequence& keys) override {
        // The old combination goes first, so a take() that fails leaves nothing held.
        release();
        // The interface is there in every session of a Qt built for X11; only an X11
        // session has a connection behind it.
        auto* x11 = qGuiApp && QGuiApplication::platformName() == QLatin1String("xcb")
                        ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>()
                        : nullptr;
        if (!x11 || !x11->connection()) return Outcome::NotHere;
        if (keys.count() != 1) return Outcome::Unknown;
        const QKeyCombination combination = keys[0];
        const uint32_t symbol = keySymbolOf(combination.key());
        connection_ = x11->connection();
        const xcb_keycode_t code = symbol ? keyCodeOf(connection_, symbol) : 0;
        if (!code) return Outcome::Unknown;
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        const uint16_t modifiers = modifierBitsOf(combination.keyboardModifiers());
        std::vector<xcb_void_cookie_t> grabs;
        // X matches a grab's modifiers exactly, so each lock state needs a grab of its own.
        // Ctrl+Alt is 0x0C and is grabbed as 0x0C, 0x0E, 0x1C and 0x1E.
        for (uint16_t locks : kLocks)
            grabs.push_back(xcb_grab_key_checked(connection_, 1, root_, modifiers | locks, code,
                                                 XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        bool held = false;
        // Every reply is checked even after a failure: an error left unchecked would turn up later
        // in the event queue, and each one returned has to be freed.
        for (const xcb_void_cookie_t& grab : grabs) {
            if (xcb_generic_error_t* error = xcb_request_check(connection_, grab)) {
                held = true;  // BadAccess: another client grabbed it first
                std::free(error);
            }
        }
        // Stored before the outcome is known, because release() does nothing while code_ is 0 and
        // must undo the grabs that did succeed.
        code_ = code;
        modifiers_ = modifiers;
        if (held) {
            release();
            return Outcome::HeldByOther;
        }
        return Outcome::Taken;
    }

    void release() override {
        if (!code_) return;
        for (uint16_t locks : kLocks) xcb_ungrab_key(connection_, code_, root_, modifiers_ | locks);
        // xcb only buffers the requests; without the flush the keys could stay taken until
        // something else is sent.
        xcb_flush(connection_);
        code_ = 0;
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (!code_ || type != "xcb_generic_event_t") return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        // The top bit only marks events sent by another client, so it is left out of the
        // comparison.
        if ((event->response_type & 0x7F) != XCB_KEY_PRESS) return false;
        const auto* press = static_cast<const xcb_key_press_event_t*>(message);
        // With Ctrl+Alt held and Num Lock on, the state 0x1C is cut to 0x0C and matches.
        if (press->detail != code_ || (press->state & kCounted) != modifiers_) return false;
        // Told once the event is handled: a menu opened inside the filter would run
        // its loop in the middle of Qt's event reading.
        QTimer::singleShot(0, this, &GlobalHotkey::pressed);
        return true;
    }

private:
    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = 0;
    xcb_keycode_t code_ = 0;
    uint16_t modifiers_ = 0;
};

}  // namespace

std::unique_ptr<GlobalHotkey> GlobalHotkey::make() { return std::make_unique<X11Hotkey>(); }

}  // namespace quorvel
