#include "ui/Translations.h"

#include "common/LocalText.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace quorvel::ui {

namespace {

std::string translated(const char* context, const char* source) {
    return QCoreApplication::translate(context, source).toStdString();
}

}  // namespace

QString installTranslations() {
    setTextTranslator(&translated);
    auto* own = new QTranslator(QCoreApplication::instance());
    if (!own->load(QLocale(), QStringLiteral("quorvel"), QStringLiteral("_"), QStringLiteral(":/i18n"))) {
        delete own;
        return {};
    }
    QCoreApplication::installTranslator(own);
    // Qt's texts only in a language that Quorvel speaks too: a window half in one
    // language and half in another (or laid out right to left) helps no one. The
    // system's copy matches the Qt in use; a static Qt brings its own in the resources.
    const QLocale language(own->language());
    auto* qt = new QTranslator(QCoreApplication::instance());
    if (qt->load(language, QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        qt->load(language, QStringLiteral("qtbase"), QStringLiteral("_"), QStringLiteral(":/i18n")))
        QCoreApplication::installTranslator(qt);
    else
        delete qt;
    return own->language();
}

}  // namespace quorvel::ui
