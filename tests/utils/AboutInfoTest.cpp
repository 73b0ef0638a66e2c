/*
 * Pins the contact and credit texts: the mail address gains "mailto:", while the home page already
 * carries its scheme.
 */
#include "utils/AboutInfo.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

TEST(AboutLinksTest, MailGetsItsSchemeAndTheWebAddressStaysAsItIs) {
    EXPECT_EQ(about::mailLinkAddress(about::kContactMail), "mailto:quorvel@example.org");
    EXPECT_EQ(about::kHomePage, "https://example.org/quorvel");
    EXPECT_EQ(about::kCredit, "By : The Quorvel developers");
}

}  // namespace
}  // namespace quorvel
