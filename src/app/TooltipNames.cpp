/*
 * An event filter on the whole application copies a tooltip label's text into its window title
 * when the label is shown or resized.
 */
#include "app/TooltipNames.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>

namespace {

class TooltipNamer : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // A tooltip already showing can take new text and size without another Show.
        if (event->type() == QEvent::Show || event->type() == QEvent::Resize) {
            auto* label = qobject_cast<QLabel*>(watched);
            if (label && label->isWindow() && label->windowType() == Qt::ToolTip &&
                label->windowTitle() != label->text())
                label->setWindowTitle(label->text());
        }
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

// Needs the QApplication to exist, which then owns the filter.
void installTooltipWindowNames() { qApp->installEventFilter(new TooltipNamer(qApp)); }
