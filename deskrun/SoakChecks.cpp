/*
 * Checks a soak run against the desk after every tick and against the results file at the close.
 * AfterTick reads the desk's read-outs, meters and rods and the model's shared globals (LastState,
 * RhoTotal, Period, SetPoint, HistoryList). It walks only the history records and message lines it
 * has not yet seen, and compares the peak memory with a bound that grows with them. Every failure
 * goes through Break to the run's callback. ExpectResults must run at the desk's close, before
 * CheckResultsFile, because it sets the record count, message count and headings that the file
 * check compares against.
 */
#include "deskrun/SoakChecks.h"

#include "controls/CntRod.h"
#include "controls/UMuszr.h"
#include "desk/Main.h"
#include "desk/SetPointText.h"
#include "model/Futas.h"
#include "model/ReData.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/TextToNumber.h"
#include "results/ResultsTexts.h"
#include "texts/LangText.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>
#include <cmath>
#include <sys/resource.h>

// The high-water mark of the resident set that getrusage reports for this process. Being a peak,
// it never falls, so the memory check always measures the largest the run has ever held.
std::int64_t PeakMemoryKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

namespace {

#if defined(__SANITIZE_ADDRESS__)
// The address sanitizer holds freed memory back (its quarantine) and adds
// shadow memory: the bound is not what a sanitized run measures.
constexpr std::int64_t MemorySlackKb = 1024 * 1024;
#else
constexpr std::int64_t MemorySlackKb = 64 * 1024;
#endif
// What a record and a message line may take at most, with room to spare.
constexpr std::int64_t RecordKb = 1;
constexpr std::int64_t MessageLineKb = 2;

} // namespace

void TSoakChecks::AfterTick(std::int64_t now, const std::vector<TWaitRecord>& activeWaits) {
    // Once an invariant has broken, later ticks neither count nor check, so the report keeps the
    // state at the first break.
    if (!FReport.Broken.empty()) return;
    ++FReport.Ticks;
    const TForm1& d = *FDesk;
    const auto finite = [this](double v, const char* what) {
        if (!std::isfinite(v)) Break(std::string(what) + " is not finite");
    };
    const auto readOut = [this](const QLineEdit* edit, const char* what) {
        const std::string text = edit->text().toStdString();
        const std::optional<double> v = TextToReal(text);
        if (!v) Break(std::string(what) + " reads \"" + text + "\", not a finite number");
    };
    if (!SetPointWatts(d.Edit3->text().toStdString()))
        Break("the set-point read-out reads \"" + d.Edit3->text().toStdString() + "\", not a power");
    readOut(d.Edit4, "the fuel temperature read-out");
    readOut(d.Edit5, "the cladding temperature read-out");
    readOut(d.Edit6, "the coolant temperature read-out");
    readOut(d.Edit7, "the inlet temperature read-out");
    for (const TCntrlRod* rod : {d.BV1, d.BV2, d.ManRod, d.AutoRod}) {
        readOut(rod->Edit1, "a rod's position read-out");
        finite(rod->Ertekesseg(), "a rod's worth");
    }
    const QString rho = d.Label10->text();
    // The label must begin with "rho=" and the rest, from index 4, must parse as a number.
    if (!rho.startsWith(QStringLiteral("rho=")) || !TextToReal(rho.mid(4).toStdString()))
        Break("the reactivity label reads \"" + rho.toStdString() + "\"");
    for (const TMuszer* meter : {d.Muszer1, d.Muszer2}) {
        finite(meter->Value(), "a meter's value");
        finite(meter->Mant(), "a meter's mantissa");
    }
    // A model that faulted ran on a kept or shortened state: the run it gave
    // is no run of the reactor.
    if (ModelFault.Count > 0) {
        const char* how = ModelFault.Code == TModelFaultCode::ErrorBoundNotMet
                              ? "a step did not reach its accuracy"
                              : "a step gave a state that is not finite";
        Break(std::string("the reactor model faulted: ") + how);
    }
    for (int k = 1; k <= 10; ++k) finite(LastState[k], "the reactor state");
    finite(RhoTotal, "the total reactivity");
    finite(Period, "the period");
    finite(SetPoint, "the set-point");

    // One record per second of desk time, each stamped with it; a backtrack
    // drops the records and lines after its moment, and they come again.
    FCheckedRecords = std::min(FCheckedRecords, HistoryList.size());
    // Both counters are first cut back to the current sizes. After a backtrack shortens the
    // history or the memo, checking resumes from the new end, and the records and lines that come
    // again are checked again.
    FSeenLines = std::min(FSeenLines, d.Memo1->document()->blockCount());
    for (; FCheckedRecords < HistoryList.size(); ++FCheckedRecords) {
        const THistoryRec& r = HistoryList[FCheckedRecords];
        const std::string want =
            TimeOfDayText(FStartOfDayMs + static_cast<std::int64_t>(FCheckedRecords) * 1000);
        if (r.TimeText != want) {
            Break("history record " + std::to_string(FCheckedRecords + 1) + " is stamped " + r.TimeText +
                  ", not " + want);
            // Stop at a misstamped record so that FCheckedRecords stays on it.
            return;
        }
        for (double v : {r.SourcePos, r.WorthBV1, r.WorthBV2, r.WorthMan, r.WorthAuto, r.Pump, r.Power,
                         r.Period, r.TFuel, r.TClad, r.TCool, r.TInlet})
            finite(v, "a history value");
    }
    // There is a record at desk time 0, so whole seconds plus one are needed. For example, now =
    // 2,500 ms wants 3 records (0, 1 and 2 s).
    const std::size_t wantRecords = static_cast<std::size_t>(now / 1000 + 1);
    if (HistoryList.size() != wantRecords)
        Break("the history holds " + std::to_string(HistoryList.size()) + " records after " +
              std::to_string(now / 1000) + " whole seconds, not " + std::to_string(wantRecords));

    // A wait is measured from its own start in desk time, and the test is strictly greater, so a
    // wait that reaches exactly its limit passes.
    for (const TWaitRecord& w : activeWaits)
        if (now - w.StartMs > w.LimitMs)
            Break("a wait has run " + DeskTime(now - w.StartMs) + ", past its limit of " +
                  DeskTime(w.LimitMs));

    // All four must hold. A source already at position 0, or a stopped Timer2, does not count as
    // driving in.
    if (d.Tripped() && d.SourceIn && d.Timer2->Enabled() && d.SourcePos > 0)
        Break("the desk is tripped and drives its source in");

    // The new message lines: SCRAM reasons and resets.
    const QTextDocument* doc = d.Memo1->document();
    const int lines = doc->blockCount();
    for (; FSeenLines < lines; ++FSeenLines) {
        // Drops the first 11 characters of each new line before comparing what remains with the
        // reason and reset texts.
        const QString text = doc->findBlockByNumber(FSeenLines).text().mid(11);
        for (int reason = 0; reason < 4; ++reason)
            if (text == ReasonText(reason)) ++FReport.Trips[reason];
        if (text == QString::fromStdString(LangText(TextScramReset))) ++FReport.Resets;
    }

    // For example, a base of 50,000 kB with 3,600 records and 200 lines gives 50,000 + 65,536 +
    // 3,600 + 400 = 119,536 kB.
    const std::int64_t bound = FMemoryBaseKb + MemorySlackKb +
                               RecordKb * static_cast<std::int64_t>(HistoryList.size()) +
                               MessageLineKb * lines;
    // Stored on every tick, so the report shows the bound of the last checked tick.
    FReport.MemoryBoundKb = bound;
    const std::int64_t peak = PeakMemoryKb();
    if (peak > bound)
        Break("memory grew to " + std::to_string(peak / 1024) + " MB, past its bound of " +
              std::to_string(bound / 1024) + " MB");
}

