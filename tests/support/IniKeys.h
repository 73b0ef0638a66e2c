#pragma once
// The keys of a settings-file section as a reader meets them.

#include "common/IniFile.h"

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::test {

// The distinct keys of the first section of that name, in file order, each as first
// written (keys equal but for case are one key).
inline std::vector<std::string> distinctKeys(const IniDocument& doc, std::string_view section) {
    std::vector<std::string> keys;
    std::set<std::string> seen;
    doc.forEachKey(section, [&](const IniDocument::KeyValue& kv) {
        if (seen.insert(toLowerAscii(kv.key)).second) keys.emplace_back(kv.key);
        return true;
    });
    return keys;
}

}  // namespace quorvel::test
