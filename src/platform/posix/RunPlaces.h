#pragma once
// Where the files of one run of a settings file lie: in the session's runtime folder,
// and beside the settings file, each only where no other user can write.

#include <string>
#include <vector>

namespace quorvel {

// The paths of the run's file with this suffix (".lock", ".sock"), runtime folder
// first; a place that others can write is left out.
std::vector<std::string> runFilePlaces(const std::string& settingsPath, const std::string& suffix);

}  // namespace quorvel
