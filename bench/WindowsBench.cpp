// What the windows add at scale: the due check with the real clock and locale, and the
// tray menu made from the model and popped up.

#include "app/QuickFind.h"
#include "BenchFiles.h"

#include "ui/AppContext.h"
#include "app/Forms.h"
#include "app/Unit1.h"
#include "manage/ui/Unit2.h"
#include "platform/fake/FakePlatform.h"
#include "reminder/ui/QtClock.h"
#include "reminder/DueCheck.h"

#include <QApplication>
#include <QAbstractItemModel>
#include <QListView>
#include <QMenu>
#include <QThreadPool>

#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace quorvel::bench {
namespace {

std::size_t size(const benchmark::State& state) { return static_cast<std::size_t>(state.range(0)); }

// One tick as the main window's timer runs it: the stamp from the clock and the
// locale's separator, over a list in which nothing falls due twice.
void DueCheckTick(benchmark::State& state) {
    const EventList list = sampleEvents(size(state));
    std::size_t shown = 0;
    DueCheck check(localReminderClock(), [&](const std::string&) { ++shown; });
    for (auto _ : state) check.tick(list);
    benchmark::DoNotOptimize(shown);
}

// The hidden main window over a settings file of that many launch entries.
class MainWindow {
public:
    explicit MainWindow(std::size_t entries) : file_(makeSettingsFile(entries, 10)) {
        platform_.settingsPath = file_.path();
        installAppContext(platform_, file_.path());
        form_ = std::make_unique<TForm1>();
        if (form_->menuModel().launchCount() != entries) throw std::logic_error("short menu");
        menu_ = form_->findChild<QMenu*>(QStringLiteral("PopupMenu1"));
    }
    TForm1& form() { return *form_; }

    // Pops the tray menu up, lets it draw, and takes it down again.
    void popUpAndClose() {
        QMenu* menu = menu_;
        menu->popup(QPoint(10, 10));
        QApplication::processEvents();
        if (!menu->isVisible()) throw std::logic_error("menu not shown");
        menu->repaint();
        menu->hide();
        QApplication::processEvents();
    }

private:
    SettingsFile file_;
    FakePlatform platform_;
    std::unique_ptr<TForm1> form_;
    QMenu* menu_ = nullptr;  // PopupMenu1
};

// After a start-up or a save: the menu made anew from the model, then popped up.
void TrayMenuBuildAndShow(benchmark::State& state) {
    MainWindow window(size(state));
    for (auto _ : state) {
        window.form().refreshPopupMenu();
        window.popUpAndClose();
    }
}

// Every later right click: the menu as it stands, popped up.
void TrayMenuShow(benchmark::State& state) {
    MainWindow window(size(state));
    for (auto _ : state) window.popUpAndClose();
}

// Every window of the run over a settings file of that many launch entries.
class AllWindows {
public:
    explicit AllWindows(SettingsFile file) : file_(std::move(file)) {
        platform_.settingsPath = file_.path();
        installAppContext(platform_, file_.path());
        createForms();
    }
    ~AllWindows() { destroyForms(); }

private:
    SettingsFile file_;
    FakePlatform platform_;
};

// Opening the manage dialog over that file: the working list read from it and shown in
// its list.
void openManageDialog(benchmark::State& state, SettingsFile file) {
    AllWindows windows(std::move(file));
    const QListView* lb1 = Form2->findChild<QListView*>(QStringLiteral("lb1"));
    for (auto _ : state) {
        Form2->show();
        QApplication::processEvents();
        if (static_cast<std::size_t>(lb1->model()->rowCount()) != size(state))
            throw std::logic_error("short list");
        Form2->hide();
        QApplication::processEvents();
    }
}

void ManageDialogOpen(benchmark::State& state) { openManageDialog(state, makeSettingsFile(size(state), 10)); }

// The same with aliases of 300 characters, wider than a screen: each is shortened.
void ManageDialogOpenLongAliases(benchmark::State& state) {
    std::vector<LaunchEntry> entries = sampleEntries(size(state));
    for (LaunchEntry& entry : entries) entry.alias += " of the long list" + std::string(283, 'w');
    SettingsFile file = makeSettingsFile(0, 10);
    writeLaunchList(file, entries);
    openManageDialog(state, std::move(file));
}

// One key typed into the quick find: the filter over that many aliases, as the search
// off the event loop runs it (the event loop itself only starts it and shows the rows).
void QuickFindKey(benchmark::State& state) {
    std::vector<std::string> folded;
    folded.reserve(static_cast<std::size_t>(state.range(0)));
    for (std::int64_t i = 0; i < state.range(0); ++i)
        folded.push_back(quickFindKey(QStringLiteral("Folder number %1 of the Holiday Pictures").arg(i)));
    const QString query = QStringLiteral("pictures 4242");
    for (auto _ : state) benchmark::DoNotOptimize(quickFindMatches(folded, query));
}

// What the event loop does at the quick find's opening: the aliases copied for the
// folding elsewhere and every entry listed, the window shown.
void QuickFindOpen(benchmark::State& state) {
    MainWindow window(size(state));
    for (auto _ : state) {
        window.form().openQuickFind();
        QApplication::processEvents();
        state.PauseTiming();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QStringLiteral("QuickFind")) w->hide();
        QThreadPool::globalInstance()->waitForDone();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}

void sizes(benchmark::internal::Benchmark* b) {
    for (long n : kSizes) b->Arg(n);
    b->Unit(benchmark::kMicrosecond);
}

BENCHMARK(DueCheckTick)->Apply(sizes);
BENCHMARK(TrayMenuBuildAndShow)->Arg(10)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(TrayMenuShow)->Arg(10)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(ManageDialogOpen)->Apply(sizes);
BENCHMARK(QuickFindKey)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(QuickFindOpen)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(ManageDialogOpenLongAliases)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quorvel::bench

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The offscreen platform's notes on every pop-up would bury the table.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
