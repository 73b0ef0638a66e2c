#include "reminder/ui/Unit9.h"

#include "common/Text.h"
#include "platform/dbus/DesktopBus.h"
#include "ui/Look.h"
#include "ui/Pictures.h"

#include <QLabel>
#include <QPainter>
#include <QPixmap>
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

    Label2 = ui::label(this, QString(), QPoint(16, 40), 19);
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
    // Every end of a showing (OK or a close request) hides the taskbar button again.
    connect(this, &QDialog::finished, this, &TForm9::FormDeactivate);
    // Only OK, Alt+O or a close request end a reminder.
    ui::swallowKeys(this, {Qt::Key_Escape});
}

void TForm9::showReminder(const QString& message) {
    const QString shown = shownMessage(message);
    Label2->setText(shown);
    // Where staying on top means nothing to the window system (Wayland), the desktop's
    // notification tells the same, and the pop-up asks for the focus once it is shown.
    notifyDesktop(windowTitle(), shown);
    QTimer::singleShot(0, this, [this] {
        raise();
        activateWindow();
    });
    exec();
}

void TForm9::SpeedButton1Click() { accept(); }

void TForm9::FormDeactivate() { ui::letPendingEventsRun(); }
