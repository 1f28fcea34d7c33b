// Files read the way a careless or hostile author makes them: a 4 MB help
// file of format changes and one of paragraphs through the rich-text reader
// (target 0.4 s each), the help window reading a 4 MB file while the desk's
// timer runs (the longest the GUI thread is held up, target 100 ms), a
// language folder of 20,000 files listed (target 0.5 s), and desk-run on a
// script of a million silent actions, clicks on a rod at its end (target
// 10 s and 200 MB).
#include "desk/Main.h"
#include "deskrun/DeskDriver.h"
#include "deskrun/DeskNotes.h"
#include "deskrun/DeskSession.h"
#include "deskrun/SoakChecks.h"
#include "dialogs/Sugo.h"
#include "model/ReData.h"
#include "platform/Files.h"
#include "platform/VirtualClock.h"
#include "platform/qt/RichText.h"
#include "script/DeskScript.h"
#include "texts/LangText.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

constexpr std::size_t FourMegabytes = 4 * 1024 * 1024;

std::string Repeated(const std::string& head, const std::string& unit) {
    std::string rtf = head;
    while (rtf.size() + unit.size() < FourMegabytes - 1) rtf += unit;
    return rtf + "}";
}

void ReadHelp(benchmark::State& state, const std::string& rtf) {
    for (auto _ : state) {
        QTextDocument doc;
        if (!ReadRichText(rtf, doc)) state.SkipWithError("not read as RTF");
        benchmark::DoNotOptimize(doc.characterCount());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * rtf.size()));
}

// One paragraph of alternating bold and plain.
void BM_HelpFormatChanges4MB(benchmark::State& state) {
    ReadHelp(state, Repeated("{\\rtf1 ", "\\b a\\b0 b"));
}
BENCHMARK(BM_HelpFormatChanges4MB)->Unit(benchmark::kMillisecond);

void BM_HelpParagraphs4MB(benchmark::State& state) {
    ReadHelp(state, Repeated("{\\rtf1 ", "\\par "));
}
BENCHMARK(BM_HelpParagraphs4MB)->Unit(benchmark::kMillisecond);

// The help window opened on a 4 MB file while a 100 ms timer stands for the
// desk's tick: the counter "longest_stall_ms" is the longest gap between two
// turns of the event loop until the file is shown (layout included).
void BM_HelpWindowStall4MB(benchmark::State& state) {
    const std::string dir = ExecutableDir() + "bench-help/";
    std::filesystem::create_directories(dir + "Languages");
    {
        std::ofstream(dir + "Languages/Big.rtf", std::ios::binary)
            << Repeated("{\\rtf1 ", "\\b a\\b0 b\\par ");
    }
    { std::ofstream(dir + "Languages/Big.ini", std::ios::binary) << "[General]\nS0000=Big\n"; }
    LangFolder = dir + "Languages";
    LangFileName = LangFolder + "/Big.ini";
    DiscardLangIni();
    double longest = 0.0, whole = 0.0;
    for (auto _ : state) {
        TSugoForm form;
        QElapsedTimer all, gap;
        all.start();
        gap.start();
        QTimer tick;
        tick.setInterval(10);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            longest = std::max(longest, static_cast<double>(gap.nsecsElapsed()) / 1e6);
            gap.restart();
        });
        tick.start();
        form.show();
        longest = std::max(longest, static_cast<double>(gap.nsecsElapsed()) / 1e6);
        gap.restart();
        while (form.Reading()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        // The layout that follows, in the view's own steps.
        for (int i = 0; i < 200; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        whole = static_cast<double>(all.nsecsElapsed()) / 1e6;
        form.hide();
    }
    state.counters["longest_stall_ms"] = longest;
    state.counters["until_shown_ms"] = whole;
    std::filesystem::remove_all(dir);
    LangFileName.clear();
    DiscardLangIni();
}
BENCHMARK(BM_HelpWindowStall4MB)->Unit(benchmark::kMillisecond)->Iterations(3);

