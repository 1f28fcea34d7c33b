#pragma once
// Small building blocks of the desk instruments: a plain panel, a filled
// shape and a two-way spin button. Their fonts come from platform/qt/DeskFonts.h.

#include <QColor>
#include <QWidget>

class QToolButton;

// The desk's colours, as the instruments name them.
namespace DeskColour {
inline const QColor Black{0, 0, 0};
inline const QColor White{255, 255, 255};
inline const QColor Red{255, 0, 0};
inline const QColor Silver{192, 192, 192};
inline const QColor Grey{128, 128, 128};
} // namespace DeskColour

// A flat coloured panel with a one-pixel raised bevel.
class TPanel : public QWidget {
    Q_OBJECT
public:
    TPanel(const QColor& colour, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor FColour;
};

// A rectangle or a circle with a one-pixel black outline and a brush colour.
class TShape : public QWidget {
    Q_OBJECT
public:
    enum class Kind { Rectangle, Circle };
    TShape(Kind kind, const QColor& brush, QWidget* parent);
    void SetBrush(const QColor& brush);
    QColor Brush() const { return FBrush; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Kind FKind;
    QColor FBrush;
};

// Up and down arrow buttons stacked in one control.
class TSpinButton : public QWidget {
    Q_OBJECT
public:
    explicit TSpinButton(QWidget* parent);
    QToolButton* UpButton() const { return FUp; }
    QToolButton* DownButton() const { return FDown; }

signals:
    void UpClick();
    void DownClick();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QToolButton* FUp;
    QToolButton* FDown;
};
