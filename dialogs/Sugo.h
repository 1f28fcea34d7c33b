#pragma once
// The help window: the chosen language's help file in a read-only rich-text
// view, read afresh each time the window opens. The desk's Help menu shows it
// beside the desk, not modal, so the desk stays in reach. A large help file
// is read off the GUI thread, so the desk's ticks go on while it is read.

#include <QDialog>

#include <cstddef>
#include <memory>
#include <string>

class QPushButton;
class QTextDocument;
class QTextEdit;
class QThread;

class TSugoForm : public QDialog {
    Q_OBJECT
public:
    explicit TSugoForm(QWidget* parent = nullptr);

    // The window caption (TextHelp) and the close button (TextHelpClose).
    void SetTexts();

    ~TSugoForm() override;

    // On opening: the texts, then the view emptied and the help file
    // (HelpFilePath) loaded into it. A missing file leaves the view empty; a
    // file that is no RTF is shown as plain text. A file larger than
    // ReadAtOnceBytes is read by a thread of its own: the view says that it
    // is being read (TextHelpReading) and shows the file once it is read.
    void FormActivate();

    // Help files up to this size are read at once: they take a few
    // milliseconds. Larger ones would hold the desk's tick up.
    static constexpr std::size_t ReadAtOnceBytes = 256 * 1024;

    // True while a help file is being read off the GUI thread.
    bool Reading() const { return FReader != nullptr; }
    // Waits for the file being read, if any, and shows it. The view takes the
    // file by itself when its reader ends; this is for callers that need it now.
    void FinishReading();

    // LangFolder, the separator, TextHelpFile and ".rtf"; empty when that is no
    // plain file name (it holds a folder separator), so the language file can
    // never point the window at a file outside its folder.
    static std::string HelpFilePath();

    // Closes the window.
    void Button1Click();

    // Read-only; its text can be selected and copied.
    QTextEdit* RichEdit1;
    QPushButton* Button1;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct TReadJob;
    // Shows the document the reader made (on the GUI thread, when it ended).
    void TakeReadDocument();
    QThread* FReader = nullptr;
    std::shared_ptr<TReadJob> FJob;
    QTextDocument* FReadDocument = nullptr; // the view's document once a reader gave one
};
