/*
 * Checks that section and key lookups ignore case; a miss would yield the default 250.
 */
#include "launch/IniFile.h"

#include <gtest/gtest.h>

using namespace quorvel;

TEST(IniDocument, ReadsNamesWithoutRegardToCase) {
    auto doc = IniDocument::parse("[TASKDIR]\r\nNombre=2\r\n");
    EXPECT_EQ(doc.text("taskdir", "nombre", "250"), "2");
}
