// The windows in the user's language. CTest runs this program once a locale (LANG
// fr_FR.UTF-8, de_DE.UTF-8 and C), with QUORVEL_TEST_LANGUAGE naming the language it
// should find ("fr", "de", or empty for the source texts), before any window is made.
#include "common/FailureTexts.h"
#include "manage/AliasRules.h"
#include "manage/ui/Unit2.h"
#include "manage/ui/Unit6.h"
#include "reminder/ui/Unit7.h"
#include "reminder/ui/Unit8.h"
#include "reminder/ui/Unit9.h"
#include "support/GuiTestSupport.h"
#include "ui/Translations.h"
#include "utils/AboutInfo.h"
#include "utils/ui/Unit3.h"

#include <QAbstractButton>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QXmlStreamReader>

#include <functional>
#include <map>
#include <set>

namespace quorvel::test {
namespace {

QString expectedLanguage() { return qEnvironmentVariable("QUORVEL_TEST_LANGUAGE"); }

QString& installedLanguage() {
    static QString language;
    return language;
}

// Installs the translations as main does, before the windows are made.
class TranslationsForTheRun : public ::testing::Environment {
public:
    void SetUp() override { installedLanguage() = ui::installTranslations(); }
};
[[maybe_unused]] auto* const translations = ::testing::AddGlobalTestEnvironment(new TranslationsForTheRun);
[[maybe_unused]] auto& forms = formsForTheRun();

// Source text to translation, for every message of one language's file.
std::map<QString, QString> messagesOf(const QString& language) {
    QFile file(QStringLiteral(QUORVEL_TRANSLATIONS_DIR "/quorvel_%1.ts").arg(language));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    std::map<QString, QString> messages;
    QXmlStreamReader xml(&file);
    QString source;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        if (xml.name() == u"source") source = xml.readElementText();
        if (xml.name() == u"translation") messages.emplace(source, xml.readElementText());
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return messages;
}

// Every text the user reads in a window, with where it stands: the window's caption,
// labels, buttons, tooltips, menu items. Qt's own dialogs speak qtbase's texts and are
// left out; what fills a field is the user's, not a caption.
void collectTexts(const QWidget* widget, std::vector<std::pair<QString, QString>>& texts) {
    const QString where = widget->objectName().isEmpty()
                              ? QString::fromLatin1(widget->metaObject()->className())
                              : widget->objectName();
    auto add = [&](const QString& text) {
        if (!text.isEmpty()) texts.emplace_back(where, text);
    };
    if (widget->isWindow()) add(widget->windowTitle());
    add(widget->toolTip());
    if (auto* label = qobject_cast<const QLabel*>(widget)) add(label->text());
    if (auto* button = qobject_cast<const QAbstractButton*>(widget)) add(button->text());
    if (auto* box = qobject_cast<const QMessageBox*>(widget)) add(box->informativeText());
    if (auto* menu = qobject_cast<const QMenu*>(widget)) {
        add(menu->title());
        for (const QAction* action : menu->actions()) add(action->text());
    }
    for (const QWidget* inner : widget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!qobject_cast<const QFileDialog*>(inner)) collectTexts(inner, texts);
}

std::vector<std::pair<QString, QString>> everyWindowsTexts() {
    // The manage dialog makes its message box and picker when first shown.
    inModal(Form2, "is shown once", [] { Form2->done(0); });
    Form2->exec();
    std::vector<std::pair<QString, QString>> texts;
    const QList<QWidget*> windows = {
        Form1, child<QMenu>(Form1, "PopupMenu1"), Form2, Form3, Form6, Form7, Form8, Form9};
    for (const QWidget* window : windows) collectTexts(window, texts);
    return texts;
}

// Texts that no language changes: the product's name and version, the author's address.
const std::set<QString> kUntranslated = {QStringLiteral("Quorvel 1.0"), QStringLiteral(" Quorvel 1.0"),
                                         QStringLiteral("quorvel@example.org"), QStringLiteral("-")};

TEST(Translation, TheLocaleChoosesTheLanguage) { EXPECT_EQ(installedLanguage(), expectedLanguage()); }

// Every caption is the language's translation of its source text; under C every one is
// a source text itself, as the windows' design gives it.
TEST(Translation, EveryCaptionSpeaksTheLanguage) {
    const QString language = expectedLanguage();
    std::map<QString, QString> shown;  // source text to what the windows show for it
    for (const auto& [source, translation] : messagesOf(language.isEmpty() ? QStringLiteral("fr") : language))
        shown.emplace(source, language.isEmpty() ? source : translation);
    std::set<QString> allowed(kUntranslated);
    for (const auto& [source, text] : shown) allowed.insert(text);
    allowed.insert(shown[QStringLiteral("By : ")] + QString::fromStdString(about::kAuthor));  // the credit
    const auto texts = everyWindowsTexts();
    ASSERT_GT(texts.size(), 30u);
    for (const auto& [where, text] : texts)
        EXPECT_TRUE(allowed.count(text))
            << where.toStdString() << " shows \"" << text.toStdString() << "\", which is no "
            << (language.isEmpty() ? "source" : language.toStdString()) << " text";
}

// A few captions, table by language: "" is the source, as the windows' design gives it.
TEST(Translation, CaptionsOfEachWindow) {
    struct Case {
        std::function<QString()> shown;
        const char* source;
        const char* fr;
        const char* de;
    };
    const std::vector<Case> cases = {
        {[] { return Form2->windowTitle(); }, "Quorvel 1.0 - Manage directories",
         "Quorvel 1.0 - Gérer les dossiers", "Quorvel 1.0 - Ordner verwalten"},
        {[] { return child<QAbstractButton>(Form2, "SpeedButton4")->text(); }, "  &Add       ", "  &Ajouter",
         "  &Neu"},
        {[] { return Form7->windowTitle(); }, "Quorvel's Reminder", "Rappels de Quorvel",
         "Quorvels Erinnerungen"},
        {[] { return child<QLabel>(Form8, "Label2")->text(); },
         "Remind me at : ", "Rappel à : ", "Erinnern um: "},
        {[] { return child<QAbstractButton>(Form3, "SpeedButton2")->text(); }, "Readme", "Lisez-moi",
         "Liesmich"},
        {[] { return child<QAction>(Form1, "Exit1")->text(); }, "&Exit", "&Quitter", "&Beenden"},
        // The logic's texts, through the translator the windows installed.
        {[] { return QString::fromStdString(addAliasRequest("/tmp/a").prompt); },
         "Enter an alias for the directory /tmp/a", "Entrez un alias pour le dossier /tmp/a",
         "Alias für den Ordner eingeben: /tmp/a"},
        {[] { return QString::fromStdString(cannotWriteText("/x/quorvel.ini")); },
         "Ne peut écrire dans /x/quorvel.ini", "Ne peut écrire dans /x/quorvel.ini",
         "Kann nicht in /x/quorvel.ini schreiben"},
        {[] { return QString::fromStdString(failureText({FailureCode::ScreenSaverNotStarted})); },
         "The screen saver could not be started.", "L'économiseur d'écran n'a pas pu être lancé.",
         "Der Bildschirmschoner konnte nicht gestartet werden."},
        // Qt's own buttons, from its qtbase translation of the same language.
        {[] {
             QMessageBox box(QMessageBox::Question, QString(), QString(), QMessageBox::Cancel);
             return box.button(QMessageBox::Cancel)->text();
         },
         "Cancel", "Annuler", "Abbrechen"},
    };
    const QString language = expectedLanguage();
    for (const Case& c : cases) {
        const char* wanted = language == u"fr" ? c.fr : language == u"de" ? c.de : c.source;
        EXPECT_EQ(c.shown(), QString::fromUtf8(wanted)) << c.source;
    }
}

}  // namespace
}  // namespace quorvel::test
