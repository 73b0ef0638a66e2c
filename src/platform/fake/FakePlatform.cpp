#include "platform/fake/FakePlatform.h"

#include <algorithm>

namespace quorvel {

std::string FakePlatform::executableDir() {
    auto cut = exePath.find_last_of("/\\");
    return cut == std::string::npos ? std::string() : exePath.substr(0, cut + 1);
}

bool FakePlatform::listFolder(const std::string& path, std::vector<DirEntry>& entries, std::string& error) {
    entries.clear();
    if (auto e = folderErrors.find(path); e != folderErrors.end()) {
        error = e->second;
        return false;
    }
    if (auto f = folders.find(path); f != folders.end()) entries = f->second;
    return true;
}

bool FakePlatform::deleteFile(const std::string& fullPath) {
    if (undeletable.count(fullPath)) return false;
    deleted.push_back(fullPath);
    // The file is gone from its folder, so that a later listing no longer shows it.
    for (auto& [folder, entries] : folders) {
        if (fullPath.rfind(folder, 0) != 0) continue;
        std::string rest = fullPath.substr(folder.size());
        if (!rest.empty() && (rest[0] == '/' || rest[0] == '\\')) rest.erase(0, 1);
        entries.erase(std::remove_if(entries.begin(), entries.end(),
                                     [&](const DirEntry& d) { return d.name == rest; }),
                      entries.end());
    }
    return true;
}

std::string FakePlatform::startScreenSaver() {
    if (!screenSaverMessage.empty()) return screenSaverMessage;
    ++screenSaverStarts;
    return {};
}

}  // namespace quorvel
