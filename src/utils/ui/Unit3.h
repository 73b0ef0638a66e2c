#pragma once
// The About window: borderless, opened modally from the tray menu and the manage dialog.

#include "ui/FormSlot.h"

#include <QDialog>

class QLabel;
class QFrame;
class QToolButton;

class TForm3 : public QDialog {
    Q_OBJECT
public:
    explicit TForm3(QWidget* parent = nullptr);

public slots:
    void FormShow();
    void FormActivate();
    void SpeedButton1Click();
    void SpeedButton2Click();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QFrame* Panel1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* URLLabel1 = nullptr;          // the mail link
    QLabel* URLLabel2 = nullptr;          // the home-page link
    QToolButton* SpeedButton2 = nullptr;  // "Readme"
    QToolButton* SpeedButton1 = nullptr;  // "&Close"
    QLabel* AboutQtLabel = nullptr;       // "About Qt", small, below the buttons
};

// Made at its first use (see ui/FormSlot.h).
extern quorvel::ui::FormSlot<TForm3> Form3;
