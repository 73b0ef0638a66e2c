#pragma once
// Who made Quorvel and where to reach them: the About window's texts and links.

#include <string>

namespace quorvel::about {

inline const std::string kAuthor = "The Quorvel developers";
inline const std::string kContactMail = "quorvel@example.org";
inline const std::string kHomePage = "https://example.org/quorvel";

inline const std::string kTitle = " Quorvel 1.0";
inline const std::string kCredit = "By : " + kAuthor;
inline const std::string kHomePageCaption = "Quorvel 1.0 Homepage";
inline const std::string kMailTooltip = "Send me an E-mail";

// A mail link opens "mailto:" and its address; the home-page link opens kHomePage as it is.
inline std::string mailLinkAddress(const std::string& mail) { return "mailto:" + mail; }

}  // namespace quorvel::about
