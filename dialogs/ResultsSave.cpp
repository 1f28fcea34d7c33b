#include "dialogs/ResultsSave.h"

#include "dialogs/DialogTexts.h"
#include "platform/qt/DeskLook.h"
#include "results/ResultsFile.h"
#include "texts/LangText.h"

#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

bool ShowResultsError(QWidget* parent, const std::string& path, const TWriteTextResult& error) {
    QMessageBox box(QMessageBox::Critical, DeskText(TextSaveFailedCaption),
                    DeskText(TextSaveFailed) + QStringLiteral("\n") + QString::fromStdString(path) +
                        QStringLiteral("\n\n") + QString::fromStdString(error.Error),
                    QMessageBox::NoButton, parent);
    box.setInformativeText(DeskText(TextSaveElsewhereQuestion));
    QPushButton* elsewhere = box.addButton(DeskText(TextSaveElsewhereButton), QMessageBox::AcceptRole);
    QPushButton* cancel = box.addButton(DeskText(TextCancel), QMessageBox::RejectRole);
    box.setDefaultButton(elsewhere);
    box.setEscapeButton(cancel);
    box.exec();
    return box.clickedButton() == elsewhere;
}

std::string ChooseResultsElsewhere(QWidget* parent, const std::string& suggested) {
    QFileDialog dlg(parent, DeskText(TextSaveElsewhereCaption));
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setFileMode(QFileDialog::AnyFile);
    dlg.setNameFilter(DeskText(TextSaveFileFilter));
    dlg.setDefaultSuffix(QStringLiteral("txt"));
    dlg.selectFile(QString::fromStdString(suggested));
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return {};
    return dlg.selectedFiles().front().toStdString();
}

TResultsSaveUi StandardResultsSaveUi() {
    return {ShowResultsError, ChooseResultsElsewhere};
}

std::vector<std::string> MessageListLines(const QString& plainText) {
    std::vector<std::string> lines;
    for (const QString& line : plainText.split(QLatin1Char('\n'))) lines.push_back(line.toStdString());
    return lines;
}

bool SaveResults(QWidget* parent, const std::string& exeDir, const std::string& identifier,
                 const THistoryList& history, const std::vector<std::string>& messageLines,
                 const TResultsSaveUi& ui) {
    if (history.empty()) return true;
    // Made once: every try writes the same file.
    const std::string text =
        ResultsFileText(ResultsHeadingsFromLanguage(), identifier, history, messageLines);
    const std::string home =
        QDir::homePath().toStdString() + PathSeparator + SafeResultsName(identifier) + ".txt";
    std::string path = ResultsFilePath(exeDir, identifier);
    bool elsewhere = false;
    for (;;) {
        const TWriteTextResult written = WriteTextFile(path, text);
        if (written.Ok) return true;
        if (!ui.ShowError || !ui.ShowError(parent, path, written)) return false;
        const std::string chosen =
            ui.ChooseElsewhere ? ui.ChooseElsewhere(parent, elsewhere ? path : home) : "";
        if (chosen.empty()) return false;
        path = chosen;
        elsewhere = true;
    }
}
