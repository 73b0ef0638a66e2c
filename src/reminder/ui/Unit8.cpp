#include "reminder/ui/Unit8.h"

#include "ui/Look.h"
#include "ui/Messages.h"
#include "ui/Pictures.h"
#include "ui/QtServices.h"
#include "ui/StoredText.h"
#include "reminder/EventRules.h"
#include "reminder/ui/QtClock.h"
#include "reminder/ui/TimeMaskEdit.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QToolButton>

#include <algorithm>

quorvel::ui::FormSlot<TForm8> Form8;

using namespace quorvel;

TForm8::TForm8(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Form8"));
    setWindowTitle(tr("Add an event"));
    ui::applyWindowLook(this, 425, 87);
    setFont(ui::fontPx(11));
    move(220, 221);

    Label1 = ui::label(this, tr("Event to add : "), QPoint(10, 8));
    Label1->setObjectName(QStringLiteral("Label1"));

    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setGeometry(8, 25, 305, 21);
    Edit1->setMaxLength(kNoteLength);
    connect(Edit1, &QLineEdit::returnPressed, this, &TForm8::SpeedButton1Click);

    CheckBox1 = new QCheckBox(this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setGeometry(8, 56, 15, 15);
    connect(CheckBox1, &QCheckBox::toggled, this, &TForm8::CheckBox1Click);

    Label2 = ui::label(this, tr("Remind me at : "), QPoint(26, 57));
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setFixedSize(79, 13);
    // The caption must end before the time field; wide desktop fonts are set smaller.
    if (const int px = ui::fittingPixelSize(Label2->font(), Label2->text(), 100 - 26 - 2, 8); px != 11)
        Label2->setFont(ui::fontPx(px));
    Label2->installEventFilter(this);

    MaskEdit1 = new TimeMaskEdit(this, localeTimeSeparator());
    MaskEdit1->setObjectName(QStringLiteral("MaskEdit1"));
    MaskEdit1->setGeometry(100, 54, 37, 21);
    MaskEdit1->setTimeText(QString());
    MaskEdit1->setEnabled(false);

    setTabOrder(Edit1, CheckBox1);
    setTabOrder(CheckBox1, MaskEdit1);

    SpeedButton1 = ui::flatButton(this, tr("  &Add    "), QRect(327, 10, 87, 30), pictures::ok());
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton2 = ui::flatButton(this, tr("  &Cancel"), QRect(327, 45, 87, 30), pictures::cancel());
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    connect(SpeedButton1, &QToolButton::clicked, this, &TForm8::SpeedButton1Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &TForm8::SpeedButton2Click);
    // Escape is no Cancel here; a close request from the window system is.
    ui::swallowKeys(this, {Qt::Key_Escape});
}

std::optional<ReminderRow> TForm8::askEvent(const EventRequest& request) {
    setWindowTitle(QString::fromStdString(request.title));
    SpeedButton1->setText(QString::fromStdString(request.buttonCaption));
    Label1->setText(QString::fromStdString(request.prompt));
    Label1->adjustSize();
    // A longer note stored by hand is shown whole, and kept whole unless edited.
    const QString note = ui::shownText(request.event);
    Edit1->setMaxLength(std::max<int>(kNoteLength, static_cast<int>(note.size())));
    Edit1->setText(note);
    // Ticking fills in the current minute; the request's time then takes its place.
    CheckBox1->setChecked(request.timed);
    MaskEdit1->setTimeText(request.timed ? ui::shownText(request.time) : QString());
    if (exec() != QDialog::Accepted) return std::nullopt;
    return ReminderRow{ui::storedText(MaskEdit1->timeText(), request.time),
                       ui::storedText(Edit1->text(), request.event)};
}

void TForm8::SpeedButton1Click() {
    if (auto refusal = noteRefusal(Edit1->text().toStdString())) {
        ui::showPlainMessage(QString::fromStdString(*refusal));
        Edit1->setFocus();
        return;
    }
    accept();
}

void TForm8::SpeedButton2Click() { reject(); }

void TForm8::CheckBox1Click(bool ticked) {
    MaskEdit1->setEnabled(ticked);
    MaskEdit1->setTimeText(ticked ? QString::fromStdString(currentMinuteStamp()) : QString());
}

void TForm8::Label2Click() { CheckBox1->toggle(); }

bool TForm8::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Label2 && event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        Label2Click();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
