// Notes on clicks that did nothing: one per script line however its clicks
// interleave with other lines', a bounded number in all, the rest counted.
#include "deskrun/DeskNotes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>

namespace {

TScriptAction HeldRod(int line) {
    TScriptAction a;
    a.Kind = TActionKind::Rod;
    a.Rod = TRodName::Man;
    a.Up = true;
    a.Line = line;
    return a;
}

std::size_t Count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST(IgnoredNotes, OnePerLineWhenHeldButtonsInterleave) {
    std::ostringstream out;
    TIgnoredNotes notes(out);
    // Three held buttons taking turns, a thousand clicks each.
    for (int click = 0; click < 1000; ++click)
        for (int line : {3, 4, 5}) notes.Note(HeldRod(line), 1000 + 100 * click);
    notes.Finish();
    const std::string text = out.str();
    EXPECT_EQ(Count(text, "\n"), 3u) << text;
    EXPECT_EQ(Count(text, "desk-run: line 4 at 1.000 s: rod MAN up: the control is disabled or hidden"), 1u)
        << text;
}

TEST(IgnoredNotes, PastTheBoundLinesAreCountedAndToldOnceAtTheEnd) {
    std::ostringstream out;
    TIgnoredNotes notes(out);
    const int lines = TIgnoredNotes::MaxNotes + 50;
    for (int repeat = 0; repeat < 3; ++repeat)
        for (int line = 1; line <= lines; ++line) notes.Note(HeldRod(line), 0);
    notes.Finish();
    notes.Finish();
    const std::string text = out.str();
    EXPECT_EQ(Count(text, ": the control is disabled or hidden"),
              static_cast<std::size_t>(TIgnoredNotes::MaxNotes));
    EXPECT_EQ(Count(text, "counted, not noted"), 1u);
    // The lines past the bound, every one of their clicks, and nothing of the noted lines.
    EXPECT_EQ(Count(text, "desk-run: 150 more clicks of 50 more lines did nothing"), 1u) << text;
    EXPECT_LT(text.size(), 20'000u);
}

} // namespace
