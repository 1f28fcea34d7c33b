/*
 * Brings up the desk through the program's own start-up handlers. The model is reset, the language
 * and identifier dialogs are driven through their OK handlers without being shown, and then the
 * first activation runs. Language names resolve against the entries of the language folder.
 */
#include "deskrun/DeskSession.h"

#include "desk/Main.h"
#include "dialogs/Bejel.h"
#include "dialogs/Language.h"
#include "model/Futas.h"
#include "model/Outputfv.h"
#include "model/ReData.h"
#include "platform/Locations.h"
#include "texts/LangText.h"

#include <QComboBox>
#include <QLineEdit>

std::vector<std::string> LanguageChoices() {
    std::vector<std::string> names;
    for (const TLanguageEntry& entry : LanguageEntries(FindLocations(ExeDir).LanguageFolder))
        names.push_back(entry.Name);
    return names;
}

std::string LanguageChoice(const std::string& name) {
    for (const TLanguageEntry& entry : LanguageEntries(FindLocations(ExeDir).LanguageFolder))
        if (entry.Name == name || entry.FileName == name) return entry.Name;
    return std::string();
}

std::unique_ptr<TForm1> StartDesk(TClock& clock, const TDeskStart& start) {
    InitFutas();
    InitOutputfv();
    auto desk = std::make_unique<TForm1>(clock);

    // The language dialog, opened and closed with OK on the language named.
    {
        TLanguageDlg dialog(desk.get());
        dialog.FormActivate();
        dialog.ComboBox1->setCurrentIndex(
            dialog.ComboBox1->findText(QString::fromStdString(LanguageChoice(start.Language))));
        dialog.BitBtn1Click();
    }
    // The identifier dialog's OK with the text typed, then the first
    // activation, which finds the identifier given.
    {
        TBejelentkez dialog(desk.get());
        dialog.Password->setText(QString::fromStdString(start.IdentifierText));
        dialog.done(QDialog::Accepted);
    }
    // Cleared before the first activation, once the identifier dialog above has gone out of scope.
    desk->Bejelentkez = nullptr;
    desk->FormActivate();
    return desk;
}
