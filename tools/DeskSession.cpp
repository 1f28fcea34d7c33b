#include "tools/DeskSession.h"

#include "desk/Main.h"
#include "model/Futas.h"
#include "model/LangText.h"
#include "model/Outputfv.h"
#include "model/ReData.h"

std::string IdentifierOf(const std::string& typed) {
    return "Pelx2093_" + typed;
}

std::unique_ptr<TForm1> StartDesk(TClock& clock, const TDeskStart& start) {
    InitFutas();
    InitOutputfv();
    auto desk = std::make_unique<TForm1>(clock);
    // The language dialog's OK.
    LangFolder = start.LanguageFolder;
    LangFileName = LanguageFileOf(LangFolder, start.Language);
    DiscardLangIni();
    // The first activation: the identifier dialog's OK, then the captions.
    desk->FirstActivation = false;
    Identifier = IdentifierOf(start.IdentifierText);
    desk->FormActivate();
    return desk;
}
