/*
 * Hands user-facing texts to a replaceable translator, or returns them as they stand while none is
 * installed, and fills numbered placeholders.
 */
#include "common/LocalText.h"

#include <initializer_list>
#include <vector>

namespace quorvel {

namespace {

TextTranslator installed = nullptr;

}  // namespace

void setTextTranslator(TextTranslator translator) { installed = translator; }

std::string localText(const char* context, const char* source) {
    return installed ? installed(context, source) : std::string(source);
}

std::string formatNumbered(const std::string& pattern, std::initializer_list<std::string> args) {
    const std::vector<std::string> given(args);
    std::string out;
    out.reserve(pattern.size());
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char next = i + 1 < pattern.size() ? pattern[i + 1] : '\0';
        const std::size_t n = static_cast<std::size_t>(next - '1');
        // With two arguments "%2" gives n = 1 and is replaced; "%3", "%0" and a "%" at the end are
        // copied as they are.
        if (pattern[i] == '%' && next >= '1' && next <= '9' && n < given.size()) {
            out += given[n];
            ++i;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

}  // namespace quorvel
