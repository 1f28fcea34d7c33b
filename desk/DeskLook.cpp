/*
 * Changes one aspect of a widget: copies its font or palette, alters a single part and sets the
 * copy back.
 */
#include "desk/DeskLook.h"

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
