#include "support/ModalSteps.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QEvent>
#include <QHash>
#include <QSet>
#include <QThread>
#include <QTimer>

#include <cstdlib>
#include <iostream>
#include <set>
#include <utility>
#include <vector>

namespace quorvel::test {

struct PendingStep {
    ModalWindow window;
    std::string what;
    std::function<void()> run;
    std::source_location where;
    bool everyShowing = false;
    const ::testing::TestInfo* test = nullptr;
    quint64 after = 0;  // the showings up to this one began before it was scheduled
    QDeadlineTimer deadline;
    int runs = 0;
    bool pending = true;
};

std::string ModalWindow::className(const QWidget* window) {
    return window ? window->metaObject()->className() : "no window";
}

std::string ModalWindow::name() const {
    if (any()) return "any window";
    const QWidget* window = get();
    if (!window) return kind_;
    return window->objectName().isEmpty() ? kind_ : window->objectName().toStdString();
}

bool ModalStep::ran() const { return step_->runs > 0; }

namespace {

constexpr int kDeadlineMs = 30000;
constexpr int kPollMs = 5;

int loopLevel() { return QThread::currentThread()->loopLevel(); }

void report(const PendingStep& step, const std::string& how) {
    ADD_FAILURE_AT(step.where.file_name(), static_cast<int>(step.where.line()))
        << "Modal step \"" << step.what << "\" " << how << " (it waits for a modal loop of "
        << step.window.name() << ")";
}

// A showing of a window: its number over the run, and the depth of the event loop it
// was shown from; its own loop runs one deeper.
struct Showing {
    quint64 serial = 0;
    int level = 0;
};

class Steps : public QObject {
public:
    static Steps& get() {
        static Steps* const steps = [] {
            auto* made = new Steps(qApp);
            qApp->installEventFilter(made);
            ::testing::UnitTest::GetInstance()->listeners().Append(new EndOfTest(*made));
            return made;
        }();
        return *steps;
    }

    std::shared_ptr<PendingStep> add(ModalWindow window, std::string what, std::function<void()> run,
                                     std::source_location where, bool everyShowing) {
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        if (!test) {
            std::cerr << where.file_name() << ":" << where.line() << ": modal step \"" << what
                      << "\" scheduled outside a test" << std::endl;
            std::abort();
        }
        auto step = std::make_shared<PendingStep>();
        step->window = std::move(window);
        step->what = std::move(what);
        step->run = std::move(run);
        step->where = where;
        step->everyShowing = everyShowing;
        step->test = test;
        step->after = serial_;
        step->deadline = QDeadlineTimer(kDeadlineMs);
        steps_.push_back(step);
        pollSoon(step);
        return step;
    }

    void cancel(const std::shared_ptr<PendingStep>& step) {
        step->pending = false;
        step->run = nullptr;
        std::erase(steps_, step);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Openings and closings only: the window system's own (a window restored) are neither.
        const bool show = event->type() == QEvent::Show, hide = event->type() == QEvent::Hide;
        if ((show || hide) && !event->spontaneous() && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->isWindow()) {
            if (hide) {
                shown_.remove(watched);
            } else {
                shown_[watched] = {++serial_, loopLevel()};
                if (!watched_.contains(watched)) {
                    watched_.insert(watched);
                    connect(watched, &QObject::destroyed, this, [this, watched] {
                        shown_.remove(watched);
                        watched_.remove(watched);
                    });
                }
            }
        }
        return false;
    }

private:
    class EndOfTest : public ::testing::EmptyTestEventListener {
    public:
        explicit EndOfTest(Steps& steps) : steps_(steps) {}
        // Called before the test's result is printed, so that what it adds is counted.
        void OnTestEnd(const ::testing::TestInfo&) override { steps_.endOfTest(); }

    private:
        Steps& steps_;
    };

    using QObject::QObject;

