#include "manage/AliasRules.h"

#include "launch/LaunchList.h"

namespace quorvel {

AliasRequest addAliasRequest(const std::string& chosenPath) {
    return {chosenPath, "Enter an alias for the directory " + chosenPath, "&add"};
}

AliasRequest editAliasRequest(const std::string& alias, const std::string& path) {
    const bool application = extensionOf(path) == std::optional<std::string_view>(".exe");
    return {alias, (application ? "Alias for the application " : "Alias for the directory ") + path, "&Save"};
}

std::optional<std::string> aliasRefusal(const std::string& alias) {
    if (alias.empty()) return "You must specify an alias !";
    if (alias == kAbsent) return "\"ERREUR\" cannot be used as an alias !";
    return std::nullopt;
}

}  // namespace quorvel
