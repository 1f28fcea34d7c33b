/*
 * Runs one payload through each reader and text bound of the class link and returns the first
 * broken rule, or an empty text. Shaped lines must come out as one bounded UTF-8 line without
 * control bytes, and chunks must join back to the input. A JSON object that reads, and a command
 * that checks, must read or check the same once written again. Whatever a decoded payload keeps
 * for showing must stay within its bound.
 */
#include "FuzzTargets.h"

#include "class/ClassBounds.h"
#include "class/ClassJson.h"
#include "class/ClassProtocol.h"
#include "platform/TextEncoding.h"

#include <string>
#include <string_view>

namespace {

// A line for a log or a list: one line, valid UTF-8, within its bound.
std::string CheckLine(const std::string& line, std::size_t bound) {
    // The size is checked first, then the encoding, then every byte below 0x20 and DEL; the first
    // failure is the one reported.
    if (line.size() > bound) return "a line past its bound";
    if (!IsValidUtf8(line)) return "a line that is no UTF-8";
    for (const char c : line)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return "a control character in a line";
    return {};
}

} // namespace

std::string FuzzClassWire(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);

    if (std::string p = CheckLine(PlainLine(input), ShownLineBound); !p.empty()) return p;
    // A bound of 7 makes the cut fall inside most inputs, where a multibyte character could be
    // split; the result must still be valid UTF-8.
    if (std::string p = CheckLine(PlainLine(input, 7), 7); !p.empty()) return p;
    if (CutQuotes(input).size() > ShownLineBound) return "a reason past its bound";
    if (CutText(input, 10).size() > 10) return "a cut past its bound";

    // Chunks join to the text, each within its bound as a JSON string.
    const std::size_t bound = 16 + size % 64;
    std::string joined;
    for (const std::string& piece : ChunkText(input, bound)) {
        // Each piece is measured as a quoted JSON string, so its escapes count against the bound.
        if (JsonQuoted(piece).size() > bound) return "a chunk past its bound";
        joined += piece;
    }
    if (joined != input) return "chunks that do not join to the text";

    // The reader: what reads, written again, reads the same.
    const TJsonRead r = ReadJsonObject(input);
    if (r.Ok) {
        TJsonWriter w;
        // Each string, number or boolean field is written again, and the fields read from that
        // text must equal the first read's.
        for (const auto& [key, value] : r.Object.Fields) {
            if (const auto* s = std::get_if<std::string>(&value)) w.Add(key, std::string_view(*s));
            if (const auto* d = std::get_if<double>(&value)) w.Add(key, *d);
            if (const auto* b = std::get_if<bool>(&value)) w.Add(key, *b);
        }
        const TJsonRead again = ReadJsonObject(w.Text());
        if (!again.Ok || again.Object.Fields != r.Object.Fields) return "an object that does not read back";
    }

    // Every payload reader; what each keeps for showing is bounded.
    if (const auto s = DecodeState(input)) {
        if (s->Identifier.size() > ShownLineBound || s->Run.size() > ShownNameBound)
            return "a state's text past its bound";
    }
    if (const auto a = DecodeAnswer(input)) {
        if (a->Reason.size() > ShownLineBound || a->Action.size() > ShownNameBound)
            return "an answer's text past its bound";
    }
    if (const auto st = DecodeFullStatus(input)) {
        if (st->Identifier.size() > ShownLineBound) return "a status's identifier past its bound";
        for (const std::string& item : SplitList(st->Faults))
            if (item.size() > ShownNameBound || item.find('|') != std::string::npos) return "a bad list item";
    }
    if (const auto res = DecodeResults(input)) {
        // A part must lie between 1 and Parts, and Parts must not pass MaxHandInParts: part 3 of 2
        // fails.
        if (res->Part < 1 || res->Part > res->Parts || res->Parts > MaxHandInParts) return "a part out of range";
    }
    (void)DecodeMessage(input);

    // A command that checks, written again, checks the same.
    std::string why, action;
    std::int64_t id = 0;
    // An accepted command is encoded for room r1 and checked again, and each compared field must
    // match. A refused command must leave a reason in why.
    if (const auto c = CheckCommand(input, "r1", why, &id, &action)) {
        std::string why2;
        const auto again = CheckCommand(EncodeCommand("r1", *c), "r1", why2);
        if (!again || again->Action != c->Action || again->Id != c->Id || again->Name != c->Name ||
            again->Text != c->Text || again->From != c->From || again->Of != c->Of)
            return "a command that does not check again: " + why2;
        if (c->Text.size() > MaxCommandText) return "a text past its bound";
    } else if (why.empty()) {
        return "a command refused without a reason";
    }
    return {};
}
