#pragma once
// Emptying the desktop's "Documents" menu: the plain files of the recent-documents
// folder are deleted, nothing else.

#include "platform/Platform.h"

#include <string>
#include <vector>

namespace quorvel {

// The plain files of a listing, in ascending name order without regard to ASCII case.
std::vector<std::string> plainFileNames(const std::vector<DirEntry>& entries);

// Lists the folder afresh and deletes its plain files from the last name to the first.
// A deletion that fails is ignored; subfolders are never entered. A folder that cannot
// be listed throws Failure with the text of the platform's failure, before anything is deleted.
void clearFolderFiles(Platform& platform, const std::string& folder);

// The whole action: the platform's recent-documents folder, read afresh. No folder:
// nothing happens. A folder the platform reports an error for throws Failure.
void clearRecentFolder(Platform& platform);

}  // namespace quorvel
