#include "utils/ui/Unit3.h"

#include "ui/AppContext.h"
#include "ui/Look.h"
#include "ui/Pictures.h"
#include "ui/QtServices.h"
#include "ui/RaisedPanel.h"
#include "utils/AboutInfo.h"

#include <QCoreApplication>
#include <QFrame>
#include <QFontMetrics>
#include <QLabel>
#include <QMouseEvent>
#include <QShowEvent>
#include <QToolButton>

quorvel::ui::FormSlot<TForm3> Form3;

namespace {

const char* const kAddressProperty = "quorvelAddress";

// The About texts that the logic marks (utils/AboutInfo.h), in the user's language; an
// address has no translation and stays as it is.
QString aboutText(const std::string& source) { return QCoreApplication::translate("About", source.c_str()); }

QLabel* linkLabel(QWidget* parent, const std::string& text, const QPoint& at, const std::string& address) {
    QLabel* link = quorvel::ui::label(parent, aboutText(text), at, 16);
    link->setFont(quorvel::ui::fontPx(16, true, false, true));
    link->adjustSize();
    link->setCursor(Qt::PointingHandCursor);
    link->setProperty(kAddressProperty, QString::fromStdString(address));
    return link;
}

// A text wider than the room right of its place (fonts differ between desktops) moves
// left, and shrinks when even the panel's inner width is too small, so it never runs
// under the bevel.
void fitInsideBevel(QLabel* label, const QFrame* panel) {
    const int inner = panel->width() - 2 * panel->lineWidth();
    QFont font = label->font();
    // The label's own margins come on top of its text.
    const int room =
        inner - 8 - (label->sizeHint().width() - QFontMetrics(font).horizontalAdvance(label->text()));
    const int fitting = quorvel::ui::fittingPixelSize(font, label->text(), room, 11);
    if (fitting != font.pixelSize()) {
        font.setPixelSize(fitting);
        label->setFont(font);
    }
    label->adjustSize();
    const int right = panel->width() - panel->lineWidth() - 4;
    if (label->x() + label->width() > right) label->move((panel->width() - label->width()) / 2, label->y());
}

}  // namespace

TForm3::TForm3(QWidget* parent) : QDialog(parent) {
    using namespace quorvel;
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(tr("About ..."));
    ui::applyWindowLook(this, 281, 194, ui::WindowBorder::None);
    setFont(ui::fontPx(11));

    Panel1 = new ui::RaisedPanel(this, QRect(0, -1, 282, 194), 8);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    QPalette ground = Panel1->palette();
    ground.setColor(QPalette::Window, ui::teal());
    Panel1->setPalette(ground);
    Panel1->setAutoFillBackground(true);

    Label1 = ui::label(Panel1, QString::fromStdString(about::kTitle), QPoint(13, 12), 19);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(13, 12, 256, 25);  // fixed size, white on teal

    Label2 = ui::label(Panel1, aboutText(about::kCreditLead) + QString::fromStdString(about::kAuthor),
                       QPoint(50, 49), 19);
    Label2->setObjectName(QStringLiteral("Label2"));
    ui::setTextColour(Label2, Qt::yellow);
    fitInsideBevel(Label2, Panel1);

    URLLabel1 =
        linkLabel(Panel1, about::kContactMail, QPoint(59, 82), about::mailLinkAddress(about::kContactMail));
    URLLabel1->setObjectName(QStringLiteral("URLLabel1"));
    URLLabel1->setToolTip(aboutText(about::kMailTooltip));

    URLLabel2 = linkLabel(Panel1, about::kHomePageCaption, QPoint(51, 106), about::kHomePage);
    URLLabel2->setObjectName(QStringLiteral("URLLabel2"));

    for (QLabel* link : {URLLabel1, URLLabel2}) link->installEventFilter(this);

    SpeedButton2 = ui::flatButton(Panel1, tr("Readme"), QRect(24, 140, 97, 33), pictures::readme(),
                                  ui::PictureSide::Left, 16, true);
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    SpeedButton1 = ui::flatButton(Panel1, tr("&Close"), QRect(160, 140, 97, 33), pictures::closeCheck(),
                                  ui::PictureSide::Left, 16, true);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    connect(SpeedButton2, &QToolButton::clicked, this, &TForm3::SpeedButton2Click);
    connect(SpeedButton1, &QToolButton::clicked, this, &TForm3::SpeedButton1Click);
    // Left through "&Close" (or "&Exit" of the tray menu), not Escape.
    ui::swallowKeys(this, {Qt::Key_Escape});
}

void TForm3::FormShow() {
    // The window looks the same at every opening, in the middle of the screen.
    for (QLabel* link : {URLLabel1, URLLabel2}) quorvel::ui::setTextColour(link, Qt::white);
    quorvel::ui::centreOnScreen(this);
}

void TForm3::FormActivate() { quorvel::ui::letPendingEventsRun(); }

void TForm3::SpeedButton1Click() {
    reject();
    quorvel::ui::letPendingEventsRun();
}

void TForm3::SpeedButton2Click() { quorvel::platform().openReadme(); }

void TForm3::showEvent(QShowEvent* event) {
    if (!event->spontaneous()) FormShow();  // an opening, not the window system's redraw
    QDialog::showEvent(event);
}

void TForm3::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) FormActivate();
}

bool TForm3::eventFilter(QObject* watched, QEvent* event) {
    auto* link = qobject_cast<QLabel*>(watched);
    if (!link || (link != URLLabel1 && link != URLLabel2)) return QDialog::eventFilter(watched, event);
    if (event->type() == QEvent::MouseButtonPress) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) quorvel::ui::setTextColour(link, Qt::red);
        return true;
    }
    if (event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton) return true;
        quorvel::ui::setTextColour(link, Qt::white);
        // A click is a press and a release over the link.
        if (link->rect().contains(mouse->position().toPoint()))
            quorvel::openAddress(link->property(kAddressProperty).toString().toStdString());
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
