#include "platform/WindowFrame.h"

#include <xcb/xcb.h>

#include <cstdlib>

namespace quorvel {

namespace {

// The Motif window manager hints, as window managers read them.
struct MotifWmHints {
    std::uint32_t flags, functions, decorations;
    std::int32_t inputMode;
    std::uint32_t status;
};
constexpr std::uint32_t kHintsFunctions = 1u << 0, kHintsDecorations = 1u << 1;
constexpr std::uint32_t kFunctionResize = 1u << 1, kFunctionMove = 1u << 2;
constexpr std::uint32_t kDecorBorder = 1u << 1, kDecorTitle = 1u << 3;

// A connection of its own, made at the first use and kept for the run.
struct Connection {
    xcb_connection_t* link = nullptr;
    xcb_atom_t hintsAtom = XCB_ATOM_NONE;

    Connection() {
        link = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(link)) return;
        xcb_intern_atom_reply_t* reply =
            xcb_intern_atom_reply(link, xcb_intern_atom(link, 0, 15, "_MOTIF_WM_HINTS"), nullptr);
        if (reply) hintsAtom = reply->atom;
        std::free(reply);
    }
    ~Connection() { xcb_disconnect(link); }
    bool usable() const { return !xcb_connection_has_error(link) && hintsAtom != XCB_ATOM_NONE; }
};

}  // namespace

void askForTitleBarOnly(const std::string& windowSystem, std::uintptr_t nativeWindow) {
    if (windowSystem != "xcb") return;
    static Connection x;
    if (!x.usable()) return;
    // Qt writes the functions field alone for such a window; without the decorations
    // field window managers draw every button.
    const MotifWmHints hints{kHintsFunctions | kHintsDecorations, kFunctionResize | kFunctionMove,
                             kDecorBorder | kDecorTitle, 0, 0};
    const auto window = static_cast<xcb_window_t>(nativeWindow);
    // Checked, so that the property is set before the toolkit, on its own connection,
    // maps the window.
    xcb_generic_error_t* error = xcb_request_check(
        x.link, xcb_change_property_checked(x.link, XCB_PROP_MODE_REPLACE, window, x.hintsAtom, x.hintsAtom,
                                            32, sizeof(hints) / 4, &hints));
    std::free(error);
}

}  // namespace quorvel
