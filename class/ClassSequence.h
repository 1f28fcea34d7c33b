#pragma once
// The numbered streams of a desk's run (its lines, answers and hand-in
// chunks, TSeqKind): what the desk keeps of what it sent, to send it again
// when asked, and what the station makes of what comes, in order, each once,
// with the gaps it must ask for. The broker delivers QoS 1 at least once and
// loses what came while a subscriber was away: the numbers mend both. Qt-free.

#include "class/ClassProtocol.h"

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

// The desk's side: every payload sent in a stream, bounded by count and bytes
// (the oldest go first beyond either).
class TSentStreams {
public:
    struct TSent {
        std::int64_t Seq = 0;
        std::string Topic, Payload;
    };
    static constexpr std::size_t MaxKept[SeqKinds] = {20000, 2000, 2000};
    static constexpr std::size_t MaxKeptBytes = 96 * 1024 * 1024;

    // The next number of the stream (the first is 1).
    std::int64_t Next(TSeqKind kind) const { return FLast[Index(kind)] + 1; }
    std::int64_t Last(TSeqKind kind) const { return FLast[Index(kind)]; }
    // Keeps what was sent under the stream's next number; returns it.
    std::int64_t Keep(TSeqKind kind, std::string topic, std::string payload);
    // What is still kept of the stream from the number given, in order.
    std::vector<const TSent*> From(TSeqKind kind, std::int64_t from) const;
    std::size_t Bytes() const { return FBytes; }

private:
    static std::size_t Index(TSeqKind kind) { return static_cast<std::size_t>(kind); }
    std::array<std::deque<TSent>, SeqKinds> FKept;
    std::array<std::int64_t, SeqKinds> FLast{};
    std::size_t FBytes = 0;
};

// The station's side of one stream of one run.
class TSeqReceiver {
public:
    // Held out of order at most: beyond it a gap is given up as lost.
    static constexpr std::size_t MaxHeld = 5000;
    static constexpr std::size_t MaxHeldBytes = 96 * 1024 * 1024;
    // States (one a desk second) between two asks for the same gap.
    static constexpr int AskEvery = 5;

    // A payload numbered seq: appended to ready (in order, each once) when
    // its turn has come, together with any held ones it lets through.
    // Returns false when it was a duplicate.
    bool Take(std::int64_t seq, std::string payload, std::vector<std::string>& ready);
    // The desk's last number in the stream, as its state tells it.
    void Told(std::int64_t last);
    // The first number to ask for again, when asking is due now; else 0.
    // Due at once for a new gap, then every AskEvery calls while it stays.
    std::int64_t AskFor();

    std::int64_t Next() const { return FNext; }
    std::int64_t Lost() const { return FLost; }
    std::int64_t Duplicates() const { return FDuplicates; }
    std::size_t Held() const { return FHeld.size(); }

private:
    void Drain(std::vector<std::string>& ready);
    std::int64_t FNext = 1;
    std::int64_t FKnownLast = 0;
    std::map<std::int64_t, std::string> FHeld;
    std::size_t FHeldBytes = 0;
    std::int64_t FAskedFor = 0;
    int FSinceAsk = 0;
    std::int64_t FLost = 0, FDuplicates = 0;
};
