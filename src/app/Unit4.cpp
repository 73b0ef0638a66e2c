#include "app/Unit4.h"

#include "app/SplashText.h"
#include "ui/Look.h"
#include "ui/RaisedPanel.h"

#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QScreen>
#include <QTimer>

TForm4* Form4 = nullptr;

using namespace quorvel;

namespace {

// Navy on white, filled in proportion. Painted here: the style's bar is drawn in lines
// that start the painter's worker threads, a cost the start-up need not pay.
class SplashBar : public QProgressBar {
public:
    using QProgressBar::QProgressBar;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        const int span = maximum() - minimum();
        const int filled = span > 0 ? width() * (value() - minimum()) / span : 0;
        painter.fillRect(QRect(0, 0, filled, height()), QColor(0, 0, 128));
    }
};

}  // namespace

TForm4::TForm4() {
    setObjectName(QStringLiteral("Form4"));
    ui::applyWindowLook(this, 328, 136, ui::WindowBorder::None);
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);

    Panel1 = new ui::RaisedPanel(this, QRect(-1, -1, 330, 138), 6);
    Panel1->setObjectName(QStringLiteral("Panel1"));

    Label1 = new splash::PictureLabel(splash::lines()[0], this);
    Label1->setAutoFillBackground(true);  // teal ground, inherited from the window
    Label2 = new splash::PictureLabel(splash::lines()[1], this);

    Panel2 = new QFrame(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setGeometry(24, 80, 292, 29);
    Panel2->setFrameStyle(QFrame::NoFrame);
    QPalette white = Panel2->palette();
    white.setColor(QPalette::Window, Qt::white);
    Panel2->setPalette(white);
    Panel2->setAutoFillBackground(true);

    pg1 = new SplashBar(Panel2);
    pg1->setObjectName(QStringLiteral("pg1"));
    pg1->setGeometry(0, 0, 292, 29);
    pg1->setRange(1, 6);
    pg1->setValue(1);
    pg1->setTextVisible(false);
    pg1->setAccessibleName(tr("Progress"));

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(150);
    connect(Timer1, &QTimer::timeout, this, &TForm4::Timer1Timer);
    Timer1->start();
}

bool TForm4::splashDone() const { return Timer1->interval() == 0; }

void TForm4::Timer1Timer() {
    pg1->setValue(pg1->value() + 1);
    if (pg1->value() == 6) {
        // Interval 0 marks the splash as done for the main window's activation.
        Timer1->stop();
        Timer1->setInterval(0);
        if (isVisible()) done(1);
    }
}

void TForm4::FormActivate() { ui::letPendingEventsRun(); }

bool TForm4::FormCloseQuery() {
    ui::letPendingEventsRun();
    return true;
}

void TForm4::FormClose() { ui::letPendingEventsRun(); }

bool TForm4::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate) FormActivate();
    return QDialog::event(e);
}

void TForm4::showEvent(QShowEvent* e) {
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
    QDialog::showEvent(e);
}

void TForm4::done(int result) {
    // Every way out of the splash (its timer, a close request) ends here.
    FormCloseQuery();
    FormClose();
    QDialog::done(result);
}
