#pragma once
// The alias dialog: the caller sets the field, the prompt and the button caption,
// shows it modally and reads the field. Only its button ends it.

#include "ui/FormSlot.h"

#include <QDialog>

#include <string>

class QLabel;
class QLineEdit;
class QToolButton;

namespace quorvel {
struct AliasRequest;
}

class TForm6 : public QDialog {
    Q_OBJECT
public:
    explicit TForm6(QWidget* parent = nullptr);

    void prepare(const quorvel::AliasRequest& request);
    // Prepares, shows modally and returns the field's text.
    std::string askAlias(const quorvel::AliasRequest& request);

public slots:
    void SpeedButton1Click();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QLabel* Label1 = nullptr;    // the prompt
    QLineEdit* Edit1 = nullptr;  // the alias
    QToolButton* Button1 = nullptr;
};

// Made at its first use (see ui/FormSlot.h).
extern quorvel::ui::FormSlot<TForm6> Form6;
