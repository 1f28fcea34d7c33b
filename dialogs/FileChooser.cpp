/*
 * Builds a Qt file dialog, never the desktop's, from a TFileChoice and returns the first selected
 * path. It returns an empty text when the dialog is not accepted or selects nothing.
 */
#include "dialogs/FileChooser.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QList>
#include <QUrl>

QString ChooseFile(QWidget* parent, const TFileChoice& choice) {
    QFileDialog dialog(parent, choice.Caption, choice.Folder, choice.Filter);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(choice.Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(choice.Save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (!choice.DefaultSuffix.isEmpty()) dialog.setDefaultSuffix(choice.DefaultSuffix);
    if (!choice.ConfirmReplace) dialog.setOption(QFileDialog::DontConfirmOverwrite);
    QList<QUrl> places;
    // The start folder comes first, then Places, and only existing directories are kept; the home
    // folder is always added last, even when it is already listed.
    for (const QString& folder : QStringList{choice.Folder} + choice.Places)
        if (!folder.isEmpty() && QFileInfo(folder).isDir()) places.push_back(QUrl::fromLocalFile(folder));
    places.push_back(QUrl::fromLocalFile(QDir::homePath()));
    dialog.setSidebarUrls(places);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().front();
}
