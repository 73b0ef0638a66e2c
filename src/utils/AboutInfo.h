#pragma once
// Who made Quorvel and where to reach them: the About window's texts and links.

#include "common/LocalText.h"

#include <string>

namespace quorvel::about {

inline const std::string kAuthor = "The Quorvel developers";
inline const std::string kContactMail = "quorvel@example.org";
inline const std::string kHomePage = "https://example.org/quorvel";

inline const std::string kTitle = " Quorvel 1.0";
// The windows translate these, in the context "About"; the credit as its lead and the name.
inline const std::string kCreditLead = QUORVEL_TEXT_NOOP("About", "By : ");
inline const std::string kCredit = kCreditLead + kAuthor;
inline const std::string kHomePageCaption = QUORVEL_TEXT_NOOP("About", "Quorvel 1.0 Homepage");
inline const std::string kMailTooltip = QUORVEL_TEXT_NOOP("About", "Send me an E-mail");

// A mail link opens "mailto:" and its address; the home-page link opens kHomePage as it is.
inline std::string mailLinkAddress(const std::string& mail) { return "mailto:" + mail; }

}  // namespace quorvel::about
