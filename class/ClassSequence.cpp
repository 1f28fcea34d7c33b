/*
 * Numbers each stream a desk sends, keeps the sent payloads to send again, and puts a station's
 * incoming numbers back in order. Keep stores payloads within a count per kind and a shared byte
 * bound, and From hands back the kept tail from a number. Take delivers in turn and holds what
 * comes early. When too much is held, it gives the gap up as lost. AskFor spaces out the asks for
 * a gap that stays.
 */
#include "class/ClassSequence.h"

#include <algorithm>

std::int64_t TSentStreams::Keep(TSeqKind kind, std::string topic, std::string payload) {
    const std::size_t k = Index(kind);
    // FLast starts at 0, so each kind's first number is 1.
    const std::int64_t seq = ++FLast[k];
    FBytes += payload.size();
    FKept[k].push_back({seq, std::move(topic), std::move(payload)});
    const auto dropOldest = [this](std::deque<TSent>& kept) {
        FBytes -= kept.front().Payload.size();
        kept.pop_front();
    };
    while (FKept[k].size() > MaxKept[k]) dropOldest(FKept[k]);
    // Beyond the bytes, the stream holding the most gives up its oldest.
    while (FBytes > MaxKeptBytes) {
        // Each pass sums every stream again; on a tie the lowest kind gives up its oldest, since
        // only a strictly larger sum replaces it.
        std::size_t biggest = 0, most = 0;
        for (std::size_t i = 0; i < FKept.size(); ++i) {
            std::size_t bytes = 0;
            for (const TSent& s : FKept[i]) bytes += s.Payload.size();
            if (bytes > most) {
                most = bytes;
                biggest = i;
            }
        }
        // A stream is never emptied for bytes: its newest payload stays even when it alone goes
        // beyond the bound.
        if (FKept[biggest].size() <= 1) break;
        dropOldest(FKept[biggest]);
    }
    return seq;
}

std::vector<const TSentStreams::TSent*> TSentStreams::From(TSeqKind kind, std::int64_t from) const {
    const std::deque<TSent>& kept = FKept[Index(kind)];
    std::vector<const TSent*> out;
    // Numbers are consecutive: the first wanted is found by its distance.
    if (kept.empty()) return out;
    const std::int64_t first = kept.front().Seq;
    // With 5..9 kept, from 7 starts at 2 and gives 7, 8, 9; from 3 gives all five; from 12 gives
    // none.
    std::size_t at = from <= first ? 0 : static_cast<std::size_t>(from - first);
    for (; at < kept.size(); ++at) out.push_back(&kept[at]);
    return out;
}

bool TSeqReceiver::Take(std::int64_t seq, std::string payload, std::vector<std::string>& ready) {
    // A number below FNext was delivered already, and one in FHeld is waiting already; either
    // counts as a duplicate.
    if (seq < FNext || FHeld.count(seq) != 0) {
        ++FDuplicates;
        return false;
    }
    FKnownLast = std::max(FKnownLast, seq);
    if (seq == FNext) {
        ready.push_back(std::move(payload));
        ++FNext;
        Drain(ready);
        return true;
    }
    FHeldBytes += payload.size();
    FHeld.emplace(seq, std::move(payload));
    // Too much waits behind the gap: what it held is given up.
    if (FHeld.size() > MaxHeld || FHeldBytes > MaxHeldBytes) {
        // With FNext 4 and the lowest held 7, numbers 4 to 6 count as lost, FNext becomes 7, and
        // Drain delivers 7 and any that follow without a gap.
        FLost += FHeld.begin()->first - FNext;
        FNext = FHeld.begin()->first;
        Drain(ready);
    }
    return true;
}

void TSeqReceiver::Drain(std::vector<std::string>& ready) {
    while (!FHeld.empty() && FHeld.begin()->first == FNext) {
        FHeldBytes -= FHeld.begin()->second.size();
        ready.push_back(std::move(FHeld.begin()->second));
        FHeld.erase(FHeld.begin());
        ++FNext;
    }
}

void TSeqReceiver::Told(std::int64_t last) {
    FKnownLast = std::max(FKnownLast, last);
}

std::int64_t TSeqReceiver::AskFor() {
    // With no gap known, FAskedFor is reset, so a gap that opens later is asked for at once.
    if (FKnownLast < FNext) {
        FAskedFor = 0;
        return 0;
    }
    // The counter only moves while the gap stays the same; with AskEvery 5, a gap is asked for on
    // the 1st, 6th and 11th call.
    if (FAskedFor != FNext || ++FSinceAsk >= AskEvery) {
        FAskedFor = FNext;
        FSinceAsk = 0;
        return FNext;
    }
    return 0;
}
