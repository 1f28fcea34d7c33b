#pragma once
// Saving a run's results when the desk closes: the file beside the executable,
// named after the identifier; on failure the error box with the system's
// reason and the offer to save the same file in another folder, so that a
// run is never lost for want of a writable folder.

#include "model/ReData.h"
#include "platform/Files.h"

#include <QString>

#include <functional>
#include <string>
#include <vector>

class QWidget;

// The answers to the question before an earlier results file is replaced.
enum class TExistingAnswer { Replace, KeepBoth, Cancel };

// The questions that a failed save asks. The desk uses the standard ones;
// tests put in their own.
struct TResultsSaveUi {
    // Shows why path could not be written; true when the operator asks to
    // save the same file elsewhere.
    std::function<bool(QWidget* parent, const std::string& path, const TWriteTextResult& error)> ShowError;
    // The path chosen for the file, offered suggested first; empty when the
    // operator gives up.
    std::function<std::string(QWidget* parent, const std::string& suggested)> ChooseElsewhere;
    // Asked when a file is at path: replace it, keep both (this run under
    // freePath) or cancel. readOnly: the file will not be replaced, and
    // Replace counts as Cancel. None given: both are kept.
    std::function<TExistingAnswer(QWidget* parent, const std::string& path, const std::string& freePath,
                                  bool readOnly)>
        AskExisting;
};

// The standard error box: a critical message box captioned with
// TextSaveFailedCaption, holding TextSaveFailed, the path and the system's
// reason, and the question TextSaveElsewhereQuestion with the buttons
// TextSaveElsewhereButton (the default) and TextCancel (also Escape and the
// frame).
bool ShowResultsError(QWidget* parent, const std::string& path, const TWriteTextResult& error);
// The standard chooser: a save dialog captioned with
// TextSaveElsewhereCaption, for text files (TextSaveFileFilter), that asks
// before it replaces a file.
std::string ChooseResultsElsewhere(QWidget* parent, const std::string& suggested);
// The standard question: a warning box captioned with TextFileExistsCaption,
// holding TextFileExists, the path, and TextFileExistsQuestion (or
// TextFileReadOnly) with the free name, and the buttons TextReplaceButton
// (not for a read-only file), TextKeepBothButton (the default) and TextCancel.
TExistingAnswer AskResultsExisting(QWidget* parent, const std::string& path, const std::string& freePath,
                                   bool readOnly);
TResultsSaveUi StandardResultsSaveUi();

// The lines of the desk's message list from its plain text (lines separated
// by LF): an empty list is one empty line, as the list starts.
std::vector<std::string> MessageListLines(const QString& plainText);

// Saves the run: with no record in the history nothing is written (a file of
// that name stays as it was). Otherwise the whole results file goes to
// ResultsFilePath(exeDir, identifier); a file there is replaced only when
// ui.AskExisting answers Replace and it is not read-only, KeepBoth saves under
// FreeResultsPath, Cancel saves nothing. When writing fails, ui.ShowError tells
// why and, if the operator wants it, ui.ChooseElsewhere asks for another
// path (first the same name in the home folder), and so on until the file is
// written or the operator gives up. Returns true when the run is saved or had
// nothing to save: the desk may close. False: nothing was saved, the caller
// keeps the window open and the run's data stay in memory for a later try.
// Each try writes the run as it stands then: history is read and
// messageLines called afresh, so the minutes behind a dialog are saved too.
// writtenPath, when given, receives the path the file went to.
bool SaveResults(QWidget* parent, const std::string& exeDir, const std::string& identifier,
                 const THistoryList& history, const std::function<std::vector<std::string>()>& messageLines,
                 const TResultsSaveUi& ui = StandardResultsSaveUi(), std::string* writtenPath = nullptr);
bool SaveResults(QWidget* parent, const std::string& exeDir, const std::string& identifier,
                 const THistoryList& history, const std::vector<std::string>& messageLines,
                 const TResultsSaveUi& ui = StandardResultsSaveUi());
