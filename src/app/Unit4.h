#pragma once
// The splash window: a progress bar for a moment at start-up, closed by its own timer.

#include <QDialog>

class QFrame;
namespace quorvel::splash {
class PictureLabel;
}
class QProgressBar;
class QTimer;

class TForm4 : public QDialog {
    Q_OBJECT
public:
    TForm4();

    // The splash has run to its end (or was ended); it is not shown again.
    bool splashDone() const;

public slots:
    void Timer1Timer();
    void FormActivate();
    bool FormCloseQuery();
    void FormClose();

protected:
    bool event(QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void done(int result) override;

private:
    QFrame* Panel1 = nullptr;
    quorvel::splash::PictureLabel* Label1 = nullptr;
    quorvel::splash::PictureLabel* Label2 = nullptr;
    QFrame* Panel2 = nullptr;
    QProgressBar* pg1 = nullptr;  // 1 ... 6, step 1
    QTimer* Timer1 = nullptr;     // 150 ms from creation; interval 0 once the splash is done
};

extern TForm4* Form4;
