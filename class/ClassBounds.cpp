/*
 * Cuts, escapes, splits and joins texts to fit the class link's byte bounds. Utf8Length decides
 * which bytes form a well-formed UTF-8 character, so PlainLine and ChunkText handle any other byte
 * on its own. QuotedCost prices each byte as a JSON string escape would, and ChunkText sizes its
 * pieces by that price. CutQuotes and PlainLine build their text in full and then pass it to
 * CutText, which applies the final bound and adds the "..." mark.
 */
#include "class/ClassBounds.h"

#include "platform/TextEncoding.h"

#include <cstdio>

namespace {

constexpr std::string_view Ellipsis = "...";

bool Continuation(unsigned char c) {
    // Continuation bytes have the form 10xxxxxx; CutQuotes counts a character at each byte that is
    // not one.
    return (c & 0xC0) == 0x80;
}

// The length of the well-formed UTF-8 character at text[at], or 0 when the
// bytes there are none.
std::size_t Utf8Length(std::string_view text, std::size_t at) {
    // Precondition: at < text.size(). Bytes past the lead are read only after the length check
    // below.
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(text[at + k]); };
    const unsigned char lead = b(0);
    if (lead < 0x80) return 1;
    std::size_t n = 0;
    // The second byte's range is 0x80 to 0xBF unless the lead narrows it. Leads 0x80 to 0xC1 and
    // 0xF5 and up fall to the else branch and give 0.
    unsigned char low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        n = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        n = 3;
        if (lead == 0xE0) low = 0xA0;  // no overlong form
        if (lead == 0xED) high = 0x9F; // no surrogate
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        n = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F; // nothing above U+10FFFF
    } else {
        return 0;
    }
    // A character cut off by the end of the text counts as no UTF-8.
    if (text.size() - at < n) return 0;
    if (b(1) < low || b(1) > high) return 0;
    for (std::size_t k = 2; k < n; ++k)
        if (!Continuation(b(k))) return 0;
    return n;
}

// What one byte costs as a JSON string's content (JsonQuoted's escapes).
std::size_t QuotedCost(unsigned char c) {
    if (c == '"' || c == '\\' || c == '\n' || c == '\r' || c == '\t') return 2;
    // Other control bytes and DEL take a six-byte escape; bytes 0x80 and up count as themselves.
    if (c < 0x20 || c == 0x7f) return 6;
    return 1;
}

} // namespace

std::string CutText(std::string_view text, std::size_t maxBytes) {
    if (text.size() <= maxBytes) return std::string(text);
    // When maxBytes leaves no room beyond the mark, only its first maxBytes dots are returned, so
    // maxBytes 2 gives "..". Otherwise 20 ASCII bytes cut to 10 keep 7 bytes and then "...".
    if (maxBytes <= Ellipsis.size()) return std::string(Ellipsis.substr(0, maxBytes));
    std::string out(text.substr(0, Utf8BoundaryAtOrBelow(text, maxBytes - Ellipsis.size())));
    out += Ellipsis;
    return out;
}

std::string CutQuotes(std::string_view text, std::size_t maxBytes) {
    std::string out;
    // One pass, and nothing kept beyond the bound: a text of megabytes costs
    // its reading alone.
    bool inside = false;
    std::size_t chars = 0;
    std::size_t i = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        // A quote toggles inside and resets the count. Closing an over-long stretch puts the mark
        // before the quote, so 100 quoted characters become 80 followed by "...".
        if (c == '"') {
            if (inside && chars > QuoteBound) out += Ellipsis;
            inside = !inside;
            chars = 0;
            out += c;
            continue;
        }
        if (inside) {
            // A character is counted at its first byte, so a stretch keeps QuoteBound characters
            // whatever their UTF-8 width.
            if (!Continuation(static_cast<unsigned char>(c))) ++chars;
            if (chars > QuoteBound) continue;
        }
        out += c;
        // The loop stops once the output is surely past maxBytes, so CutText still sees an
        // over-long text and marks the cut.
        if (out.size() > maxBytes + 4) break;
    }
    // A quote left open at the end gets its mark too, but only when the loop has read the whole
    // text.
    if (i == text.size() && inside && chars > QuoteBound) out += Ellipsis;
    return CutText(out, maxBytes);
}

