#pragma once
// The instructor's window: springs and clears malfunctions on the running
// desk and shows the instructor's lines, which the student's message list
// never holds. A window of its own beside the desk, opened by Ctrl+Shift+I.

#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TCriteriaView;
class TForm1;
struct TFaultChoice;

class TInstructorForm : public QWidget {
    Q_OBJECT
public:
    explicit TInstructorForm(TForm1& desk);

    void SetTexts();
    // The faults that hold now, one a line.
    void ShowFaults();
    void AddLine(const QString& line);

    // The choices: which fault, which rod, the rate or step (a number).
    QComboBox* FaultBox;
    QComboBox* RodBox;
    QLineEdit* ValueEdit;
    QPushButton* SpringButton;
    QPushButton* ClearButton;
    QLabel* Faults;
    QPlainTextEdit* Lines;
    // The lesson's criteria, the hidden ones too.
    TCriteriaView* Criteria;
    // Springs (or clears) the chosen fault; false when the value does not
    // read or the desk had nothing to do.
    bool Spring(bool clear);

private:
    // The fault chosen in the box: a row of FaultChoices().
    const TFaultChoice& Choice() const;
    TForm1& FDesk;
    QLabel* FFaultLabel;
    QLabel* FRodLabel;
    QLabel* FValueLabel;
    QLabel* FLinesLabel;
};
