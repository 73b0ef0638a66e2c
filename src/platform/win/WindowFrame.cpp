#include "platform/WindowFrame.h"

namespace quorvel {

// The flags a window is made with (a title bar without the system-menu, minimise,
// maximise and close hints) are all Windows needs.
void askForTitleBarOnly(const std::string&, std::uintptr_t) {}

}  // namespace quorvel
