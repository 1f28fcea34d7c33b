/*
 * Implements a live append file with one writer thread per file. Append and Flush only change the
 * queue and counters under FMutex; Run takes the queue, writes outside the lock, then decides
 * under the lock whether to call fdatasync. The line counters keep FAppended ≥ FWritten ≥
 * FSyncedUpTo, and Flush waits on FDone until FSyncedUpTo reaches the count it recorded. After the
 * first write or sync error nothing more is written, and OnFailure hears of it once.
 */
#include "platform/LiveFile.h"

#include <cerrno>
#include <chrono>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::int64_t SyncEveryMs = 1000;
// How often the writer looks again for a sync that falls due.
constexpr auto SyncLook = std::chrono::milliseconds(200);

std::int64_t SteadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::string Reason(int error) {
    return std::strerror(error);
}

} // namespace

std::unique_ptr<TLiveFile> TLiveFile::Create(const std::string& path, std::string& error, TSteadyMs now) {
    struct stat st {};
    // A character device is opened for appending; any other path must be new (O_EXCL), so an
    // existing file is never reused, and a file made here is removed again if it cannot be locked.
    const bool device = ::stat(path.c_str(), &st) == 0 && S_ISCHR(st.st_mode);
    const int fd = device ? ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC)
                          : ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = errno == EEXIST ? "a file of that name exists" : Reason(errno);
        return nullptr;
    }
    // A device is shared by every program that writes to it: only a file of
    // the run's own is locked.
    if (!device && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        error = "it is locked by another program";
        ::close(fd);
        ::unlink(path.c_str());
        return nullptr;
    }
    return std::unique_ptr<TLiveFile>(new TLiveFile(fd, path, now ? std::move(now) : TSteadyMs(SteadyMs)));
}

TLiveFile::TLiveFile(int fd, std::string path, TSteadyMs now)
    : FFd(fd)
    , FPath(std::move(path))
    , FNow(std::move(now)) {
    // The sync timer starts at creation, so no timed sync comes until a second after Create.
    FLastSyncMs = FNow();
    FThread = std::thread([this] { Run(); });
}

// FStop makes Run write what is still queued and sync before it returns; join waits for that, so
// the descriptor is closed only after the last write.
TLiveFile::~TLiveFile() {
    {
        std::lock_guard lock(FMutex);
        FStop = true;
    }
    FWake.notify_all();
    FThread.join();
    ::flock(FFd, LOCK_UN);
    ::close(FFd);
}

void TLiveFile::Append(std::string line) {
    line.push_back('\n');
    {
        std::lock_guard lock(FMutex);
        // After a failure the line is neither queued nor counted, so a later Flush does not wait
        // for it.
        if (FFailed) return;
        FQueue.push_back(std::move(line));
        ++FAppended;
    }
    FWake.notify_one();
}

// Records how many lines have been appended so far and waits until that many are synced; after a
// failure Run sets all counters equal, so the wait still ends.
void TLiveFile::Flush() {
    std::unique_lock lock(FMutex);
    FFlushWanted = FAppended;
    FWake.notify_one();
    FDone.wait(lock, [this] { return FSyncedUpTo >= FFlushWanted; });
}

bool TLiveFile::MoveTo(const std::string& path, std::string& error) {
    // link() refuses a name that is taken, where rename() would replace it.
    if (::link(FPath.c_str(), path.c_str()) != 0) {
        error = errno == EEXIST ? "a file of that name exists" : Reason(errno);
        return false;
    }
    ::unlink(FPath.c_str());
    std::lock_guard lock(FMutex);
    FPath = path;
    return true;
}

bool TLiveFile::Failed() const {
    std::lock_guard lock(FMutex);
    return FFailed;
}

std::uint64_t TLiveFile::Syncs() const {
    std::lock_guard lock(FMutex);
    return FSyncs;
}

// Only the first failure calls OnFailure, and it does so outside the lock, so the handler may call
// Failed or Syncs.
void TLiveFile::Fail(const std::string& why) {
    bool first = false;
    {
        std::lock_guard lock(FMutex);
        first = !FFailed;
        FFailed = true;
        FQueue.clear();
    }
    if (first && OnFailure) OnFailure(why);
}

void TLiveFile::Run() {
    std::unique_lock lock(FMutex);
    for (;;) {
        const auto due = [this] { return !FQueue.empty() || FStop || FFlushWanted > FSyncedUpTo; };
        // While written lines are not yet synced the wait ends after SyncLook at the latest, so
        // the once-a-second sync is checked five times a second; otherwise the thread sleeps until
        // work arrives.
        if (FWritten > FSyncedUpTo)
            FWake.wait_for(lock, SyncLook, due);
        else
            FWake.wait(lock, due);
        std::deque<std::string> lines;
        lines.swap(FQueue);
        const bool failed = FFailed;
        lock.unlock();
        // Each line in one write where the system takes it whole.
        for (const std::string& line : lines) {
            if (failed) break;
            std::size_t done = 0;
            while (done < line.size()) {
                const ssize_t n = ::write(FFd, line.data() + done, line.size() - done);
                if (n < 0 && errno == EINTR) continue;
                if (n <= 0) {
                    Fail(Reason(n < 0 ? errno : EIO));
                    break;
                }
                done += static_cast<std::size_t>(n);
            }
            if (done < line.size()) break;
        }
        lock.lock();
        // The whole batch is counted even when a write failed partway; the failure branch below
        // then makes the counters equal.
        FWritten += lines.size();
        const std::int64_t now = FNow();
        const bool dirty = FWritten > FSyncedUpTo;
        // A flush syncs once, when every line it waits for is written.
        const bool flushDue = FFlushWanted > FSyncedUpTo && FWritten >= FFlushWanted;
        // Syncs when there are unsynced lines and no failure, and either the writer is stopping, a
        // flush is due, or a second has passed since the last sync: lines written 0, 300 and 900
        // ms after a sync at 0 are synced together on the first wake at or after 1000 ms.
        if (dirty && !FFailed && (FStop || flushDue || now - FLastSyncMs >= SyncEveryMs)) {
            const std::uint64_t upTo = FWritten;
            lock.unlock();
            const bool synced = ::fdatasync(FFd) == 0 || errno == EINVAL; // a device that cannot sync
            const int error = errno;
            if (!synced) Fail(Reason(error));
            lock.lock();
            ++FSyncs;
            FLastSyncMs = now;
            // Only lines written before the sync began count as synced; lines appended during it
            // wait for the next sync.
            FSyncedUpTo = upTo;
        } else if (FFailed) {
            // Nothing more reaches the disk: no one waits for it.
            FSyncedUpTo = FWritten = FAppended;
        }
        FDone.notify_all();
        // The thread returns only once the queue is empty, so lines appended before destruction
        // are still written and synced.
        if (FStop && FQueue.empty()) return;
    }
}

bool LiveFileLocked(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    // A shared non-blocking lock is refused with EWOULDBLOCK only while an exclusive lock is held,
    // even in this same process, since each open has its own lock; close releases the probe's own
    // lock.
    const bool locked = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return locked;
}
