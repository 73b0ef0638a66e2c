/*
 * Hands out the Windows implementation as a plain Platform, so callers need not know its class.
 */
#include "platform/SystemPlatform.h"

#include "platform/win/WinPlatform.h"

namespace quorvel {

std::unique_ptr<Platform> makeSystemPlatform() { return std::make_unique<WinPlatform>(); }

}  // namespace quorvel
