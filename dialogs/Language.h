#pragma once
// The language dialog, shown once at start-up before any other window, and the
// label-centring helper of the desk.

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;
class QWidget;

// The left position that centres a label's text over a host, counted from the
// host's left edge: host width div 2 - caption width div 2, the caption
// measured in the label's own font. A widget that is no QLabel counts with its
// own width. A caller whose label and host share a parent adds the host's left.
int CenterOffset(const QWidget* label, const QWidget* host);

// Why the language dialog closed.
enum class TLanguageDlgEnd {
    Chosen,            // OK: LangFileName holds the chosen file
    Cancelled,         // Cancel, Escape or the window's frame
    NoLanguagesFolder, // there is no folder LangFolder: the dialog closed by itself
};

class TLanguageDlg : public QDialog {
    Q_OBJECT
public:
    // The dialog looks for its languages in FindLocations(ExeDir) each time it
    // opens.
    explicit TLanguageDlg(QWidget* parent = nullptr);

    // Shows the dialog modally and returns why it closed; with
    // NoLanguagesFolder, LangFolder names the folder that is missing.
    TLanguageDlgEnd Choose();
    // Why the dialog closed last (Cancelled until it has closed once).
    TLanguageDlgEnd EndReason() const { return FEnd; }

    // On opening: forgets the language, sets LangFolder and lists its language
    // files; without the folder the dialog closes itself with Cancel.
    void FormActivate();
    // OK: the chosen entry's file becomes LangFileName, and true. A file that
    // holds no texts (LanguageHoldsTexts) leaves LangFileName empty, says so
    // in Label2 and gives false.
    bool BitBtn1Click();

    QLabel* Label1;
    QLabel* Label2;       // why the last choice was not taken
    QComboBox* ComboBox1; // each entry holds its file's name (as bytes) in Qt::UserRole
    QPushButton* BitBtn1; // OK
    QPushButton* BitBtn2; // Cancel

protected:
    void showEvent(QShowEvent* event) override;

private:
    TLanguageDlgEnd FEnd = TLanguageDlgEnd::Cancelled;
};
