#include "app/Commands.h"

#include "app/Unit1.h"
#include "app/Unit4.h"
#include "manage/ManageSession.h"
#include "manage/ui/Unit2.h"
#include "manage/ui/Unit6.h"
#include "reminder/ui/Unit7.h"
#include "ui/AppContext.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <exception>
#include <optional>
#include <string>

using namespace quorvel;

namespace {

using Reply = std::function<void(const CommandReply&)>;

CommandReply refused(const std::string& why) { return {1, std::string(), why + "\n"}; }

void bringUp(QWidget* window) {
    window->raise();
    window->activateWindow();
}

// The windows of the tray menu that take the tray icon away while they are open.
std::optional<std::string> windowInTheWay() {
    if (TForm2* manage = Form2.made(); manage && manage->isVisible()) return "The manage dialog is open.";
    if (TForm7* list = Form7.made(); list && list->isVisible()) return "The reminder list is open.";
    if (QApplication::activeModalWidget())
        return "A window of Quorvel is waiting for an answer: finish it first.";
    return std::nullopt;
}

// Add by the manage dialog's rules, the path given instead of the folder picker's.
class CommandDialogs : public ManageDialogs {
public:
    CommandDialogs(std::string path, std::optional<std::string> alias)
        : path_(std::move(path)), alias_(std::move(alias)) {}

    std::optional<std::string> pickFolder() override { return path_; }
    void plainMessage(const std::string& text) override { refusal = text; }
    std::string askAlias(const AliasRequest& request) override {
        if (!alias_) {
            // Asked for from elsewhere (a terminal, a file manager): the dialog takes the focus.
            QTimer::singleShot(0, Form6, [] { bringUp(Form6); });
            return Form6->askAlias(request);
        }
        if (auto why = aliasRefusal(*alias_)) refusal = *why;
        return *alias_;
    }
    int confirmClear() override { return 2; }

    std::optional<std::string> refusal;

private:
    std::string path_;
    std::optional<std::string> alias_;
};

CommandReply addEntry(const CommandRequest& request) {
    if (request.size() < 2 || request.size() > 3) return refused("--add needs a path.");
    if (auto why = windowInTheWay()) return refused(*why + " Close it, then add again.");
    CommandDialogs dialogs(request[1], request.size() == 3 ? std::optional(request[2]) : std::nullopt);
    ManageSession session(Form1->menuModel(), dialogs);
    try {
        session.load(settingsFile());
        session.add();
        if (dialogs.refusal) return refused(*dialogs.refusal);
        session.save(settingsFile());
    } catch (const std::exception& e) {
        Form1->refreshPopupMenu();
        return refused(e.what());
    }
    Form1->refreshPopupMenu();
    return {0, "Added \"" + std::string(session.list().aliases().back()) + "\".\n", std::string()};
}

// Opens a window of the tray menu unless another holds the way; one open already is
// brought up. The reply goes before the window's own loop begins.
CommandReply openWindow(QWidget* open, void (TForm1::*click)()) {
    if (open && open->isVisible()) {
        bringUp(open);
        return {};
    }
    if (auto why = windowInTheWay()) return refused(*why);
    QTimer::singleShot(0, Form1, click);
    return {};
}

}  // namespace

void runCommand(const CommandRequest& request, Reply reply) {
    // The start-up comes first: the tray icon is not there before the splash is done.
    if (!Form1 || (Form4 && !Form4->splashDone())) {
        QTimer::singleShot(100, qApp, [request, reply] { runCommand(request, reply); });
        return;
    }
    const std::string name = request.empty() ? std::string() : request.front();
    if (name == "menu") {
        if (!Form1->trayIconActive()) {
            reply(refused(windowInTheWay().value_or("The tray menu cannot be reached now.")));
            return;
        }
        Form1->popUpMenuAtPointer();
        reply({});
    } else if (name == "manage") {
        reply(openWindow(Form2.made(), &TForm1::ManageDirectories1Click));
    } else if (name == "reminders") {
        reply(openWindow(Form7.made(), &TForm1::NoteBook1Click));
    } else if (name == "add") {
        reply(addEntry(request));
    } else if (name == "find") {
        if (auto why = windowInTheWay()) {
            reply(refused(*why));
            return;
        }
        Form1->openQuickFind();
        reply({});
    } else if (name == "quit") {
        reply({});
        QTimer::singleShot(0, Form1, &TForm1::Exit1Click);
    } else {
        reply(refused("Unknown command: " + name));
    }
}
