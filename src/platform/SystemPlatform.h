#pragma once
// The real platform of the system the program was built for.

#include "platform/Platform.h"

#include <memory>

namespace quorvel {

std::unique_ptr<Platform> makeSystemPlatform();

}  // namespace quorvel
