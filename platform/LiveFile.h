#pragma once
// A file written line by line while a run goes on, so that a crash loses at
// most the line being written: each line is handed at once to a writer thread
// (the caller never waits on the disk), written with one system call, and the
// file is synced at most once a second. The file is locked while it is open,
// so that another process (a second desk of the same user) sees it is live and
// not left behind by a crash. A failing disk is told once. Qt-free.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

class TLiveFile {
public:
    // Milliseconds of a steady clock; the syncs are spaced on it.
    using TSteadyMs = std::function<std::int64_t()>;

    // Makes a new file at path (never over an existing one; a character
    // device such as /dev/null is written through), locked. Null with error
    // set when it cannot be made or locked.
    static std::unique_ptr<TLiveFile> Create(const std::string& path, std::string& error, TSteadyMs now = {});
    // Writes what is queued, syncs, unlocks and closes.
    ~TLiveFile();
    TLiveFile(const TLiveFile&) = delete;
    TLiveFile& operator=(const TLiveFile&) = delete;

    // Queues a line (a newline is added); never waits on the disk. After a
    // failure lines are dropped.
    void Append(std::string line);
    // Waits until every line appended so far is written and synced.
    void Flush();
    // Renames the open file (the lock stays with it); false with error set
    // when the name is taken or the rename fails.
    bool MoveTo(const std::string& path, std::string& error);

    const std::string& Path() const { return FPath; }
    // Told once, from the writer thread, with the system's reason.
    std::function<void(const std::string&)> OnFailure;
    bool Failed() const;
    std::uint64_t Syncs() const;

private:
    TLiveFile(int fd, std::string path, TSteadyMs now);
    void Run();
    void Fail(const std::string& why);

    int FFd = -1;
    std::string FPath;
    TSteadyMs FNow;
    mutable std::mutex FMutex;
    std::condition_variable FWake, FDone;
    std::deque<std::string> FQueue;
    std::uint64_t FAppended = 0, FWritten = 0, FSyncs = 0;
    std::uint64_t FSyncedUpTo = 0, FFlushWanted = 0;
    std::int64_t FLastSyncMs = 0;
    bool FStop = false, FFailed = false;
    std::thread FThread;
};

// Whether some open TLiveFile holds the file at path (in this process or
// another); false for a missing file or one left unlocked by a crash.
bool LiveFileLocked(const std::string& path);
