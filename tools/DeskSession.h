#pragma once
// The desk as the program makes it, on the clock given, after the model's
// start-up: the window, the language chosen, the identifier given and the
// window activated, all at desk time 0. The reactor data file is loaded
// before (InitReData), as the program does before any window exists.

#include <cstdint>
#include <memory>
#include <string>

class TClock;
class TForm1;

struct TDeskStart {
    std::string LanguageFolder; // the Languages folder beside the executable
    std::string Language;       // a language name of that folder
    std::string IdentifierText; // as typed into the identifier dialog
};

// The history, the step and the desk state start afresh (InitFutas,
// InitOutputfv), then the desk comes up as at the end of the program's
// start-up: the language dialog's OK, the first activation with the
// identifier dialog's OK, the captions.
std::unique_ptr<TForm1> StartDesk(TClock& clock, const TDeskStart& start);

// "Pelx2093_" and the text as typed: what the identifier dialog's OK makes.
std::string IdentifierOf(const std::string& typed);
