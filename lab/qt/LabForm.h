#pragma once
// The Lab window: the readings the student takes at a press (the rods'
// positions, the power averaged over the last seconds, the period and
// reactivity of the fit marked in the trends, a note) in a table, and 1/M of
// the approach to critical against the rod's position with the critical
// position extrapolated after each reading.

#include <QWidget>

#include <functional>
#include <string>

class QCustomPlot;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;
class TLabBench;

class TLabForm : public QWidget {
    Q_OBJECT
public:
    // bench must outlive the window; give the desk as parent.
    explicit TLabForm(TLabBench& bench, QWidget* parent = nullptr);

    // The desk takes the reading (it knows the rods and the time): the note
    // and the seconds to average over.
    std::function<void(const std::string& note, int seconds)> OnTakeReading;

    void SetTexts();
    // Fills the table, the plot and the marked fit's line from the bench.
    void ShowReadings();

    QPushButton* TakeButton() const { return FTake; }
    QLineEdit* NoteEdit() const { return FNote; }
    QSpinBox* SecondsBox() const { return FSeconds; }
    QTableWidget* Table() const { return FTable; }
    QCustomPlot* Plot() const { return FPlot; }
    QLabel* FitLabel() const { return FFit; }
    QLabel* CriticalLabel() const { return FCritical; }

private:
    void TakeClicked();
    void ShowPlot();

    TLabBench& FBench;
    QLabel* FSecondsCaption;
    QSpinBox* FSeconds;
    QLabel* FNoteCaption;
    QLineEdit* FNote;
    QPushButton* FTake;
    QLabel* FFit;
    QTableWidget* FTable;
    QCustomPlot* FPlot;
    QLabel* FCritical;
};
