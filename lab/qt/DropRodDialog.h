#pragma once
// The Lab menu's drop of a safety rod: a small dialog choosing the rod. It
// opens without blocking the desk (which runs on while it is open); OK hands
// the chosen rod to OnDrop.

#include <QDialog>

#include <functional>

class QComboBox;
class QLabel;
class QPushButton;

class TDropRodDialog : public QDialog {
public:
    explicit TDropRodDialog(QWidget* parent = nullptr);

    // 0 for the first safety rod, 1 for the second.
    std::function<void(int rod)> OnDrop;

    void SetTexts();
    QComboBox* RodBox() const { return FRod; }
    QPushButton* OkButton() const { return FOk; }
    QPushButton* CancelButton() const { return FCancel; }

private:
    QLabel* FCaption;
    QComboBox* FRod;
    QPushButton* FOk;
    QPushButton* FCancel;
};
