#include "reminder/ui/Unit8.h"

#include "ui/Look.h"
#include "ui/Messages.h"
#include "ui/Pictures.h"
#include "ui/QtServices.h"
#include "ui/StoredText.h"
#include "reminder/EventRules.h"
#include "reminder/EventSchedule.h"
#include "reminder/ui/QtClock.h"
#include "reminder/ui/TimeMaskEdit.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLocale>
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
    // The designed 87 pixels, and below them the date and weekday rows.
    ui::applyWindowLook(this, 425, 142);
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

    // Controls without a caption of their own are known by what they hold.
    Edit1->setAccessibleName(tr("Note"));
    CheckBox1->setAccessibleName(tr("Reminder time"));
    MaskEdit1->setAccessibleName(tr("Time"));

    // Once on a date, or on some weekdays, or (neither) every day.
    CheckBox2 = new QCheckBox(tr("&Once on"), this);
    CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
    CheckBox2->setGeometry(8, 91, 80, 19);
    ui::setTextColour(CheckBox2, Qt::white);
    DateEdit1 = new QDateEdit(this);
    DateEdit1->setObjectName(QStringLiteral("DateEdit1"));
    DateEdit1->setGeometry(92, 90, 110, 21);
    // The locale's short form, with the year in four digits: a two-digit one typed in
    // would be read as of the 1900s.
    QString dateFormat = QLocale::system().dateFormat(QLocale::ShortFormat);
    if (!dateFormat.contains(QLatin1String("yyyy")))
        dateFormat.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    DateEdit1->setDisplayFormat(dateFormat);
    DateEdit1->setCalendarPopup(true);
    DateEdit1->setEnabled(false);
    connect(CheckBox2, &QCheckBox::toggled, this, &TForm8::CheckBox2Click);
    DateEdit1->setAccessibleName(tr("Date"));
    for (int d = 0; d < 7; ++d) {
        auto* box = new QCheckBox(QString::fromStdString(weekdayName(d + 1)), this);
        box->setObjectName(QStringLiteral("DayBox%1").arg(d + 1));
        box->setGeometry(8 + d * 58, 117, 56, 19);
        ui::setTextColour(box, Qt::white);
        connect(box, &QCheckBox::toggled, this, &TForm8::DayBoxClick);
        DayBoxes[d] = box;
    }

    SpeedButton1 = ui::flatButton(this, tr("  &Add    "), QRect(327, 10, 87, 30), pictures::ok());
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton2 = ui::flatButton(this, tr("  &Cancel"), QRect(327, 45, 87, 30), pictures::cancel());
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    ui::setTabOrder({Edit1, CheckBox1, MaskEdit1, CheckBox2, DateEdit1, DayBoxes[0], DayBoxes[1], DayBoxes[2],
                     DayBoxes[3], DayBoxes[4], DayBoxes[5], DayBoxes[6], SpeedButton1, SpeedButton2});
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
    Edit1->setFocus();  // each use starts in the note, whatever had the focus last time
    const EventSchedule opened = scheduleOf(ReminderRow{"", "", request.date, request.days});
    showSchedule(opened);
    if (exec() != QDialog::Accepted) return std::nullopt;
    ReminderRow row{ui::storedText(MaskEdit1->timeText(), request.time),
                    ui::storedText(Edit1->text(), request.event)};
    // A rule left as it was shown keeps its stored texts, also those that do not read.
    if (const EventSchedule chosen = shownSchedule(); chosen == opened) {
        row.date = request.date;
        row.days = request.days;
    } else if (chosen.date) {
        row.date = dateText(*chosen.date);
    } else if (chosen.days != 0) {
        row.days = daysText(chosen.days);
    }
    return row;
}

void TForm8::showSchedule(const EventSchedule& schedule) {
    settingSchedule_ = true;
    const QDate today = QDate::currentDate();
    DateEdit1->setDate(schedule.date ? QDate(schedule.date->year, schedule.date->month, schedule.date->day)
                                     : today);
    CheckBox2->setChecked(schedule.date.has_value());
    DateEdit1->setEnabled(schedule.date.has_value());
    for (int d = 0; d < 7; ++d) DayBoxes[d]->setChecked((schedule.days >> d & 1) != 0);
    settingSchedule_ = false;
}

EventSchedule TForm8::shownSchedule() const {
    EventSchedule schedule;
    if (CheckBox2->isChecked()) {
        const QDate d = DateEdit1->date();
        schedule.date = CivilDate{d.year(), d.month(), d.day()};
        return schedule;
    }
    for (int d = 0; d < 7; ++d)
        if (DayBoxes[d]->isChecked()) schedule.days |= static_cast<WeekdaySet>(1 << d);
    return schedule;
}

void TForm8::CheckBox2Click(bool ticked) {
    DateEdit1->setEnabled(ticked);
    if (!ticked || settingSchedule_) return;
    // The date and the weekdays exclude each other.
    for (QCheckBox* box : DayBoxes) box->setChecked(false);
}

void TForm8::DayBoxClick(bool ticked) {
    if (ticked && !settingSchedule_) CheckBox2->setChecked(false);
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
