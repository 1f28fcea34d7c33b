/*
 * Small setters of a widget's look. Each copies the widget's font or palette, changes one entry
 * and sets the copy back, so all other entries stay.
 */
#include "platform/qt/DeskLook.h"

#include <algorithm>

void SetFace(QWidget* widget, TDeskFace face) {
    QFont font = widget->font();
    font.setFamilies(DeskFaceFamilies(face));
    widget->setFont(font);
}

void SetColour(QWidget* widget, QPalette::ColorRole role, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(role, colour);
    widget->setPalette(palette);
}

void SetLiveColour(QWidget* widget, QPalette::ColorRole role, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Active, role, colour);
    palette.setColor(QPalette::Inactive, role, colour);
    widget->setPalette(palette);
}

void SetCaption(QLabel* label, const QString& caption) {
    label->setText(caption);
    // The width is at least 1 even for an empty caption; the height stays as it was.
    label->resize(std::max(label->sizeHint().width(), 1), label->height());
}
