#include "manage/ui/Unit6.h"

#include "ui/Look.h"
#include "ui/Messages.h"
#include "ui/StoredText.h"
#include "manage/AliasRules.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include <limits>

quorvel::ui::FormSlot<TForm6> Form6;

using namespace quorvel;

TForm6::TForm6(QWidget* parent) : QDialog(parent) {
    setObjectName("Form6");
    setWindowTitle(tr("Directory alias"));
    ui::applyWindowLook(this, 353, 61);
    move(235, 207);

    Label1 = ui::label(this, tr("Type an alias for this directory : "), QPoint(8, 8), 11);
    Label1->setObjectName("Label1");

    Edit1 = new QLineEdit(this);
    Edit1->setObjectName("Edit1");
    Edit1->setGeometry(8, 28, 257, 21);
    Edit1->setMaxLength(std::numeric_limits<int>::max());  // an alias has no length limit
    ui::paintWhiteField(Edit1);
    Edit1->setAccessibleName(tr("Alias"));

    Button1 = ui::flatButton(this, tr("&Add"), QRect(272, 27, 73, 25));
    Button1->setObjectName("Button1");
    connect(Button1, &QToolButton::clicked, this, &TForm6::SpeedButton1Click);
    // Only the button ends the dialog: neither Escape nor Enter does.
    ui::swallowKeys(this, {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter});
}

void TForm6::prepare(const AliasRequest& request) {
    Edit1->setText(ui::shownText(request.editText));
    Label1->setText(ui::shownText(request.prompt));
    Label1->adjustSize();  // a long prompt runs past the right edge, cut there
    // A screen reader reads the prompt whole.
    Edit1->setAccessibleDescription(Label1->text());
    Button1->setText(QString::fromStdString(request.buttonCaption));
}

std::string TForm6::askAlias(const AliasRequest& request) {
    prepare(request);
    exec();
    return ui::storedText(Edit1->text(), request.editText);
}

void TForm6::SpeedButton1Click() {
    if (auto refusal = aliasRefusal(Edit1->text().toStdString())) {
        ui::showPlainMessage(QString::fromStdString(*refusal));
        Edit1->setFocus();
        return;
    }
    done(5);
}

void TForm6::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    Edit1->setFocus();
}

// Only the button ends the dialog, so the alias is never left empty.
void TForm6::closeEvent(QCloseEvent* event) {
    if (isVisible()) event->ignore();
}
