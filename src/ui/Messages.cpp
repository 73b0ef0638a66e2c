#include "ui/Messages.h"

#include "common/Failure.h"

#include <QMessageBox>
#include <QPushButton>

#include <utility>

namespace quorvel::ui {

namespace {

MessageHook& hook() {
    static MessageHook installed;
    return installed;
}

}  // namespace

void setMessageHook(MessageHook h) { hook() = std::move(h); }

void showErrorBox(const std::string& failureText) {
    const QString text = QString::fromStdString(errorBoxText(failureText));
    if (hook()) {
        hook()(MessageKind::Error, text);
        return;
    }
    QMessageBox box(QMessageBox::Critical, kAppTitle, text, QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);  // failure texts hold paths
    box.exec();
}

void showPlainMessage(const QString& text) {
    if (hook()) {
        hook()(MessageKind::Plain, text);
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, kAppTitle, text, QMessageBox::NoButton);
    box.setTextFormat(Qt::PlainText);  // messages hold aliases
    box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box.exec();
}

}  // namespace quorvel::ui
