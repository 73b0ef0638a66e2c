#include "support/QtPrinters.h"
#include "ui/Look.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A list's rows hold captions cut by count, never measured: whole up to half the width
// in characters, else that many bytes (a UTF-8 character kept whole) and an ellipsis.
TEST(ListedCaption, WholeUpToHalfTheWidthElseCutWithAnEllipsis) {
    const QString ellipsis(QChar(0x2026));
    struct Case {
        std::string caption;
        int width;
        QString listed;
    };
    const std::string e = "\xC3\xA9";  // é in UTF-8
    for (const Case& c : {
             Case{"Notes", 1024, "Notes"}, Case{"", 1024, ""},
             Case{std::string(512, 'w'), 1024, QString(512, 'w')},
             Case{std::string(513, 'w'), 1024, QString(512, 'w') + ellipsis},
             Case{"ab" + e + e, 6, QString::fromUtf8("ab") + ellipsis},  // 3 bytes: é not split
             Case{"ab" + e + e, 8, QString::fromUtf8(("ab" + e).c_str()) + ellipsis},
             Case{"Donn\xE9"
                  "es du jour",
                  10, QString::fromLatin1("Donn\xE9") + ellipsis},  // not UTF-8
         }) {
        EXPECT_EQ(quorvel::ui::listedCaption(c.caption, c.width), c.listed) << c.caption << " at " << c.width;
    }
}

}  // namespace
