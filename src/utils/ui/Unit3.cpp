#include "utils/ui/Unit3.h"

#include "ui/AppContext.h"
#include "ui/Look.h"
#include "ui/Pictures.h"
#include "ui/QtServices.h"
#include "ui/RaisedPanel.h"
#include "utils/AboutInfo.h"

#include <QAccessibleWidget>
#include <QFocusEvent>
#include <QCoreApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QShortcut>
#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QShowEvent>
#include <QToolButton>

#include <algorithm>

quorvel::ui::FormSlot<TForm3> Form3;

namespace {

const char* const kAddressProperty = "quorvelAddress";

// The About texts that the logic marks (utils/AboutInfo.h), in the user's language; an
// address has no translation and stays as it is.
QString aboutText(const std::string& source) { return QCoreApplication::translate("About", source.c_str()); }

// A link the keyboard reaches too: Tab gives it the focus (a frame shows it while the
// keyboard put it there), Space or Return opens it.
class LinkLabel : public QLabel {
public:
    using QLabel::QLabel;

    void open() const { quorvel::openAddress(property(kAddressProperty).toString().toStdString()); }

protected:
    void focusInEvent(QFocusEvent* event) override {
        framed_ = quorvel::ui::keyboardFocus(event->reason()).value_or(framed_);
        QLabel::focusInEvent(event);
    }
    void focusOutEvent(QFocusEvent* event) override {
        if (quorvel::ui::keyboardFocus(event->reason())) framed_ = false;
        QLabel::focusOutEvent(event);
    }
    void keyPressEvent(QKeyEvent* event) override {
        const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
        if (plain && (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return ||
                      event->key() == Qt::Key_Enter)) {
            open();
            return;
        }
        QLabel::keyPressEvent(event);
    }
    void paintEvent(QPaintEvent* event) override {
        QLabel::paintEvent(event);
        if (framed_ && hasFocus()) quorvel::ui::paintFocusFrame(this);
    }

private:
    bool framed_ = false;
};

// What a screen reader sees of a link: a link by its text, which it can press.
class LinkAccessible : public QAccessibleWidget {
public:
    explicit LinkAccessible(LinkLabel* link) : QAccessibleWidget(link, QAccessible::Link) {}

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Name && widget()->accessibleName().isEmpty())
            return static_cast<const QLabel*>(widget())->text();
        return QAccessibleWidget::text(kind);
    }
    QStringList actionNames() const override {
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override {
        if (action == pressAction())
            static_cast<const LinkLabel*>(widget())->open();
        else
            QAccessibleWidget::doAction(action);
    }
};

QAccessibleInterface* linkAccessible(const QString&, QObject* object) {
    if (auto* link = dynamic_cast<LinkLabel*>(object)) return new LinkAccessible(link);
    return nullptr;
}

LinkLabel* linkLabel(QWidget* parent, const std::string& text, const QPoint& at, const std::string& address) {
    auto* link = new LinkLabel(parent);
    link->setTextFormat(Qt::PlainText);
    link->setText(aboutText(text));
    quorvel::ui::setTextColour(link, Qt::white);
    link->move(at);
    link->setFont(quorvel::ui::fontPx(16, true, false, true));
    link->adjustSize();
    link->setCursor(Qt::PointingHandCursor);
    link->setFocusPolicy(Qt::TabFocus);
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

    // Before the links are made: a screen reader's view of an object is made once.
    static const bool linksAccessible = (QAccessible::installFactory(linkAccessible), true);
    (void)linksAccessible;
    URLLabel1 =
        linkLabel(Panel1, about::kContactMail, QPoint(59, 82), about::mailLinkAddress(about::kContactMail));
    URLLabel1->setObjectName(QStringLiteral("URLLabel1"));
    URLLabel1->setToolTip(aboutText(about::kMailTooltip));

    URLLabel2 = linkLabel(Panel1, about::kHomePageCaption, QPoint(51, 106), about::kHomePage);
    URLLabel2->setObjectName(QStringLiteral("URLLabel2"));

    // Qt's licence asks that its use be told: a small link in the strip under the
    // buttons, above the bevel, where it moves nothing of the window's design.
    AboutQtLabel = linkLabel(Panel1, QT_TRANSLATE_NOOP("About", "About Qt"), QPoint(0, 0), std::string());
    AboutQtLabel->setObjectName(QStringLiteral("AboutQtLabel"));
    AboutQtLabel->setFont(ui::fontPx(10, true, false, true));
    AboutQtLabel->adjustSize();
    AboutQtLabel->move((Panel1->width() - AboutQtLabel->width()) / 2,
                       std::max(173, Panel1->height() - Panel1->lineWidth() - AboutQtLabel->height()));

    for (QLabel* link : {URLLabel1, URLLabel2, AboutQtLabel}) link->installEventFilter(this);

    SpeedButton2 = ui::flatButton(Panel1, tr("Readme"), QRect(24, 140, 97, 33), pictures::readme(),
                                  ui::PictureSide::Left, 16, true);
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    SpeedButton1 = ui::flatButton(Panel1, tr("&Close"), QRect(160, 140, 97, 33), pictures::closeCheck(),
                                  ui::PictureSide::Left, 16, true);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    connect(SpeedButton2, &QToolButton::clicked, this, &TForm3::SpeedButton2Click);
    connect(SpeedButton1, &QToolButton::clicked, this, &TForm3::SpeedButton1Click);
    ui::setTabOrder({URLLabel1, URLLabel2, SpeedButton2, SpeedButton1, AboutQtLabel});
    // "Readme" and the links have no access key in their captions: key combinations instead.
    auto shortcut = [this](Qt::Key key, auto&& action) {
        connect(new QShortcut(QKeySequence(Qt::ALT | key), this), &QShortcut::activated, this, action);
    };
    shortcut(Qt::Key_R, [this] { SpeedButton2Click(); });
    shortcut(Qt::Key_E, [this] { static_cast<LinkLabel*>(URLLabel1)->open(); });
    shortcut(Qt::Key_H, [this] { static_cast<LinkLabel*>(URLLabel2)->open(); });
    // Left through "&Close" (or "&Exit" of the tray menu), not Escape.
    ui::swallowKeys(this, {Qt::Key_Escape});
}

void TForm3::FormShow() {
    // The window looks the same at every opening, in the middle of the screen.
    for (QLabel* link : {URLLabel1, URLLabel2, AboutQtLabel}) quorvel::ui::setTextColour(link, Qt::white);
    SpeedButton1->setFocus();  // "&Close": Space leaves, as the one way out does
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
    if (!link || (link != URLLabel1 && link != URLLabel2 && link != AboutQtLabel))
        return QDialog::eventFilter(watched, event);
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
        if (!link->rect().contains(mouse->position().toPoint())) return true;
        if (link == AboutQtLabel)
            QMessageBox::aboutQt(this);
        else
            quorvel::openAddress(link->property(kAddressProperty).toString().toStdString());
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
