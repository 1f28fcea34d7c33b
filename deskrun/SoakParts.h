#pragma once
// What the soak's files share: its generator of random numbers, the record of
// a running wait, and the desk time of its messages.

#include <cstdint>
#include <functional>
#include <string>

// A small generator of our own (splitmix64): the same numbers from a seed on
// every machine and standard library.
class TRandom {
public:
    explicit TRandom(std::uint64_t seed)
        : FState(seed) {}
    std::uint64_t Next() {
        std::uint64_t z = (FState += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // lo..hi, both included.
    std::int64_t Between(std::int64_t lo, std::int64_t hi) {
        return lo + static_cast<std::int64_t>(Next() % static_cast<std::uint64_t>(hi - lo + 1));
    }
    bool Chance(int percent) { return Between(1, 100) <= percent; }

private:
    std::uint64_t FState;
};

// Who started a wait: the desk tick (a trip's SCRAM) or an operator action.
enum class TWaitOwner { Tick, SourceIn, SourceOut, Scram, Reset, Other };

struct TWaitRecord {
    std::int64_t StartMs;
    std::int64_t LimitMs;
    TWaitOwner Owner;
    const std::function<bool()>* Condition; // valid while the wait runs
    bool Live() const { return (*Condition)(); }
};

// Desk time as h:mm:ss, with the milliseconds unless not wanted.
std::string DeskTime(std::int64_t ms, bool milliseconds = true);
