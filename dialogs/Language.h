#pragma once
// The language dialog, shown once at start-up before any other window, and the
// label-centring helper of the desk.

#include <QDialog>

#include <string>

class QComboBox;
class QLabel;
class QPushButton;
class QWidget;

// The left position that centres a label's text over a host, counted from the
// host's left edge: host width div 2 - caption width div 2, the caption
// measured in the label's own font. A widget that is no QLabel counts with its
// own width. A caller whose label and host share a parent adds the host's left.
int CenterOffset(const QWidget* label, const QWidget* host);

class TLanguageDlg : public QDialog {
    Q_OBJECT
public:
    // exeDir: the folder holding "Languages", ending in the path separator.
    explicit TLanguageDlg(std::string exeDir, QWidget* parent = nullptr);
    explicit TLanguageDlg(QWidget* parent = nullptr);

    void SetExeDir(std::string exeDir) { FExeDir = std::move(exeDir); }
    const std::string& ExeDir() const { return FExeDir; }

    // On opening: forgets the language, sets LangFolder and lists its language
    // files; without the folder the dialog closes itself with Cancel.
    void FormActivate();
    // OK: the chosen language becomes LangFileName.
    void BitBtn1Click();

    QLabel* Label1;
    QComboBox* ComboBox1;
    QPushButton* BitBtn1; // OK
    QPushButton* BitBtn2; // Cancel

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::string FExeDir;
};
