/*
 * Builds the spin box from two auto-repeating arrow buttons that share one clamped position. Every
 * change goes through SetPosition, which writes the partner edit and then emits PositionChanged.
 * The buttons take no focus, so the Up and Down keys reach the widget itself.
 */
#include "controls/UpDown.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>

#include <algorithm>

// FMax is raised to min when max is below it, so an inverted range collapses to the single value
// min. The start position is clamped into that range: (0, -5, 7) gives range 0..0 and position 0.
TUpDown::TUpDown(int min, int max, int position, QWidget* parent)
    : QWidget(parent)
    , FMin(min)
    , FMax(std::max(min, max))
    , FPosition(std::clamp(position, min, std::max(min, max))) {
    FUp = new QToolButton(this);
    FUp->setArrowType(Qt::UpArrow);
    FDown = new QToolButton(this);
    FDown->setArrowType(Qt::DownArrow);
    for (QToolButton* b : {FUp, FDown}) {
        // Held down, the arrow repeats as a spin box does.
        b->setAutoRepeat(true);
        b->setAutoRepeatDelay(400);
        b->setAutoRepeatInterval(100);
        b->setFocusPolicy(Qt::NoFocus);
    }
    setFocusPolicy(Qt::StrongFocus);
    connect(FUp, &QToolButton::clicked, this, [this] { SetPosition(FPosition + 1); });
    connect(FDown, &QToolButton::clicked, this, [this] { SetPosition(FPosition - 1); });
}

void TUpDown::SetAssociate(QLineEdit* edit) {
    FAssociate = edit;
    WriteAssociate();
}

void TUpDown::SetPosition(int position) {
    position = std::clamp(position, FMin, FMax);
    // An unchanged position returns at once. At FMax, a held Up arrow writes nothing and emits
    // nothing on each repeat.
    if (position == FPosition) return;
    FPosition = position;
    WriteAssociate();
    emit PositionChanged(FPosition);
}

void TUpDown::WriteAssociate() {
    if (FAssociate != nullptr) FAssociate->setText(QString::number(FPosition));
}

void TUpDown::resizeEvent(QResizeEvent*) {
    // The upper half rounds down: at a height of 21 the up arrow gets 10 pixels and the down arrow
    // 11.
    const int upper = height() / 2;
    FUp->setGeometry(0, 0, width(), upper);
    FDown->setGeometry(0, upper, width(), height() - upper);
}

void TUpDown::changeEvent(QEvent* event) {
    // A disabled spin box shows its arrows greyed out, as its buttons follow.
    if (event->type() == QEvent::EnabledChange) {
        FUp->setEnabled(isEnabled());
        FDown->setEnabled(isEnabled());
    }
    QWidget::changeEvent(event);
}

void TUpDown::keyPressEvent(QKeyEvent* event) {
    const int step = event->key() == Qt::Key_Up ? 1 : event->key() == Qt::Key_Down ? -1 : 0;
    // Other keys, and arrows pressed with any modifier such as Shift+Up, go to the base class
    // instead of stepping.
    if (step == 0 || event->modifiers() != Qt::NoModifier) {
        QWidget::keyPressEvent(event);
        return;
    }
    SetPosition(FPosition + step);
    event->accept();
}
