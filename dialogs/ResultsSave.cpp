/*
 * Writes a run's results file and takes the operator through the dialogs when its path is already
 * taken or cannot be written. SaveResults loops: PathToWrite settles a file already at the path
 * through ui.AskExisting, the text is rebuilt and written, and a failure goes to ui.ShowError and
 * then ui.ChooseElsewhere, whose chosen path starts the next round. StandardResultsSaveUi bundles
 * the three standard dialogs. A missing ShowError or ChooseElsewhere callback counts as giving up;
 * a missing AskExisting counts as KeepBoth.
 */
#include "dialogs/ResultsSave.h"

#include "dialogs/DialogTexts.h"
#include "platform/qt/DeskLook.h"
#include "results/ResultsFile.h"
#include "texts/LangText.h"
#include "texts/qt/DeskText.h"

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
    // Escape and the frame both land on cancel, so only a click on the elsewhere button asks for a
    // new path.
    return box.clickedButton() == elsewhere;
}

std::string ChooseResultsElsewhere(QWidget* parent, const std::string& suggested) {
    QFileDialog dlg(parent, DeskText(TextSaveElsewhereCaption));
    // Qt's own dialog: the desk's F12 reaches it.
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setFileMode(QFileDialog::AnyFile);
    dlg.setNameFilter(DeskText(TextSaveFileFilter));
    // Appended when the typed name has no suffix, so a bare name still becomes a .txt file.
    dlg.setDefaultSuffix(QStringLiteral("txt"));
    dlg.selectFile(QString::fromStdString(suggested));
    // An empty string is how SaveResults learns that the operator gave up.
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return {};
    return dlg.selectedFiles().front().toStdString();
}

TExistingAnswer AskResultsExisting(QWidget* parent, const std::string& path, const std::string& freePath,
                                   bool readOnly) {
    QMessageBox box(QMessageBox::Warning, DeskText(TextFileExistsCaption),
                    DeskText(TextFileExists) + QStringLiteral("\n") + QString::fromStdString(path),
                    QMessageBox::NoButton, parent);
    box.setInformativeText(DeskText(readOnly ? TextFileReadOnly : TextFileExistsQuestion) +
                           QStringLiteral("\n") + QString::fromStdString(freePath));
    // A read-only file gets no Replace button, and replace stays null.
    QPushButton* replace =
        readOnly ? nullptr : box.addButton(DeskText(TextReplaceButton), QMessageBox::DestructiveRole);
    QPushButton* keepBoth = box.addButton(DeskText(TextKeepBothButton), QMessageBox::AcceptRole);
    QPushButton* cancel = box.addButton(DeskText(TextCancel), QMessageBox::RejectRole);
    box.setDefaultButton(keepBoth);
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == keepBoth) return TExistingAnswer::KeepBoth;
    // The null check keeps a null clickedButton from ever equalling a missing Replace button.
    if (replace != nullptr && box.clickedButton() == replace) return TExistingAnswer::Replace;
    return TExistingAnswer::Cancel;
}

TResultsSaveUi StandardResultsSaveUi() {
    return {ShowResultsError, ChooseResultsElsewhere, AskResultsExisting};
}

std::vector<std::string> MessageListLines(const QString& plainText) {
    std::vector<std::string> lines;
    // A trailing LF yields a final empty line, and an empty text yields one empty line.
    for (const QString& line : plainText.split(QLatin1Char('\n'))) lines.push_back(line.toStdString());
    return lines;
}

namespace {

// Where the run goes when a file is at path: path itself (nothing there, or
// Replace of a file that may be replaced), the free name beside it, or empty
// when the operator cancels.
std::string PathToWrite(QWidget* parent, const std::string& path, bool replaceConfirmed,
                        const TResultsSaveUi& ui) {
    if (!WouldReplaceFile(path)) return path;
    const bool readOnly = FileReadOnly(path);
    // After the chooser has already asked, a writable file is overwritten without a second
    // question.
    if (replaceConfirmed && !readOnly) return path;
    const std::string freePath = FreeResultsPath(path);
    const TExistingAnswer answer =
        ui.AskExisting ? ui.AskExisting(parent, path, freePath, readOnly) : TExistingAnswer::KeepBoth;
    if (answer == TExistingAnswer::KeepBoth) return freePath;
    // Replace chosen for a read-only file falls through to the empty result, the same as Cancel.
    if (answer == TExistingAnswer::Replace && !readOnly) return path;
    return {};
}

} // namespace

bool SaveResults(QWidget* parent, const std::string& exeDir, const std::string& identifier,
                 const THistoryList& history, const std::function<std::vector<std::string>()>& messageLines,
                 const TResultsSaveUi& ui, std::string* writtenPath) {
    // Nothing is written, and the desk may close.
    if (history.empty()) return true;
    // The first suggestion for the chooser is the same safe name in the home folder.
    const std::string home =
        QDir::homePath().toStdString() + PathSeparator + SafeResultsName(identifier) + ".txt";
    std::string path = ResultsFilePath(exeDir, identifier);
    bool elsewhere = false;
    for (;;) {
        // The chooser asked before replacing a writable file; a read-only
        // one is never replaced.
        const std::string target = PathToWrite(parent, path, elsewhere, ui);
        // Cancelled at the existing-file question, so nothing is saved.
        if (target.empty()) return false;
        // Made at each try: the desk runs on behind the dialogs.
        const std::string text =
            ResultsFileText(ResultsHeadingsFromLanguage(), identifier, history, messageLines());
        const TWriteTextResult written = WriteTextFile(target, text);
        if (written.Ok) {
            // This is target, which may be the free name rather than path.
            if (writtenPath != nullptr) *writtenPath = target;
            return true;
        }
        // A missing ShowError, or Cancel in it, ends with nothing saved.
        if (!ui.ShowError || !ui.ShowError(parent, target, written)) return false;
        const std::string chosen =
            ui.ChooseElsewhere ? ui.ChooseElsewhere(parent, elsewhere ? target : home) : "";
        if (chosen.empty()) return false;
        path = chosen;
        // Marks the next PathToWrite call as replace-confirmed, since the chooser asked before
        // overwriting.
        elsewhere = true;
    }
}

bool SaveResults(QWidget* parent, const std::string& exeDir, const std::string& identifier,
                 const THistoryList& history, const std::vector<std::string>& messageLines,
                 const TResultsSaveUi& ui) {
    // The lambda returns a copy of the same lines at each try, and writtenPath is left unset.
    return SaveResults(
        parent, exeDir, identifier, history, [&messageLines] { return messageLines; }, ui);
}