void TSoakChecks::ExpectResults() {
    FExpectedRecords = static_cast<std::int64_t>(HistoryList.size());
    std::vector<std::string> lines;
    // The results file holds the instructor's lines among the messages.
    for (const std::string& line : FDesk->ResultsMessageLines()) lines.push_back(line);
    // Only the lines from the first copied one onward are expected in the file.
    FExpectedMessages = static_cast<std::int64_t>(lines.size() - FirstCopiedMessage(lines));
    FHeadings = ResultsHeadingsFromLanguage();
}

// The text of each reason is fetched from LangText on first use and kept; a null QString marks one
// not yet fetched. The reason must be 0 to 3, in the order of FReport.Trips.
QString TSoakChecks::ReasonText(int reason) {
    static constexpr int texts[] = {TextScramByHand, TextScramPeriod, TextScramCoolant, TextScramOverload};
    if (FReasonTexts[reason].isNull()) FReasonTexts[reason] = QString::fromStdString(LangText(texts[reason]));
    return FReasonTexts[reason];
}

void TSoakChecks::CheckResultsFile(const std::string& path) {
    const TReadTextResult read = ReadTextFile(path, ResultsFileBound);
    if (!read.Ok) {
        Break("the results file " + path + " cannot be read: " + read.Error);
        return;
    }
    std::int64_t lines = 0;
    // Counts CRLF pairs. A last line without CRLF, or lines ending in a bare LF, are not counted.
    for (std::size_t at = read.Text.find("\r\n"); at != std::string::npos;
         at = read.Text.find("\r\n", at + 2))
        ++lines;
    FReport.ResultsLines = lines;
    // Two lines before the records and one between records and messages. For example, 3,601
    // records and 12 messages want 3,616 lines.
    const std::int64_t want = 2 + FExpectedRecords + 1 + FExpectedMessages;
    if (lines != want) {
        Break("the results file has " + std::to_string(lines) + " lines, not " + std::to_string(want));
        return;
    }
    // The layout is parsed only once the line count already matches.
    const TResultsParse parse = ParseResultsText(read.Text, {FHeadings.Title});
    if (!parse.Ok) Break("the results file " + path + " breaks its layout: " + parse.Error);
}
