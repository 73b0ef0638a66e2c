#pragma once
// A window made the first time it is used and then kept until the run ends. The one
// place that makes the windows says how (makeWith); using the slot as the window, or
// calling through it, makes it. What must not make it asks made().

#include <functional>
#include <utility>

namespace quorvel::ui {

template <class Form>
class FormSlot {
public:
    // How the window is made, and connected to the others, at its first use.
    void makeWith(std::function<Form*()> make) { make_ = std::move(make); }

    // The window, made now if it was not yet; nullptr once destroyed or with no maker.
    Form* get() {
        if (!form_ && make_) form_ = make_();
        return form_;
    }
    Form* operator->() { return get(); }
    operator Form*() { return get(); }  // NOLINT: used wherever the window is

    // The window if it was made, nullptr otherwise.
    Form* made() const { return form_; }
    // Testing the slot would make the window: ask made() instead.
    explicit operator bool() const = delete;

    // Destroys the window, if made; it is not made again until makeWith.
    void destroy() {
        make_ = nullptr;
        delete std::exchange(form_, nullptr);
    }

private:
    std::function<Form*()> make_;
    Form* form_ = nullptr;
};

}  // namespace quorvel::ui
