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
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QThreadPool>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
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

// The search that one key starts, in the thread pool: the aliases' keys searched for the
// words typed (off the event loop).
void QuickFindFilter(benchmark::State& state) {
    QuickFindAliases aliases;
    for (std::int64_t i = 0; i < state.range(0); ++i)
        aliases.add(QStringLiteral("Folder number %1 of the Holiday Pictures").arg(i).toStdString());
    const QuickFindKeys keys(aliases);
    const QString query = QStringLiteral("pictures 4242");
    for (auto _ : state) benchmark::DoNotOptimize(keys.matches(query));
}

using Clock = std::chrono::steady_clock;

// The event loop's turns until the quick find has nothing left to do: the results posted
// from the pool taken, the list laid out (in batches, a turn each) and painted. Says how
// long they took in all and the longest turn.
struct LoopWork {
    Clock::duration total{};
    Clock::duration longest{};
};
LoopWork loopWork(const QListView* list) {
    LoopWork work;
    auto laidOut = [list] {
        const int rows = list->model()->rowCount();
        return rows == 0 || !list->visualRect(list->model()->index(rows - 1, 0)).isEmpty();
    };
    for (int turn = 0; turn < 2 || !laidOut(); ++turn) {
        const Clock::time_point start = Clock::now();
        QApplication::processEvents();
        const Clock::duration took = Clock::now() - start;
        work.total += took;
        work.longest = std::max(work.longest, took);
        if (turn > 100000) throw std::logic_error("the list is never laid out");
    }
    return work;
}

QWidget* quickFindWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QStringLiteral("QuickFind")) return w;
    throw std::logic_error("no quick find");
}

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// What the event loop does for one key typed into the quick find: the key's handling (the
// search only started) and, once the pool has the rows, their listing and painting. The
// keys type "project 4242" and then take it back with Backspace, the rows from all to
// one and back. longest_ms is the longest turn of the loop among them.
void QuickFindKey(benchmark::State& state) {
    MainWindow window(size(state));
    window.form().openQuickFind();
    QWidget* find = quickFindWindow();
    QWidget* edit = find->findChild<QLineEdit*>(QStringLiteral("FindEdit"));
    const QListView* list = find->findChild<QListView*>(QStringLiteral("FindList"));
    QThreadPool::globalInstance()->waitForDone();
    loopWork(list);
    const QString typed = QStringLiteral("project 4242");
    qsizetype next = 0;
    Clock::duration longest{};
    for (auto _ : state) {
        const bool back = next >= typed.size();
        const QString text = back ? QString() : typed.mid(next, 1);
        const int key = back ? Qt::Key_Backspace : (text == QStringLiteral(" ") ? Qt::Key_Space : Qt::Key_A);
        next = (next + 1) % (2 * typed.size());
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
        const Clock::time_point start = Clock::now();
        QCoreApplication::sendEvent(edit, &press);
        QCoreApplication::sendEvent(edit, &release);
        const Clock::duration handled = Clock::now() - start;
        QThreadPool::globalInstance()->waitForDone();  // the search, off the loop
        const LoopWork shown = loopWork(list);
        longest = std::max({longest, handled, shown.longest});
        state.SetIterationTime(std::chrono::duration<double>(handled + shown.total).count());
    }
    state.counters["longest_ms"] = ms(longest);
}

// What the event loop does at the quick find's opening: the aliases copied, the window
// shown with every entry, laid out and painted, and later the folded keys taken.
// longest_ms is the longest turn of the loop; fold_ms how long after the opening the
// pool has the keys, when the rows of a word typed meanwhile can come.
void QuickFindOpen(benchmark::State& state) {
    MainWindow window(size(state));
    Clock::duration longest{};
    double folding = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        window.form().openQuickFind();
        const Clock::duration opened = Clock::now() - start;
        const QListView* list = quickFindWindow()->findChild<QListView*>(QStringLiteral("FindList"));
        const LoopWork shown = loopWork(list);
        QThreadPool::globalInstance()->waitForDone();
        folding += ms(Clock::now() - start);
        const LoopWork taken = loopWork(list);
        longest = std::max({longest, opened, shown.longest, taken.longest});
        state.SetIterationTime(std::chrono::duration<double>(opened + shown.total + taken.total).count());
        state.PauseTiming();
        quickFindWindow()->hide();
        QThreadPool::globalInstance()->waitForDone();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["longest_ms"] = ms(longest);
    state.counters["fold_ms"] = folding / static_cast<double>(state.iterations());
}

void sizes(benchmark::internal::Benchmark* b) {
    for (long n : kSizes) b->Arg(n);
    b->Unit(benchmark::kMicrosecond);
}

BENCHMARK(DueCheckTick)->Apply(sizes);
BENCHMARK(TrayMenuBuildAndShow)->Arg(10)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(TrayMenuShow)->Arg(10)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(ManageDialogOpen)->Apply(sizes);
BENCHMARK(QuickFindFilter)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMillisecond);
// Two rounds of the 24 keys.
BENCHMARK(QuickFindKey)
    ->Arg(1000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(48);
BENCHMARK(QuickFindOpen)
    ->Arg(1000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);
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
