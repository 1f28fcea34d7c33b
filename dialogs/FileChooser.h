#pragma once
// The desk's file dialogs: Qt's own dialog rather than the desktop's, so that
// the desk's keys (F12) reach it like any other box of the desk, with the
// folders the operator needs one click away in its side bar.

#include <QString>
#include <QStringList>

class QWidget;

struct TFileChoice {
    QString Caption;
    QString Folder;        // where the dialog starts
    QString Filter;        // "States (*.state)"
    QString DefaultSuffix; // added to a saved name without one; empty: none
    QStringList Places;    // folders shown in the side bar after Folder (absent ones left out)
    bool Save = false;
    bool ConfirmReplace = true; // the dialog asks before a saved name replaces a file
};

// The file chosen, or an empty text when the operator gives up.
QString ChooseFile(QWidget* parent, const TFileChoice& choice);
