/*
 * Builds the texts the alias dialog opens with, prefilled with the chosen path for a new entry and
 * with the current alias for an edit, and gives the refusal message for an alias that may not be
 * kept.
 */
#include "manage/AliasRules.h"

#include "common/LocalText.h"
#include "launch/LaunchList.h"

namespace quorvel {

AliasRequest addAliasRequest(const std::string& chosenPath) {
    return {chosenPath, localText("AliasDialog", "Enter an alias for the directory ") + chosenPath,
            localText("AliasDialog", "&add")};
}

AliasRequest editAliasRequest(const std::string& alias, const std::string& path) {
    // A path without an extension yields an empty optional, which never equals ".exe", so it gets
    // the directory prompt.
    const bool application = extensionOf(path) == std::optional<std::string_view>(".exe");
    return {alias,
            (application ? localText("AliasDialog", "Alias for the application ")
                         : localText("AliasDialog", "Alias for the directory ")) +
                path,
            localText("AliasDialog", "&Save")};
}

std::optional<std::string> aliasRefusal(const std::string& alias) {
    if (alias.empty()) return localText("AliasDialog", "You must specify an alias !");
    if (alias == kAbsent) return localText("AliasDialog", "\"ERREUR\" cannot be used as an alias !");
    return std::nullopt;
}

}  // namespace quorvel
