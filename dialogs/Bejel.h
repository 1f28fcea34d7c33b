#pragma once
// The identifier dialog, shown once at start-up in front of the empty desk:
// the operator types the identifier that titles the desk and names the
// results file.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class TBejelentkez : public QDialog {
    Q_OBJECT
public:
    // A fixed teal dialog with a client area of 233 x 93, centred on the
    // desktop each time it is shown.
    explicit TBejelentkez(QWidget* parent = nullptr);

    // On opening: the captions TextLoginCaption (window), TextLoginPrompt
    // (Label1), TextOK and TextCancel; the focus to Password.
    void FormActivate();

    QLabel* Label1;
    QLineEdit* Password;    // the identifier as typed, shown in clear
    QPushButton* OKBtn;     // default: Enter
    QPushButton* CancelBtn; // Escape

public slots:
    // Every way of closing ends here and is never refused. With OK, Identifier
    // becomes "Pelx2093_" followed by Password's text exactly as typed (no
    // trimming, no check, possibly empty); any other result leaves it alone.
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
};