// The help window shown on one 4 MB paragraph of alternating bold and plain,
// laid out at the window's width: "until_shown_ms" is the time from the
// opening until the view has laid the whole text out (target 400 ms).
void BM_HelpWindowOneParagraph4MB(benchmark::State& state) {
    const std::string dir = ExecutableDir() + "bench-help-paragraph/";
    std::filesystem::create_directories(dir + "Languages");
    { std::ofstream(dir + "Languages/Big.rtf", std::ios::binary) << Repeated("{\\rtf1 ", "\\b a\\b0 b"); }
    { std::ofstream(dir + "Languages/Big.ini", std::ios::binary) << "[General]\nS0000=Big\n"; }
    LangFolder = dir + "Languages";
    LangFileName = LangFolder + "/Big.ini";
    DiscardLangIni();
    double whole = 0.0;
    for (auto _ : state) {
        TSugoForm form;
        QElapsedTimer all;
        all.start();
        form.show();
        while (form.Reading()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        // The whole text laid out, as scrolling to its end needs.
        benchmark::DoNotOptimize(form.findChild<QTextEdit*>()->document()->size().height());
        whole = static_cast<double>(all.nsecsElapsed()) / 1e6;
        form.hide();
    }
    state.counters["until_shown_ms"] = whole;
    std::filesystem::remove_all(dir);
    LangFileName.clear();
    DiscardLangIni();
}
BENCHMARK(BM_HelpWindowOneParagraph4MB)->Unit(benchmark::kMillisecond)->Iterations(1);

// desk-run's own loop on a script, with its notes on clicks that did
// nothing: "clicks" the actions run, "notes_bytes" what the notes wrote.
void RunScript(benchmark::State& state, const std::string& text) {
    const std::string results = ExecutableDir() + "bench-held-results.txt";
    for (auto _ : state) {
        const TScriptParse parse = ParseDeskScript(text);
        if (!parse.Ok) state.SkipWithError(parse.Error.c_str());
        InitReData(ExecutableDir(), "");
        VirtualClock clock(parse.Script.StartOfDayMs);
        std::unique_ptr<TForm1> desk = StartDesk(clock, {"English", parse.Script.IdentifierText});
        TDeskDriver driver(*desk, clock, results);
        std::int64_t clicks = 0;
        std::ostringstream notesOut;
        TIgnoredNotes notes(notesOut);
        RunScriptActions(clock, driver, parse.Script, [&](const TScriptAction& a, TActionOutcome outcome) {
            ++clicks;
            if (outcome == TActionOutcome::Ignored) notes.Note(a, desk->DeskTime().Now());
        });
        notes.Finish();
        state.counters["clicks"] = static_cast<double>(clicks);
        state.counters["notes_bytes"] = static_cast<double>(notesOut.str().size());
    }
    std::remove(results.c_str());
}

// 1,000 lines holding one button 100,000 clicks each, 100 ms apart: the
// run's length (10,000 s of desk time) is what it costs.
void BM_ThousandHeldButtons(benchmark::State& state) {
    std::string text = "0 language English\n0 identifier bench\n";
    for (int i = 1; i <= 1000; ++i) text += std::to_string(i) + " rod BV1 up 100000\n";
    RunScript(state, text);
}
BENCHMARK(BM_ThousandHeldButtons)->Unit(benchmark::kSecond)->Iterations(1);

void BM_LanguageFolder20000(benchmark::State& state) {
    const std::string dir = ExecutableDir() + "bench-languages";
    std::filesystem::create_directories(dir);
    for (int i = 0; i < 20000; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "/lang%05d.ini", (i * 7919) % 20000);
        std::ofstream(dir + name) << "[General]\n";
    }
    for (auto _ : state) benchmark::DoNotOptimize(LanguageEntries(dir).size());
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_LanguageFolder20000)->Unit(benchmark::kMillisecond);

// A million clicks of "down" on the manual rod, which stands fully in: each
// an action that changes nothing. "peak_MB" is the process's peak resident
// memory after the run.
void BM_MillionSilentActions(benchmark::State& state) {
    std::string text = "0 language English\n0 identifier bench\n";
    text.reserve(text.size() + 16 * 1'000'000);
    for (int i = 0; i < 1'000'000; ++i) text += "1 rod MAN down\n";
    text += "2 end\n";
    const std::string results = ExecutableDir() + "bench-silent-results.txt";
    for (auto _ : state) {
        const TScriptParse parse = ParseDeskScript(text);
        if (!parse.Ok) state.SkipWithError(parse.Error.c_str());
        InitReData(ExecutableDir(), "");
        VirtualClock clock(parse.Script.StartOfDayMs);
        std::unique_ptr<TForm1> desk = StartDesk(clock, {"English", parse.Script.IdentifierText});
        TDeskDriver driver(*desk, clock, results);
        RunScriptActions(clock, driver, parse.Script, nullptr);
    }
    state.counters["peak_MB"] = static_cast<double>(PeakMemoryKb()) / 1024.0;
    std::remove(results.c_str());
}
BENCHMARK(BM_MillionSilentActions)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace

namespace {

// A million lines of "reset" while nothing is tripped: a million clicks on a
// disabled button, each one ignored.
void BM_MillionIgnoredClicks(benchmark::State& state) {
    std::string text = "0 language English\n0 identifier bench\n";
    text.reserve(text.size() + 8 * 1'000'000);
    for (int i = 0; i < 1'000'000; ++i) text += "1 reset\n";
    text += "2 end\n";
    RunScript(state, text);
    state.counters["peak_MB"] = static_cast<double>(PeakMemoryKb()) / 1024.0;
}
BENCHMARK(BM_MillionIgnoredClicks)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
