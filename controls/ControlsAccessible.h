#pragma once
// What a screen reader learns of the desk's own controls: a rod's spin button
// is a spin box whose value is the rod's position (0 to 600), a lamp an
// indicator that says in words whether it is lit, a meter a read-out whose
// value is what its display shows. Names and descriptions are the widgets'
// accessible name and description (or tooltip), which the desk sets from the
// language file. Qt's standard widgets keep their own interfaces.

#include <QString>

class QWidget;

// Installs the interfaces once for the application (later calls do nothing).
void InstallControlsAccessible();

// A lamp's words for its two states, which its accessible value reads.
void SetLampWords(QWidget* lamp, const QString& lit, const QString& dark);
