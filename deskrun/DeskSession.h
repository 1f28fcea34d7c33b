#pragma once
// The desk as the program makes it, on the clock given, after the model's
// start-up: the window, the language dialog's OK on the language named, the
// first activation with the identifier dialog's OK on the text given, all at
// desk time 0. The reactor data file is loaded before (InitReData), as the
// program does before any window exists.

#include <memory>
#include <string>
#include <vector>

class TClock;
class TForm1;

struct TDeskStart {
    std::string Language;       // a language as the language dialog lists it
    std::string IdentifierText; // as typed into the identifier dialog
};

// The history and the step start afresh (InitFutas, InitOutputfv), then the
// desk comes up with the language and the identifier chosen. The language
// must be one of LanguageChoices().
std::unique_ptr<TForm1> StartDesk(TClock& clock, const TDeskStart& start);

// The languages that the language dialog offers: the names it shows. A
// language may also be named by its file's name in the folder.
std::vector<std::string> LanguageChoices();
// The shown name of a language named either way; empty when there is none.
std::string LanguageChoice(const std::string& name);
