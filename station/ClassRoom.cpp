/*
 * Keeps the station's picture of each desk of a class from the payloads that arrive on desk
 * topics, and saves the hand-ins those desks send. Take is the entry: it splits the topic into
 * desk name and kind, refuses payloads that are too big or do not read, and passes the rest to
 * State, Message, Answer or Chunk. Numbered payloads go first through a sequence receiver per
 * kind, so they are handled in order, and gaps lead to resend requests. A new run id resets a
 * desk's streams and series, while past run ids are remembered so late deliveries are dropped.
 * Sent records each command; Answer and Chunk accept replies only to those.
 */
#include "station/ClassRoom.h"

#include "class/ClassTexts.h"
#include "platform/Files.h"
#include "platform/TextEncoding.h"
#include "results/ResultsFile.h"
#include "texts/LangText.h"

#include <algorithm>

namespace {

// The default of NowMs: a steady clock, so flood windows measured with it do not jump when the
// wall clock is set.
std::int64_t SteadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The prefix the desk's identifier dialog puts before what the student typed.
constexpr std::string_view IdentifierPrefix = "Pelx2093_";

} // namespace

// The folder is joined to each file name with nothing between them, so it must end with its own
// separator for hand-ins to land inside it.
TClassRoom::TClassRoom(std::string className, std::string handInFolder)
    : NowMs(SteadyMs)
    , FClassName(std::move(className))
    , FFolder(std::move(handInFolder)) {}

// Makes a desk on its first mention, with its name and an empty trend store; every later payload
// for that name updates the same entry.
TRoomDesk& TClassRoom::At(const std::string& name) {
    auto it = FDesks.find(name);
    if (it == FDesks.end()) {
        it = FDesks.emplace(name, TRoomDesk{}).first;
        it->second.Name = name;
        it->second.Trends = std::make_unique<TTrendStore>();
    }
    return it->second;
}

// Looks up without creating; null for a desk never heard from.
const TRoomDesk* TClassRoom::Desk(const std::string& name) const {
    const auto it = FDesks.find(name);
    return it == FDesks.end() ? nullptr : &it->second;
}

// Every log line is passed through PlainLine before it reaches OnLog.
void TClassRoom::Log(const std::string& line) {
    if (OnLog) OnLog(PlainLine(line));
}

// The revision rises on each change, so a view can tell whether its copy of a tile is stale.
void TClassRoom::Changed(TRoomDesk& d) {
    ++d.Revision;
    if (OnChanged) OnChanged(d.Name);
}

// An empty desk list means the whole class. Sending the same id again adds desks to it. Once more
// than MaxCommandsKept commands are kept, entries are erased from the first one on, and answers to
// those are then refused.
void TClassRoom::Sent(const TClassCommand& command, const std::vector<std::string>& desks) {
    TAsked& a = FAsked[command.Id];
    a.All = desks.empty();
    a.Desks.insert(desks.begin(), desks.end());
    a.Action = command.Action;
    while (FAsked.size() > MaxCommandsKept) FAsked.erase(FAsked.begin());
}

// True only for a kept command of this action aimed at this desk or at all desks.
bool TClassRoom::Asked(const std::string& desk, std::int64_t id, TClassAction action) const {
    const auto it = FAsked.find(id);
    return it != FAsked.end() && it->second.Action == action &&
           (it->second.All || it->second.Desks.count(desk));
}

// A flood refusal stamps the time, and Arrived keeps the tile flooding for RefusedShownMs after
// it. The tile is notified only when it was not already flooding, so a burst of refusals gives one
// update.
void TClassRoom::Refuse(TRoomDesk& d, TDeskTopic kind, const std::string& why, bool flood) {
    ++FDropped;
    ++d.Refused;
    const bool wasFlooding = d.Flooding;
    if (flood) {
        d.LastRefusedMs = NowMs();
        d.Flooding = true;
    }
    // Logged once for each kind of payload; counted on the tile after that.
    const unsigned bit = 1u << static_cast<unsigned>(kind);
    if ((d.LoggedRefusals & bit) == 0) {
        d.LoggedRefusals |= bit;
        Log(d.Name + ": refused and not shown: " + why + " (further ones are counted on the tile)");
    }
    if (!wasFlooding) Changed(d);
}

