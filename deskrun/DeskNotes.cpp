/*
 * Notes clicks that did nothing, at most once per script line and no more than MaxNotes times in
 * all. Each line moves from Quiet to Noted or Counted, and clicks past the limit are tallied for
 * one closing line from Finish.
 */
#include "deskrun/DeskNotes.h"

#include "deskrun/DeskDriver.h"

std::string FormatSeconds(std::int64_t ms) {
    // The remainder is padded to three digits by way of 1000 + remainder. For 12345 that gives
    // "12" and "1345" without its first digit, so "12.345"; 5 gives "0.005".
    return std::to_string(ms / 1000) + "." + std::to_string(1000 + ms % 1000).substr(1);
}

void TIgnoredNotes::Note(const TScriptAction& action, std::int64_t deskMs) {
    const std::size_t line = action.Line > 0 ? static_cast<std::size_t>(action.Line) : 0;
    if (line >= FLines.size()) FLines.resize(std::max(line + 1, 2 * FLines.size()), TLine::Quiet);
    TLine& seen = FLines[line];
    if (seen == TLine::Noted) return;
    if (seen == TLine::Quiet && FNotes < MaxNotes) {
        seen = TLine::Noted;
        ++FNotes;
        FOut << "desk-run: line " << action.Line << " at " << FormatSeconds(deskMs)
             << " s: " << ActionName(action)
             << ": the control is disabled or hidden; the click did nothing\n";
        if (FNotes == MaxNotes)
            FOut << "desk-run: further lines whose clicks do nothing are counted, not noted\n";
        return;
    }
    // Notes are used up by this point, so a line adds to the line count only once: the first time
    // it turns Counted.
    if (seen == TLine::Quiet) ++FUnnotedLines;
    seen = TLine::Counted;
    ++FUnnotedClicks;
}

void TIgnoredNotes::Finish() {
    if (FUnnotedClicks == 0) return;
    FOut << "desk-run: " << FUnnotedClicks << " more clicks of " << FUnnotedLines
         << " more lines did nothing (not noted one by one)\n";
    FUnnotedClicks = 0;
}
