#pragma once
// ReactorDesk --start-check [language|desk]: the start-up as the operator
// meets it, with the program giving the answers itself, so that a package's
// or a tree's program can be seen to start where no one sits at it. The
// language dialog takes its first language (at "language" the program ends
// there, with Cancel), the identifier dialog takes "start-check", and once
// the desk has come up with its title the program ends without the closing
// question, writing nothing. Each stage is named on standard output.

#include <QObject>

#include <optional>
#include <string>

class QTimer;
class TBejelentkez;
class TForm1;
class TLanguageDlg;

enum class TStartStage { Language, Desk };

// The stage named by the option's argument ("" is desk); nothing for a
// name it does not know.
std::optional<TStartStage> StartStageNamed(const std::string& name);

class TStartCheck : public QObject {
public:
    TStartCheck(TStartStage last, TLanguageDlg& language, TBejelentkez& bejelentkez, TForm1& desk);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void LanguageShown();
    void IdentifierShown();
    void WatchDesk();

    TStartStage FLast;
    TLanguageDlg& FLanguage;
    TBejelentkez& FBejelentkez;
    TForm1& FDesk;
    QTimer* FDeskWatch = nullptr;
};
