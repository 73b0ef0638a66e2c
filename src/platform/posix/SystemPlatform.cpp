/*
 * Hands callers the POSIX platform as a Platform they own.
 */
#include "platform/SystemPlatform.h"

#include "platform/posix/PosixPlatform.h"

namespace quorvel {

std::unique_ptr<Platform> makeSystemPlatform() { return std::make_unique<PosixPlatform>(); }

}  // namespace quorvel