// The arrival times are kept as a sliding window: entries older than FloodWindowMs are dropped,
// and never more than FloodPayloads + 1 are kept. Only a change of the flooding flag notifies.
void TClassRoom::Arrived(TRoomDesk& d) {
    const std::int64_t now = NowMs();
    d.RecentMs.push_back(now);
    while (!d.RecentMs.empty() &&
           (d.RecentMs.front() < now - FloodWindowMs || d.RecentMs.size() > FloodPayloads + 1))
        d.RecentMs.pop_front();
    const bool flooding =
        d.RecentMs.size() > FloodPayloads || (d.LastRefusedMs >= 0 && now - d.LastRefusedMs < RefusedShownMs);
    if (flooding != d.Flooding) {
        d.Flooding = flooding;
        Changed(d);
    }
}

void TClassRoom::Take(const std::string& topic, std::string_view payload) {
    std::string name;
    TDeskTopic kind{};
    // Topics that do not split, or that name the whole class, are counted as dropped and go no
    // further.
    if (!SplitDeskTopic(topic, FClassName, name, kind) || name == AllDesks) {
        ++FDropped;
        return;
    }
    if (name == StationSeat) return;         // the station's own place, no desk
    if (kind == TDeskTopic::Command) return; // the station's own
    // Nothing too big is parsed, let alone shown.
    if (payload.size() > MaxPayloadBytes(kind)) {
        // An oversized payload under an invalid name is dropped without making a desk entry for
        // that name.
        if (!ValidDeskName(name)) return;
        Refuse(At(name), kind, "a payload of " + std::to_string(payload.size()) + " bytes");
        return;
    }
    TRoomDesk& d = At(name);
    // States are left out of the flood count.
    if (kind != TDeskTopic::State) Arrived(d);
    switch (kind) {
    case TDeskTopic::State:
        State(d, payload);
        return;
    case TDeskTopic::Message: {
        const auto m = DecodeMessage(payload);
        // A break here ends at the refusal after the switch.
        if (!m) break;
        if (!SameRun(d, m->Run)) return;
        // Payloads without a run are handled as unnumbered (sequence 0).
        Numbered(d, TSeqKind::Message, m->Run.empty() ? 0 : m->Seq, payload,
                 [this](TRoomDesk& desk, const std::string& p) { Message(desk, p); });
        return;
    }
    case TDeskTopic::Status: {
        const auto st = DecodeFullStatus(payload);
        if (!st) break;
        // A status with no run passes without touching the run; presence comes only from statuses.
        if (!st->Run.empty() && !SameRun(d, st->Run)) return;
        d.Presence = st->Presence;
        if (d.State.Identifier.empty()) d.State.Identifier = st->Identifier;
        // A status that is not online keeps the last known lists.
        if (st->Presence == TDeskPresence::Online) {
            d.Faults = SplitList(st->Faults);
            d.Lessons = SplitList(st->Lessons);
            d.States = SplitList(st->States);
            d.Rates = SplitList(st->Rates);
        }
        Changed(d);
        return;
    }
    case TDeskTopic::Answer: {
        const auto a = DecodeAnswer(payload);
        if (!a) break;
        if (!SameRun(d, a->Run)) return;
        Numbered(d, TSeqKind::Answer, a->Run.empty() ? 0 : a->Seq, payload,
                 [this](TRoomDesk& desk, const std::string& p) { Answer(desk, p); });
        return;
    }
    case TDeskTopic::Results: {
        std::string why;
        const auto r = DecodeResults(payload, &why);
        if (!r) {
            Refuse(d, kind, "a hand-in that does not read: " + why);
            return;
        }
        if (!SameRun(d, r->Run)) return;
        Numbered(d, TSeqKind::Chunk, r->Run.empty() ? 0 : r->Seq, payload,
                 [this](TRoomDesk& desk, const std::string& p) { Chunk(desk, p); });
        return;
    }
    case TDeskTopic::Command:
        return;
    }
    Refuse(d, kind, "a payload that does not read");
}

// An empty run always passes. A run seen before is refused as late. A new run keeps at most 100
// past ids, clears the streams and starts a new series.
bool TClassRoom::SameRun(TRoomDesk& d, const std::string& run) {
    if (run.empty() || run == d.Run) return true;
    if (d.PastRuns.count(run) != 0) return false; // delivered late, from a run gone by
    if (!d.Run.empty()) {
        d.PastRuns.insert(d.Run);
        if (d.PastRuns.size() > 100) d.PastRuns.erase(d.PastRuns.begin());
    }
    d.Run = run;
    d.Streams = {};
    NewSeries(d);
    return true;
}

