/*
 * Takes one key combination through the Windows hotkey service and reports presses through the
 * pressed() signal. take() translates the Qt key and modifiers and registers them under the
 * object's own number; the native event filter then picks out the WM_HOTKEY messages that carry
 * this number. Registration belongs to the calling thread, so take() and release() must run on the
 * same thread, the one whose event loop feeds the filter.
 */
#include "platform/hotkey/GlobalHotkey.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QTimer>

#include <windows.h>

namespace quorvel {

namespace {

// Each hotkey of the thread has a number of its own: WM_HOTKEY tells which was pressed.
int nextHotkeyId() {
    static int last = 0;
    return ++last;
}

// The virtual-key code of a Qt key; 0 for one without.
UINT virtualKeyOf(int key) {
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
        return static_cast<UINT>(key);  // the same codes
    // Punctuation lies on other keys in each layout (as on X11, the key that types it).
    if (key > Qt::Key_Space && key <= Qt::Key_AsciiTilde) {
        // The low byte is the key and the high byte the shift state, which is dropped: on a US
        // layout '!' gives 0x0131, so key 0x31. The test for -1 comes first, since its low byte
        // would pass for the key 0xFF.
        const SHORT found = VkKeyScanW(static_cast<WCHAR>(key));
        return found == -1 ? 0 : LOBYTE(found);
    }
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return VK_F1 + static_cast<UINT>(key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Space:
        return VK_SPACE;
    case Qt::Key_Escape:
        return VK_ESCAPE;
    case Qt::Key_Tab:
        return VK_TAB;
    case Qt::Key_Backspace:
        return VK_BACK;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return VK_RETURN;
    case Qt::Key_Insert:
        return VK_INSERT;
    case Qt::Key_Delete:
        return VK_DELETE;
    case Qt::Key_Pause:
        return VK_PAUSE;
    case Qt::Key_Print:
        return VK_SNAPSHOT;
    case Qt::Key_Home:
        return VK_HOME;
    case Qt::Key_End:
        return VK_END;
    case Qt::Key_Left:
        return VK_LEFT;
    case Qt::Key_Up:
        return VK_UP;
    case Qt::Key_Right:
        return VK_RIGHT;
    case Qt::Key_Down:
        return VK_DOWN;
    case Qt::Key_PageUp:
        return VK_PRIOR;
    case Qt::Key_PageDown:
        return VK_NEXT;
    default:
        return 0;
    }
}

UINT modifierBitsOf(Qt::KeyboardModifiers modifiers) {
    // Holding the combination down then sends one message instead of a stream of repeats.
    UINT bits = MOD_NOREPEAT;
    if (modifiers & Qt::ShiftModifier) bits |= MOD_SHIFT;
    if (modifiers & Qt::ControlModifier) bits |= MOD_CONTROL;
    if (modifiers & Qt::AltModifier) bits |= MOD_ALT;
    if (modifiers & Qt::MetaModifier) bits |= MOD_WIN;
    return bits;
}

// Registered for the thread: WM_HOTKEY comes as a thread message, which Qt's event
// loop hands to the native event filters.
class WinHotkey : public GlobalHotkey, public QAbstractNativeEventFilter {
public:
    WinHotkey() { QCoreApplication::instance()->installNativeEventFilter(this); }
    ~WinHotkey() override { release(); }

    Outcome take(const QKeySequence& keys) override {
        release();
        if (keys.count() != 1) return Outcome::Unknown;
        const QKeyCombination combination = keys[0];
        const UINT key = virtualKeyOf(combination.key());
        if (!key) return Outcome::Unknown;
        // With no window given, the message goes to the thread's queue. On failure registered_
        // stays false, so release() has nothing to undo.
        if (!RegisterHotKey(nullptr, id_, modifierBitsOf(combination.keyboardModifiers()), key))
            return GetLastError() == ERROR_HOTKEY_ALREADY_REGISTERED ? Outcome::HeldByOther
                                                                     : Outcome::Unknown;
        registered_ = true;
        return Outcome::Taken;
    }

    void release() override {
        if (!registered_) return;
        UnregisterHotKey(nullptr, id_);
        registered_ = false;
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (!registered_ || type != "windows_generic_MSG") return false;
        const auto* msg = static_cast<const MSG*>(message);
        if (msg->message != WM_HOTKEY || msg->wParam != static_cast<WPARAM>(id_)) return false;
        // Deferred so that slots run outside the native filter. With this object as context, the
        // call is dropped if the object is destroyed first.
        QTimer::singleShot(0, this, &GlobalHotkey::pressed);
        return true;
    }

private:
    // Kept for the object's whole life, so a later take() reuses the number that release() has
    // freed.
    const int id_ = nextHotkeyId();
    bool registered_ = false;
};

}  // namespace

std::unique_ptr<GlobalHotkey> GlobalHotkey::make() { return std::make_unique<WinHotkey>(); }

}  // namespace quorvel