    void pollSoon(std::shared_ptr<PendingStep> step) {
        // A timer of its own each time: Qt does not fire a timer again in the loops that
        // its own slot runs, and steps run inside one another's.
        QTimer::singleShot(kPollMs, this, [this, step = std::move(step)] { poll(step); });
    }

    void poll(const std::shared_ptr<PendingStep>& step) {
        if (!step->pending) return;
        if (step->test != ::testing::UnitTest::GetInstance()->current_test_info()) {
            cancel(step);
            return;
        }
        if (!step->everyShowing && step->deadline.hasExpired()) {
            report(*step, "did not run within " + std::to_string(kDeadlineMs / 1000) + " s");
            closeForgotten(*step);
            cancel(step);
            return;
        }
        QWidget* window = readyWindow(*step);
        if (!window || !firstInLine(step, window)) {
            pollSoon(step);
            return;
        }
        taken_.insert(shown_.value(window).serial);
        ++step->runs;
        if (step->everyShowing) {
            pollSoon(step);
            const std::function<void()> answer = step->run;
            answer();
        } else {
            const std::function<void()> run = std::move(step->run);
            cancel(step);
            run();
        }
    }

    // The modal window the step may run in now, if any: the top one, of its showing
    // that began after the step was scheduled and that no other step took, active, and
    // in its own loop (a handler of its showing may let events run before that loop
    // starts, and a dialog ended then would never leave it).
    QWidget* readyWindow(const PendingStep& step) const {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || (!step.window.any() && step.window.get() != modal)) return nullptr;
        const auto showing = shown_.constFind(modal);
        if (showing == shown_.constEnd() || showing->serial <= step.after || taken_.count(showing->serial))
            return nullptr;
        if (loopLevel() <= showing->level) return nullptr;
        return modal->isActiveWindow() ? modal : nullptr;
    }

    // Steps take the showings of a window in the order they were scheduled.
    bool firstInLine(const std::shared_ptr<PendingStep>& step, QWidget* window) const {
        for (const auto& other : steps_) {
            if (other == step) return true;
            if (other->pending && readyWindow(*other) == window) return false;
        }
        return true;
    }

    // A window left open for a step that did not run ends, so that its loop returns.
    void closeForgotten(const PendingStep& step) {
        QWidget* window = step.window.any() ? QApplication::activeModalWidget() : step.window.get();
        if (!window || !window->isVisible() || shown_.value(window).serial <= step.after) return;
        if (auto* dialog = qobject_cast<QDialog*>(window)) dialog->done(QDialog::Rejected);
    }

    void endOfTest() {
        const std::vector<std::shared_ptr<PendingStep>> left = std::exchange(steps_, {});
        for (const auto& step : left) {
            if (step->pending && !step->everyShowing) report(*step, "never ran");
            step->pending = false;
            step->run = nullptr;
        }
        taken_.clear();
    }

    std::vector<std::shared_ptr<PendingStep>> steps_;  // in the order they were scheduled
    QHash<const QObject*, Showing> shown_;             // the windows now shown
    QSet<const QObject*> watched_;
    std::set<quint64> taken_;
    quint64 serial_ = 0;
};

}  // namespace

ModalStep inModal(ModalWindow window, std::string what, std::function<void()> step,
                  std::source_location where) {
    return ModalStep(Steps::get().add(std::move(window), std::move(what), std::move(step), where, false));
}

ModalStep inNextModal(std::string what, std::function<void()> step, std::source_location where) {
    return inModal(ModalWindow(), std::move(what), std::move(step), where);
}

ModalAnswerer::ModalAnswerer(ModalWindow window, std::string what, std::function<void()> answer,
                             std::source_location where)
    : step_(Steps::get().add(std::move(window), std::move(what), std::move(answer), where, true)) {}

ModalAnswerer::~ModalAnswerer() { Steps::get().cancel(step_); }

int ModalAnswerer::answered() const { return step_->runs; }

}  // namespace quorvel::test