// Clears everything that belongs to one series of states, but not messages or the counts of
// refusals.
void TClassRoom::NewSeries(TRoomDesk& d) {
    d.Trends->Clear();
    d.Day = {};
    d.PowerTrail.clear();
    d.Trips = 0;
    d.HaveState = false;
}

void TClassRoom::Numbered(TRoomDesk& d, TSeqKind kind, std::int64_t seq, std::string_view payload,
                          const std::function<void(TRoomDesk&, const std::string&)>& handle) {
    // Payloads numbered 0 or less skip the receiver and are handled at once.
    if (seq <= 0) {
        // An older desk's, unnumbered: taken as it comes.
        handle(d, std::string(payload));
        return;
    }
    std::vector<std::string> ready;
    TSeqReceiver& stream = d.Streams[static_cast<std::size_t>(kind)];
    // The receiver returns every payload that is now in order, possibly none when this one is
    // early, or several when it closes a gap.
    stream.Take(seq, std::string(payload), ready);
    for (const std::string& p : ready) handle(d, p);
    AskResends(d);
}

void TClassRoom::AskResends(TRoomDesk& d) {
    // Desks without a run id are never asked to resend; a stream asks only when AskFor gives a
    // number above 0.
    if (d.Run.empty()) return;
    for (int k = 0; k < SeqKinds; ++k) {
        const std::int64_t from = d.Streams[static_cast<std::size_t>(k)].AskFor();
        if (from > 0 && OnResend) OnResend(d.Name, d.Run, static_cast<TSeqKind>(k), from);
    }
}

void TClassRoom::State(TRoomDesk& d, std::string_view payload) {
    auto s = DecodeState(payload);
    if (!s) {
        Refuse(d, TDeskTopic::State, "a state that does not read");
        return;
    }
    if (!SameRun(d, s->Run)) return;
    // The series is reset only when both the old and the new series are nonzero; moving from 0
    // just adopts the new number.
    if (s->Series != d.Series) {
        if (d.Series != 0 && s->Series != 0) NewSeries(d);
        d.Series = s->Series;
    }
    const bool wasTripped = d.HaveState && d.State.Tripped;
    s->Identifier = ShownIdentifier(s->Identifier);
    // At most 20 active faults are kept.
    d.ActiveFaults = SplitList(s->Faults, 20);
    d.State = std::move(*s);
    // For a numbered run, the last action comes from the state, and -1 means none yet.
    if (!d.Run.empty())
        d.LastActionSecond = d.State.LastAction.empty() ? -1.0 : TimeOfDaySeconds(d.State.LastAction);
    // Trips are counted on each change from untripped to tripped within a series.
    if (d.State.Tripped && !wasTripped) ++d.Trips;
    d.HaveState = true;
    // Presence comes from the status alone: a state that the broker
    // delivers after a desk's goodbye must not bring it back.
    ++d.StatesSeen;
    const double second = TimeOfDaySeconds(d.State.Time);
    // A sample is taken only when the state's time of day reads.
    if (second >= 0) {
        TTrendSample sample;
        sample.Time = d.Day.Unwrap(second);
        sample.Power = d.State.Power;
        sample.Period = d.State.Period;
        // The reactivity stands as one minus the sum of the four rod worths; RhoTotal takes the
        // same value.
        sample.Rbes = 1.0 - (d.State.WorthBV1 + d.State.WorthBV2 + d.State.WorthMan + d.State.WorthAuto);
        sample.RhoTotal = sample.Rbes;
        sample.TFuel = d.State.TFuel;
        sample.TClad = d.State.TClad;
        sample.TCool = d.State.TCool;
        sample.TInlet = d.State.TInlet;
        // A desk's time runs forward within a series; a sample from before
        // the last is not a reading of this series.
        if (d.Trends->Empty() || sample.Time >= d.Trends->LastTime()) d.Trends->AddSample(sample);
        // A time that goes back starts the trail afresh; the trim loop cannot empty it because the
        // newest sample is always within the span.
        if (!d.PowerTrail.empty() && sample.Time < d.PowerTrail.back().first) d.PowerTrail.clear();
        d.PowerTrail.emplace_back(sample.Time, sample.Power);
        while (d.PowerTrail.front().first < sample.Time - TrailSeconds) d.PowerTrail.pop_front();
    }
    if (!d.Run.empty()) {
        // Telling each receiver the desk's last sent number lets a gap at the end of a stream be
        // asked for too.
        for (int k = 0; k < SeqKinds; ++k) d.Streams[static_cast<std::size_t>(k)].Told(d.State.LastSent[k]);
        AskResends(d);
    }
    Changed(d);
}

