#pragma once
// What the window manager draws around a top-level window, where the flags a window is
// made with do not say enough.

#include <cstdint>
#include <string>

namespace quorvel {

// Asks for a title bar and a border without caption buttons or window menu on a native
// top-level window, before it is shown. windowSystem is the toolkit's name for the
// window system in use ("xcb" on X11); where the window's own flags suffice (Windows),
// or on another window system, nothing is done. Failures are not reported: the window
// then keeps what the window manager gives it.
void askForTitleBarOnly(const std::string& windowSystem, std::uintptr_t nativeWindow);

}  // namespace quorvel
