/*
 * Feeds a room a run of payloads as a broker would deliver them, then checks that its log lines,
 * the lines it keeps per desk, its identifiers, its power trails and its hand-in files stay within
 * their bounds. Hand-ins 1 to 3 are registered as sent before any payload arrives. The room's
 * clock is a local counter that moves 7 ms per payload, so the same input always gives the same
 * run.
 */
#include "FuzzTargets.h"

#include "FuzzFile.h"
#include "class/ClassBounds.h"
#include "platform/TextEncoding.h"
#include "station/ClassRoom.h"

#include <filesystem>
#include <string>
#include <vector>

// The input is a run of payloads, each a byte naming the desk and the topic,
// two bytes of length, and the payload; a room takes them as from the broker.
std::string FuzzClassRoom(const std::uint8_t* data, std::size_t size) {
    static const TFuzzFolder folder("classroom");
    std::error_code ec;
    // The folder is static and outlives each call, so hand-ins written for earlier inputs are
    // removed first; errors are ignored through ec.
    for (const auto& e : std::filesystem::directory_iterator(folder.Dir(), ec)) std::filesystem::remove(e.path(), ec);

    TClassRoom room("r1", folder.Dir());
    std::int64_t now = 0;
    room.NowMs = [&now] { return now; };
    std::string problem;
    room.OnLog = [&problem](const std::string& line) {
        if (line.size() > ShownLineBound || line.find('\n') != std::string::npos || !IsValidUtf8(line))
            problem = "a log line that is not one plain bounded line";
    };
    // The station asked for hand-ins 1 to 3 of every desk.
    for (std::int64_t id = 1; id <= 3; ++id) {
        TClassCommand c;
        c.Id = id;
        c.Action = TClassAction::HandIn;
        room.Sent(c, {});
    }
    static const char* const Kinds[] = {"state", "message", "status", "results", "answer", "command"};
    std::size_t at = 0;
    while (at + 3 <= size && problem.empty()) {
        const std::uint8_t head = data[at];
        // The length is big-endian in bytes 1 and 2 and clipped to what is left: bytes 0x01 0x00
        // ask for 256, but with 100 bytes left it takes 100, so each step moves by at least 3 and
        // the loop ends.
        const std::size_t length = std::min<std::size_t>((data[at + 1] << 8) | data[at + 2], size - at - 3);
        // Bits 4 and 5 of the head pick seat00 to seat03, and the low nibble modulo 6 picks the
        // kind: 0x25 gives seat02 and "command".
        const std::string topic =
            "reactor-desk/r1/seat0" + std::to_string(head >> 4 & 3) + "/" + Kinds[(head & 0x0f) % 6];
        room.Take(topic, std::string_view(reinterpret_cast<const char*>(data) + at + 3, length));
        at += 3 + length;
        now += 7;
    }
    if (!problem.empty()) return problem;
    for (const auto& [name, d] : room.Desks()) {
        if (d.Messages.size() > TClassRoom::MaxMessages) return "more lines kept than the bound";
        for (const std::string& line : d.Messages)
            if (line.size() > ShownLineBound || line.find('\n') != std::string::npos || !IsValidUtf8(line))
                return "a kept line that is not one plain bounded line";
        if (d.Identifier().size() > ShownLineBound) return "an identifier past its bound";
        // Only the span between the oldest and newest entries is checked, so a trail of one entry
        // always passes.
        if (d.PowerTrail.size() > 1 &&
            d.PowerTrail.back().first - d.PowerTrail.front().first > TClassRoom::TrailSeconds)
            return "a power trail longer than its ten minutes";
    }
    for (const std::string& path : room.HandedIn()) {
        // The path must begin with the folder and hold no further separator, so the file lies
        // directly in it.
        if (path.rfind(folder.Dir(), 0) != 0 || path.find('/', folder.Dir().size()) != std::string::npos)
            return "a hand-in written outside the folder";
        if (std::filesystem::path(path).filename().string().size() > 255) return "a hand-in name past 255 bytes";
    }
    return {};
}