void TClassRoom::Message(TRoomDesk& d, const std::string& payload) {
    const auto m = DecodeMessage(payload);
    if (!m) return;
    // Escaped and cut once, here: the tile and the list show it as kept.
    std::string line = PlainLine(m->Line);
    // The first eight characters of the line are read as a time of day.
    const double at = TimeOfDaySeconds(std::string_view(line).substr(0, 8));
    // A desk that numbers its runs says its student's last action in its
    // states; for an older one the last line stands for it.
    if (at >= 0 && d.Run.empty()) d.LastActionSecond = at;
    d.Messages.push_back(line);
    ++d.MessageCount;
    if (d.Messages.size() > MaxMessages) d.Messages.pop_front();
    const std::size_t dash = line.find(" - ");
    // The text after the first " - " becomes a mark at the latest trend time; nothing is marked
    // before the first sample.
    if (!d.Trends->Empty() && dash != std::string::npos)
        d.Trends->AddMark(d.Trends->LastTime(), TTrendMarkKind::Other, line.substr(dash + 3));
    d.LastMessage = std::move(line);
    Changed(d);
}

void TClassRoom::Answer(TRoomDesk& d, const std::string& payload) {
    const auto a = DecodeAnswer(payload);
    if (!a) return;
    const auto asked = FAsked.find(a->Id);
    const auto action = ActionNamed(a->Action);
    // Only one answer of each desk to each command the station sent it.
    if (asked == FAsked.end() || !action || !Asked(d.Name, a->Id, *action) ||
        !asked->second.Answered.insert(d.Name).second) {
        Refuse(d, TDeskTopic::Answer,
               "an answer to no command of the station's (#" + std::to_string(a->Id) + ")", false);
        return;
    }
    Log(LangText(TextStationAnswered) + d.Name + " " + a->Time + ": #" + std::to_string(a->Id) + " " +
        a->Action + " " + (a->Done ? "done" : "refused: " + a->Reason));
}

void TClassRoom::Chunk(TRoomDesk& d, const std::string& payload) {
    auto r = DecodeResults(payload);
    if (!r) return;
    const auto key = std::make_pair(d.Name, r->Command);
    // A command that has already been written is refused, so each desk hands in once per command.
    if (!Asked(d.Name, r->Command, TClassAction::HandIn) || FWritten.count(key) != 0) {
        Refuse(d, TDeskTopic::Results,
               "a hand-in the station did not ask for (#" + std::to_string(r->Command) + ")");
        return;
    }
    TAssembly& a = FAssembling[key];
    if (a.Parts.empty()) {
        // The first chunk to arrive fixes the number of parts, the file name and the identifier.
        a.Parts.resize(static_cast<std::size_t>(r->Parts));
        a.FileName = r->FileName;
        a.Identifier = r->Identifier;
    }
    // Parts are numbered from 1: part 1 fills slot 0.
    const auto part = static_cast<std::size_t>(r->Part - 1);
    // A mismatched part count, a repeated part or a total over HandInBound discards the whole
    // assembly.
    if (a.Parts.size() != static_cast<std::size_t>(r->Parts) || !a.Parts[part].empty() ||
        a.Bytes + r->Text.size() > HandInBound) {
        FAssembling.erase(key);
        Refuse(d, TDeskTopic::Results,
               "a hand-in whose parts do not fit (#" + std::to_string(r->Command) + ")");
        return;
    }
    a.Bytes += r->Text.size();
    a.Parts[part] = std::move(r->Text);
    // Writes once every part has arrived.
    if (++a.Have < r->Parts) return;
    WriteHandIn(d, r->Command, a);
    FAssembling.erase(key);
}

