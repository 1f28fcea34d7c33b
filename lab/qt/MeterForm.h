#pragma once
// The reactivity meter's read-out: a small window of its own beside the desk
// with the meter's reading in $, its source term, and the estimate of the
// source from a still stretch.

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class TLabBench;

class TMeterForm : public QWidget {
    Q_OBJECT
public:
    // bench must outlive the window; give the desk as parent.
    explicit TMeterForm(TLabBench& bench, QWidget* parent = nullptr);

    void SetTexts();
    // The desk's tick: the latest reading, when the window is shown.
    void ShowReading();

    QLabel* ReadingLabel() const { return FReading; }
    QLineEdit* SourceEdit() const { return FSource; }
    QPushButton* EstimateButton() const { return FEstimate; }
    QPushButton* UseEstimateButton() const { return FUseEstimate; }
    QLabel* StatusLabel() const { return FStatus; }

private:
    void SourceEdited();
    void EstimateClicked();
    void UseEstimateClicked();
    void ShowSource();

    TLabBench& FBench;
    QLabel* FReading;
    QLabel* FSourceCaption;
    QLineEdit* FSource;
    QPushButton* FEstimate;
    QPushButton* FUseEstimate;
    QLabel* FStatus;
    QString FShown;
    bool FEstimating = false;
};
