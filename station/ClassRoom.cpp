#include "station/ClassRoom.h"

#include "platform/Files.h"
#include "results/ResultsFile.h"

#include <algorithm>

TClassRoom::TClassRoom(std::string className, std::string handInFolder)
    : FClassName(std::move(className))
    , FFolder(std::move(handInFolder)) {}

TRoomDesk& TClassRoom::At(const std::string& name) {
    auto it = FDesks.find(name);
    if (it == FDesks.end()) {
        it = FDesks.emplace(name, TRoomDesk{}).first;
        it->second.Name = name;
        it->second.Trends = std::make_unique<TTrendStore>();
    }
    return it->second;
}

const TRoomDesk* TClassRoom::Desk(const std::string& name) const {
    const auto it = FDesks.find(name);
    return it == FDesks.end() ? nullptr : &it->second;
}

void TClassRoom::Take(const std::string& topic, std::string_view payload) {
    std::string name;
    TDeskTopic kind{};
    if (!SplitDeskTopic(topic, FClassName, name, kind) || name == AllDesks) {
        ++FDropped;
        return;
    }
    switch (kind) {
    case TDeskTopic::State: {
        auto s = DecodeState(payload);
        if (!s) break;
        TRoomDesk& d = At(name);
        d.State = std::move(*s);
        d.HaveState = true;
        // A state is a sign of life even when the status came late.
        if (d.Presence != TDeskPresence::Online) d.Presence = TDeskPresence::Online;
        ++d.StatesSeen;
        const double second = TimeOfDaySeconds(d.State.Time);
        if (second >= 0) {
            TTrendSample sample;
            sample.Time = d.Day.Unwrap(second);
            sample.Power = d.State.Power;
            sample.Period = d.State.Period;
            sample.Rbes = 1.0 - (d.State.WorthBV1 + d.State.WorthBV2 + d.State.WorthMan + d.State.WorthAuto);
            sample.RhoTotal = sample.Rbes;
            sample.TFuel = d.State.TFuel;
            sample.TClad = d.State.TClad;
            sample.TCool = d.State.TCool;
            sample.TInlet = d.State.TInlet;
            d.Trends->AddSample(sample);
        }
        ++d.Revision;
        if (OnChanged) OnChanged(name);
        return;
    }
    case TDeskTopic::Message: {
        auto m = DecodeMessage(payload);
        if (!m) break;
        TRoomDesk& d = At(name);
        d.LastMessage = m->Line;
        d.Messages.push_back(m->Line);
        if (d.Messages.size() > MaxMessages) d.Messages.pop_front();
        const std::size_t dash = m->Line.find(" - ");
        if (!d.Trends->Empty() && dash != std::string::npos)
            d.Trends->AddMark(d.Trends->LastTime(), TTrendMarkKind::Other, m->Line.substr(dash + 3));
        ++d.Revision;
        if (OnChanged) OnChanged(name);
        return;
    }
    case TDeskTopic::Status: {
        std::string identifier;
        auto p = DecodeStatus(payload, &identifier);
        if (!p) break;
        TRoomDesk& d = At(name);
        d.Presence = *p;
        if (d.State.Identifier.empty()) d.State.Identifier = identifier;
        ++d.Revision;
        if (OnChanged) OnChanged(name);
        return;
    }
    case TDeskTopic::Answer: {
        auto a = DecodeAnswer(payload);
        if (!a) break;
        if (OnLog)
            OnLog(name + " " + a->Time + ": #" + std::to_string(a->Id) + " " + a->Action + " " +
                  (a->Done ? "done" : "refused: " + a->Reason));
        return;
    }
    case TDeskTopic::Results:
        Results(name, payload);
        return;
    case TDeskTopic::Command:
        return; // the station's own
    }
    ++FDropped;
}

std::string HandInFileName(const std::string& desk, const std::string& fileName) {
    std::string base = fileName;
    const std::size_t slash = base.find_last_of("/\\");
    if (slash != std::string::npos) base = base.substr(slash + 1);
    std::string safe = SafeResultsName(base);
    while (!safe.empty() && safe.front() == '.') safe.erase(safe.begin());
    if (safe.empty()) safe = "results.txt";
    return desk + " - " + safe;
}

void TClassRoom::Results(const std::string& desk, std::string_view payload) {
    std::string why;
    auto r = DecodeResults(payload, &why);
    if (!r) {
        ++FDropped;
        if (OnLog) OnLog(desk + ": a hand-in that does not read: " + why);
        return;
    }
    std::string path = FFolder + HandInFileName(desk, r->FileName);
    // Every hand-in is kept: a second one of the same name takes the next.
    if (WouldReplaceFile(path)) path = FreeResultsPath(path);
    const TWriteTextResult written = WriteTextFile(path, r->Text);
    if (!written.Ok) {
        if (OnLog) OnLog(desk + ": the hand-in could not be written to " + path + ": " + written.Error);
        return;
    }
    FHandedIn.push_back(path);
    if (OnLog)
        OnLog(desk + ": handed in " + r->FileName + " (#" + std::to_string(r->Command) + "), saved as " +
              path);
}

std::vector<const TRoomDesk*> TClassRoom::Shown(TRoomSort sort, TRoomFilter filter) const {
    std::vector<const TRoomDesk*> shown;
    for (const auto& [name, d] : FDesks) {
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
        std::stable_sort(shown.begin(), shown.end(), [](const TRoomDesk* a, const TRoomDesk* b) {
            return a->State.Power > b->State.Power;
        });
        break;
    case TRoomSort::TrippedFirst:
        std::stable_sort(shown.begin(), shown.end(), [](const TRoomDesk* a, const TRoomDesk* b) {
            const auto rank = [](const TRoomDesk* d) {
                return d->Presence != TDeskPresence::Online ? 1 : d->State.Tripped ? 0 : 2;
            };
            return rank(a) < rank(b);
        });
        break;
    }
    return shown;
}