void TClassRoom::WriteHandIn(TRoomDesk& d, std::int64_t command, TAssembly& a) {
    std::string text;
    text.reserve(a.Bytes);
    for (const std::string& part : a.Parts) text += part;
    std::string path = FFolder + HandInFileName(d.Name, a.FileName);
    // Every hand-in is kept: a second one of the same name takes the next.
    if (WouldReplaceFile(path)) path = FreeResultsPath(path);
    const TWriteTextResult written = WriteTextFile(path, text);
    if (!written.Ok) {
        Log(d.Name + ": the hand-in could not be written to " + path + ": " + written.Error);
        return;
    }
    // Only a successful write marks the command done; after a failure, a resent hand-in for it is
    // still accepted.
    FWritten.insert({d.Name, command});
    FHandedIn.push_back(path);
    Log(LangText(TextStationHandedIn) + d.Name + ": " + a.FileName + " (#" + std::to_string(command) +
        "), saved as " + path);
    if (OnReceipt) OnReceipt(d.Name, d.Run, command);
}

// E.g. "../Report.final.PDF" gives the base "Report.final" and the extension ".PDF". The extension
// is one to seven letters or digits after a dot that is not the first character, so ".profile"
// keeps no extension.
std::string HandInFileName(const std::string& desk, const std::string& fileName) {
    std::string base = fileName;
    const std::size_t slash = base.find_last_of("/\\");
    if (slash != std::string::npos) base = base.substr(slash + 1);
    // The extension, when it is a short plain one, is kept whatever the cut.
    std::string ext;
    const std::size_t dot = base.find_last_of('.');
    if (dot != std::string::npos && dot > 0 && base.size() - dot >= 2 && base.size() - dot <= 8 &&
        std::all_of(base.begin() + static_cast<std::ptrdiff_t>(dot) + 1, base.end(), [](char c) {
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        })) {
        ext = base.substr(dot);
        base.resize(dot);
    }
    std::string safe = SafeResultsName(base);
    while (!safe.empty() && safe.front() == '.') safe.erase(safe.begin());
    if (safe.empty()) safe = "results";
    if (ext.empty()) ext = ".txt";
    std::string name = desk + " - " + safe;
    // A file name is at most 255 bytes: the stem is cut on a character, the extension kept.
    constexpr std::size_t MaxName = 255;
    // With ".txt" the stem is cut to at most 250 bytes plus "_", so the name is at most 255 bytes.
    if (name.size() + ext.size() > MaxName)
        name = name.substr(0, Utf8BoundaryAtOrBelow(name, MaxName - ext.size() - 1)) + "_";
    return name + ext;
}

// The prefix is removed only when something follows it; the rest is bounded by ShownNameBound.
std::string ShownIdentifier(const std::string& identifier) {
    std::string_view id = identifier;
    if (id.size() > IdentifierPrefix.size() && id.substr(0, IdentifierPrefix.size()) == IdentifierPrefix)
        id.remove_prefix(IdentifierPrefix.size());
    return PlainLine(id, ShownNameBound);
}

std::vector<const TRoomDesk*> TClassRoom::Shown(TRoomSort sort, TRoomFilter filter) const {
    std::vector<const TRoomDesk*> shown;
    for (const auto& [name, d] : FDesks) {
        // Any presence other than online counts as lost, and lost desks never pass the tripped
        // filter.
        const bool lost = d.Presence != TDeskPresence::Online;
        if (filter == TRoomFilter::Tripped && !(d.State.Tripped && !lost)) continue;
        if (filter == TRoomFilter::Lost && !lost) continue;
        shown.push_back(&d);
    }
    const auto byName = [](const TRoomDesk* a, const TRoomDesk* b) { return a->Name < b->Name; };
    switch (sort) {
    case TRoomSort::Name:
        std::sort(shown.begin(), shown.end(), byName);
        break;
    case TRoomSort::Power:
        // Stable sorts keep ties in the map's order.
        std::stable_sort(shown.begin(), shown.end(), [](const TRoomDesk* a, const TRoomDesk* b) {
            return a->State.Power > b->State.Power;
        });
        break;
    case TRoomSort::TrippedFirst:
        std::stable_sort(shown.begin(), shown.end(), [](const TRoomDesk* a, const TRoomDesk* b) {
            const auto rank = [](const TRoomDesk* d) {
                // Tripped desks that are online come first, then lost ones, then the rest.
                return d->Presence != TDeskPresence::Online ? 1 : d->State.Tripped ? 0 : 2;
            };
            return rank(a) < rank(b);
        });
        break;
    }
    return shown;
}
