#pragma once
// Steps of a window test that run inside a modal window's loop. A step is scheduled
// before the command that opens its window and runs once that window is shown, active
// and in its own loop. One that never ran fails its test, naming it and where it was
// scheduled; none outlives its test, so a step cannot fire in the next one.

#include "ui/FormSlot.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <source_location>
#include <string>

namespace quorvel::test {

// The window a step waits for: a widget, one of the program's windows by its slot
// (asked without making it), or, made empty, whichever modal window shows next.
class ModalWindow {
public:
    ModalWindow() = default;
    ModalWindow(QWidget* window)
        : get_([w = QPointer<QWidget>(window)]() -> QWidget* { return w; }), kind_(className(window)) {}
    template <class Form>
    ModalWindow(ui::FormSlot<Form>& slot)
        : get_([&slot]() -> QWidget* { return slot.made(); }), kind_(Form::staticMetaObject.className()) {}

    bool any() const { return !get_; }
    QWidget* get() const { return get_ ? get_() : nullptr; }
    // The window's object name, or its class while there is none.
    std::string name() const;

private:
    static std::string className(const QWidget* window);

    std::function<QWidget*()> get_;
    std::string kind_;
};

struct PendingStep;

// What became of a scheduled step.
class ModalStep {
public:
    explicit ModalStep(std::shared_ptr<const PendingStep> step) : step_(std::move(step)) {}
    bool ran() const;

private:
    std::shared_ptr<const PendingStep> step_;
};

// Runs step once, inside the first modal loop of the window that begins after this
// call. The test fails, naming the step, when that has not happened by its end, or
// within 30 s of running event loops (a window of the step's that is open then is
// closed, so that the test ends).
ModalStep inModal(ModalWindow window, std::string what, std::function<void()> step,
                  std::source_location where = std::source_location::current());

// The same in whichever modal window shows next (a message box made on the spot).
ModalStep inNextModal(std::string what, std::function<void()> step,
                      std::source_location where = std::source_location::current());

// Runs answer inside every modal loop of the window that begins while it lives (and
// within its test): the pop-ups that fall due. Never required to run; the test counts.
class ModalAnswerer {
public:
    ModalAnswerer(ModalWindow window, std::string what, std::function<void()> answer,
                  std::source_location where = std::source_location::current());
    ~ModalAnswerer();
    ModalAnswerer(const ModalAnswerer&) = delete;
    ModalAnswerer& operator=(const ModalAnswerer&) = delete;

    int answered() const;

private:
    std::shared_ptr<PendingStep> step_;
};

}  // namespace quorvel::test
