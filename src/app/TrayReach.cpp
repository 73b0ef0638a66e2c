#include "app/TrayReach.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace {

// A window is not blocked by a modal window it is transient for; the icon's window is
// made so for the modal window on top.
void attachTrayWindows(QWidget* modal) {
    QWindow* parent = modal ? modal->windowHandle() : nullptr;
    for (QWidget* widget : QApplication::allWidgets()) {
        QWindow* window = widget->windowHandle();
        if (window && widget->inherits("QSystemTrayIconSys") && window->transientParent() != parent)
            window->setTransientParent(parent);
    }
}

class TrayReach : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const auto type = event->type();
        if (type == QEvent::Show || type == QEvent::Hide) {
            auto* widget = qobject_cast<QWidget*>(watched);
            if (widget && widget->isWindow()) {
                if (type == QEvent::Show && widget->isModal()) attachTrayWindows(widget);
                // Once the change has settled: the modal window on top now, or none.
                QTimer::singleShot(0, this, [] { attachTrayWindows(QApplication::activeModalWidget()); });
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

void keepTrayIconReachable() { qApp->installEventFilter(new TrayReach(qApp)); }