std::string PlainLine(std::string_view text, std::size_t maxBytes) {
    std::string out;
    out.reserve(std::min(text.size(), maxBytes) + 8);
    // The loop stops once out is past maxBytes, so a huge input costs no more than the bound;
    // CutText then trims the rest and marks the cut.
    for (std::size_t i = 0; i < text.size() && out.size() <= maxBytes; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        char buf[8];
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c < 0x20 || c == 0x7f) {
            std::snprintf(buf, sizeof buf, "\\x%02X", c);
            out += buf;
        } else if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            const std::size_t n = Utf8Length(text, i);
            // A byte that opens no valid character is escaped alone, and the next byte is tried
            // afresh, so a valid character right after it still shows.
            if (n == 0) {
                std::snprintf(buf, sizeof buf, "\\x%02X", c);
                out += buf;
                continue;
            }
            const std::string_view ch = text.substr(i, n);
            if (ch == "\xC2\x85" || ch == "\xE2\x80\xA8" || ch == "\xE2\x80\xA9") {
                out += ch == "\xC2\x85" ? "\\u0085" : ch == "\xE2\x80\xA8" ? "\\u2028" : "\\u2029";
            } else {
                out += ch;
            }
            // This skips the rest of the character; the loop's ++i takes the last step.
            i += n - 1;
        }
    }
    return CutText(out, maxBytes);
}

std::vector<std::string> ChunkText(std::string_view text, std::size_t maxQuoted) {
    std::vector<std::string> pieces;
    // The two quotes, and room for the widest character or escape.
    const std::size_t room = maxQuoted > 8 ? maxQuoted - 2 : 6;
    std::size_t start = 0, cost = 0, i = 0;
    while (i < text.size()) {
        std::size_t n = Utf8Length(text, i);
        // A byte outside UTF-8 becomes a unit of one byte.
        if (n == 0) n = 1;
        std::size_t c = 0;
        for (std::size_t k = 0; k < n; ++k) c += QuotedCost(static_cast<unsigned char>(text[i + k]));
        // The check i > start lets a character costlier than room still go alone into a piece, so
        // no piece is empty and the loop always advances. Example: maxQuoted 10 gives room 8, and
        // "abcdefgh\n" costs 8 for the letters plus 2 for the newline, so it splits into
        // "abcdefgh" and "\n".
        if (cost + c > room && i > start) {
            pieces.emplace_back(text.substr(start, i - start));
            start = i;
            cost = 0;
        }
        cost += c;
        i += n;
    }
    // The pieces.empty() case turns an empty text into one empty piece.
    if (start < text.size() || pieces.empty()) pieces.emplace_back(text.substr(start));
    return pieces;
}

std::string JoinList(const std::vector<std::string>& items) {
    std::string out;
    for (const std::string& item : items) {
        if (item.empty() || item.find('|') != std::string::npos) continue;
        if (!out.empty()) out += '|';
        out += item;
    }
    return out;
}

std::vector<std::string> SplitList(std::string_view list, std::size_t maxItems, std::size_t maxBytes) {
    std::vector<std::string> items;
    std::size_t at = 0;
    // The loop ends once at passes list.size(); maxItems stops it early. Example: "a||b|" gives
    // "a" and "b", and an empty list gives no items.
    while (at <= list.size() && items.size() < maxItems) {
        const std::size_t bar = std::min(list.find('|', at), list.size());
        // bar == at marks an empty item (two bars in a row, or a leading or trailing bar), which
        // is skipped.
        if (bar > at) items.push_back(CutText(list.substr(at, bar - at), maxBytes));
        at = bar + 1;
    }
    return items;
}
