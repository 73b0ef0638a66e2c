#include "ui/QtServices.h"

#include <QDesktopServices>
#include <QLocale>
#include <QUrl>

namespace quorvel {

QChar localeTimeSeparator() {
    // The first character of the long time format that is no field letter, no quote
    // and no blank separates hours from minutes.
    const QString format = QLocale::system().timeFormat(QLocale::LongFormat);
    bool quoted = false;
    for (QChar c : format) {
        if (c == QLatin1Char('\'')) {
            quoted = !quoted;
            continue;
        }
        if (quoted) continue;
        if (c == QLatin1Char('h') || c == QLatin1Char('H') || c == QLatin1Char('m') || c == QLatin1Char('s') ||
            c == QLatin1Char('z') || c == QLatin1Char('a') || c == QLatin1Char('A') || c == QLatin1Char('t') ||
            c.isSpace())
            continue;
        return c;
    }
    return QLatin1Char(':');
}

void openAddress(const std::string& address) {
    QDesktopServices::openUrl(QUrl(QString::fromStdString(address)));
}

}  // namespace quorvel
