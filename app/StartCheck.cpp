/*
 * Runs the start-up without an operator. TStartCheck filters the show events of the language and
 * identifier dialogs and answers each one from the event loop. It picks the first language, or
 * cancels at the language stage. It then sends the check identifier and polls the desk until its
 * title carries that identifier, and ends the program. It must be built before the dialogs are
 * shown, since its filters are installed in the constructor.
 */
#include "app/StartCheck.h"

#include "desk/Main.h"
#include "dialogs/Bejel.h"
#include "dialogs/DialogTexts.h"
#include "dialogs/Language.h"
#include "model/ReData.h"
#include "texts/LangText.h"

#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <cstdio>

namespace {
// This is typed as the identifier, and the desk watch waits for it at the end of the desk's title.
constexpr const char* CheckIdentifier = "start-check";

void Say(const std::string& text) {
    std::printf("ReactorDesk: %s\n", text.c_str());
    // Flushed at once so that each stage line reaches a pipe even if the program ends right after
    // it.
    std::fflush(stdout);
}
} // namespace

std::optional<TStartStage> StartStageNamed(const std::string& name) {
    // A bare "--start-check" thus runs through to the desk.
    if (name.empty() || name == "desk") return TStartStage::Desk;
    if (name == "language") return TStartStage::Language;
    return std::nullopt;
}

TStartCheck::TStartCheck(TStartStage last, TLanguageDlg& language, TBejelentkez& bejelentkez, TForm1& desk)
    : QObject(nullptr)
    , FLast(last)
    , FLanguage(language)
    , FBejelentkez(bejelentkez)
    , FDesk(desk) {
    FLanguage.installEventFilter(this);
    FBejelentkez.installEventFilter(this);
}

bool TStartCheck::eventFilter(QObject* watched, QEvent* event) {
    // The answer comes from the event loop, once the dialog's own show (which
    // fills it) is over and its exec runs.
    if (event->type() == QEvent::Show) {
        // The zero-delay call runs after the show has finished filling the dialog, so the combo
        // count is the real one.
        if (watched == &FLanguage)
            QTimer::singleShot(0, this, [this] { LanguageShown(); });
        else if (watched == &FBejelentkez)
            QTimer::singleShot(0, this, [this] { IdentifierShown(); });
    }
    return QObject::eventFilter(watched, event);
}

void TStartCheck::LanguageShown() {
    Say("language dialog up: " + std::to_string(FLanguage.ComboBox1->count()) + " languages in " +
        LangFolder);
    // With no languages the dialog is rejected, as Cancel would do, instead of accepting an empty
    // choice.
    if (FLast == TStartStage::Language || FLanguage.ComboBox1->count() == 0) {
        FLanguage.reject();
        return;
    }
    FLanguage.BitBtn1->click();
}

void TStartCheck::IdentifierShown() {
    Say("identifier dialog up");
    FBejelentkez.Password->setText(QString::fromLatin1(CheckIdentifier));
    FBejelentkez.OKBtn->click();
    // The watch starts only after OK is clicked, so it waits for the desk this identifier brings
    // up.
    WatchDesk();
}

void TStartCheck::WatchDesk() {
    // The desk is up once its first activation has put the identifier into
    // its title.
    FDeskWatch = new QTimer(this);
    FDeskWatch->setInterval(10);
    connect(FDeskWatch, &QTimer::timeout, this, [this] {
        // Polled every 10 ms with no time limit, until the desk is visible and titled with the
        // identifier.
        if (!FDesk.isVisible() || !FDesk.windowTitle().endsWith(QString::fromLatin1(CheckIdentifier))) return;
        FDeskWatch->stop();
        Say("desk window up: " + FDesk.windowTitle().toStdString() + "; help file " +
            (LangText(TextHelpFile) + ".rtf") + " in " + LangFolder);
        FDesk.EndProgram();
    });
    FDeskWatch->start();
}
