#pragma once
// An up-down spin box: two arrow buttons that step a position within a range,
// without wrapping, and write it as a decimal number into a partner edit, whose
// change of text is what the desk reacts to. With the focus, the Up and Down
// keys step it as the arrows do (held, they repeat).

#include <QWidget>

class QLineEdit;
class QToolButton;

class TUpDown : public QWidget {
    Q_OBJECT
public:
    TUpDown(int min, int max, int position, QWidget* parent);

    // The partner edit; setting it writes the position into it at once.
    void SetAssociate(QLineEdit* edit);
    int Min() const { return FMin; }
    int Max() const { return FMax; }
    int Position() const { return FPosition; }
    // Clamped to the range; writes the partner edit when the position moves.
    void SetPosition(int position);

    QToolButton* UpButton() const { return FUp; }
    QToolButton* DownButton() const { return FDown; }

signals:
    void PositionChanged(int position);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void WriteAssociate();

    int FMin, FMax, FPosition;
    QLineEdit* FAssociate = nullptr;
    QToolButton* FUp;
    QToolButton* FDown;
};
