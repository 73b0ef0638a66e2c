#pragma once
// What the alias dialog is prepared with in each flow, and which aliases it refuses.

#include <optional>
#include <string>

namespace quorvel {

// The caller's preparation of the alias dialog: field, prompt, button caption.
struct AliasRequest {
    std::string editText;
    std::string prompt;
    std::string buttonCaption;
};

AliasRequest addAliasRequest(const std::string& chosenPath);
// The application prompt only when the extension is exactly ".exe".
AliasRequest editAliasRequest(const std::string& alias, const std::string& path);

// The plain message that refuses this alias, or nothing when it is accepted. Blanks
// are an alias; "ERREUR" is not, since every reader would skip it.
std::optional<std::string> aliasRefusal(const std::string& alias);

}  // namespace quorvel
