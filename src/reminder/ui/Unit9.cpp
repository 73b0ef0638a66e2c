#include "reminder/ui/Unit9.h"

#include "common/Text.h"
#include "reminder/DueCheck.h"
#include "platform/dbus/DesktopBus.h"
#include "ui/Look.h"
#include "ui/Pictures.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QPainter>
#include <QPaintEvent>
#include <QPixmap>
#include <QTextOption>
#include <QTimer>
#include <QToolButton>

quorvel::ui::FormSlot<TForm9> Form9;

using namespace quorvel;

namespace {

// The small check mark doubled, in the middle of a 32 x 32 picture.
QIcon okPicture32() {
    QPixmap big(32, 32);
    big.fill(Qt::transparent);
    QPainter painter(&big);
    painter.drawPixmap(4, 4, pictures::doubled(pictures::ok()));
    painter.end();
    return QIcon(big);
}

// Far more than the message area holds: a longer note is cut here, not laid out whole.
constexpr qsizetype kShownCharacters = 4096;

// The message as its own characters: nothing in it hides or turns the rest of it.
QString shownMessage(const QString& message) {
    QString shown = QString::fromStdString(withVisibleControls(message.toStdString()));
    if (shown.size() <= kShownCharacters) return shown;
    qsizetype cut = kShownCharacters;
    if (shown[cut - 1].isHighSurrogate()) --cut;
    return shown.left(cut) + QChar(0x2026);
}

// A label that wraps at word boundaries and, for a word longer than a line, anywhere;
// what is beyond its area is cut off.
class WrappingLabel : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setClipRect(contentsRect());
        painter.setPen(palette().color(foregroundRole()));
        QTextOption option(alignment());
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        painter.drawText(QRectF(contentsRect()), text(), option);
    }
};

}  // namespace

TForm9::TForm9(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Form9"));
    setWindowTitle(tr("Quorvel 1.0 Reminder"));
    ui::applyWindowLook(this, 322, 257);
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);
    setFont(ui::fontPx(11));
    move(308, 165);

    Label1 = ui::label(this, tr("Quorvel 1.0 Reminder"), QPoint(8, 8), 13);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFont(ui::fontPx(13, true, false, true));
    Label1->setGeometry(8, 8, 305, 16);
    Label1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    Label2 = new WrappingLabel(this);
    Label2->setTextFormat(Qt::PlainText);
    Label2->setFont(ui::fontPx(19));
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(16, 40, 289, 153);
    Label2->setWordWrap(true);
    Label2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ui::setTextColour(Label2, Qt::yellow);

    SpeedButton1 = ui::flatButton(this, tr("  &OK"), QRect(112, 207, 105, 44), okPicture32(),
                                  ui::PictureSide::Left, 16, true);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setIconSize(QSize(32, 32));
    connect(SpeedButton1, &QToolButton::clicked, this, &TForm9::SpeedButton1Click);

    // Beside OK, in the space to its right: the snooze and its span.
    SpeedButton2 = ui::flatButton(this, tr("&Snooze"), QRect(225, 207, 89, 22), QIcon());
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    connect(SpeedButton2, &QToolButton::clicked, this, &TForm9::SpeedButton2Click);
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setGeometry(225, 231, 89, 20);
    for (int minutes : kSnoozeMinutes) ComboBox1->addItem(tr("%1 minutes").arg(minutes), minutes);
    ComboBox1->setCurrentIndex(ComboBox1->findData(kDefaultSnooze));
    ComboBox1->setAccessibleName(tr("Snooze for"));
    ComboBox1->view()->setAccessibleName(tr("Snooze for"));  // its list of spans
    ui::setTabOrder({SpeedButton1, SpeedButton2, ComboBox1});
    // Every end of a showing (OK or a close request) hides the taskbar button again.
    connect(this, &QDialog::finished, this, &TForm9::FormDeactivate);
    // Only OK, Alt+O or a close request end a reminder.
    ui::swallowKeys(this, {Qt::Key_Escape});
    // The pop-up comes while the user types elsewhere: it takes the focus itself, so
    // that a Space meant for another window does not press OK; Tab reaches OK.
    setFocusPolicy(Qt::ClickFocus);
}

void TForm9::showReminder(const QString& message) {
    const QString shown = shownMessage(message);
    Label2->setText(shown);
    // Where staying on top means nothing to the window system (Wayland), the desktop's
    // notification tells the same, and the pop-up asks for the focus once it is shown.
    notice_ = notifyDesktop(windowTitle(), shown);
    setFocus();
    // Each reminder offers the usual span again.
    ComboBox1->setCurrentIndex(ComboBox1->findData(kDefaultSnooze));
    QTimer::singleShot(0, this, [this] {
        raise();
        activateWindow();
    });
    exec();
}

void TForm9::SpeedButton1Click() { accept(); }

void TForm9::SpeedButton2Click() {
    emit snoozeChosen(ComboBox1->currentData().toInt());
    accept();
}

void TForm9::FormDeactivate() {
    // The reminder is over: its notification goes with the pop-up.
    withdrawDesktopNotice(notice_);
    notice_ = 0;
    ui::letPendingEventsRun();
}
