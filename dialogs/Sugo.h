#pragma once
// The help window: the chosen language's help file in a read-only rich-text
// view, read afresh each time the window opens. The desk's Help menu shows it
// beside the desk, not modal, so the desk stays in reach.

#include <QDialog>

#include <string>

class QPushButton;
class QTextEdit;

class TSugoForm : public QDialog {
    Q_OBJECT
public:
    explicit TSugoForm(QWidget* parent = nullptr);

    // The window caption (TextHelp) and the close button (TextHelpClose).
    void SetTexts();

    // On opening: the texts, then the view emptied and the help file
    // (HelpFilePath) loaded into it. A missing file leaves the view empty; a
    // file that is no RTF is shown as plain text.
    void FormActivate();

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
};
