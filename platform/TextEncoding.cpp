/*
 * Converts the byte encodings of language files and editors into UTF-8, the desk's inner form.
 * IsValidUtf8 decides whether bytes pass through unchanged. Otherwise Cp1250ToUtf8 maps each byte
 * through the high-half table, and AppendUtf8 writes the resulting code point. EditorText strips a
 * byte order mark and turns UTF-16 into UTF-8 through the same writer. Utf8PrefixBytes and
 * Utf8BoundaryAtOrBelow cut UTF-8 only where a character starts, as told by IsContinuation, and
 * QuotedText builds on the former.
 */
#include "platform/TextEncoding.h"

#include <array>
#include <cstdint>

namespace {

// Unicode code points of the bytes 0x80 to 0xFF of Windows-1250.
constexpr std::array<char16_t, 128> Cp1250High = {
    // 0x80
    0x20AC, 0xFFFD, 0x201A, 0xFFFD, 0x201E, 0x2026, 0x2020, 0x2021, //
    0xFFFD, 0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179, //
    // 0x90
    0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, //
    0xFFFD, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A, //
    // 0xA0
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7, //
    0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B, //
    // 0xB0
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7, //
    0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C, //
    // 0xC0
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7, //
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E, //
    // 0xD0
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7, //
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF, //
    // 0xE0
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7, //
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F, //
    // 0xF0
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7, //
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9, //
};

// Windows-1252 differs from Latin-1 only in 0x80 to 0x9F.
constexpr std::array<char16_t, 32> Cp1252C1 = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, //
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, //
    0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, //
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178, //
};

// Writes one code point as one to four bytes, chosen by its size: 0xE9 is below 0x800, so it gives
// 0xC0|(0xE9>>6) = 0xC3, then 0x80|(0xE9&0x3F) = 0xA9.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// A byte of the form 10xxxxxx continues a character and any other byte starts one, so counting and
// cutting test only this.
bool IsContinuation(unsigned char b) {
    return (b & 0xC0) == 0x80;
}

} // namespace

bool IsValidUtf8(std::string_view bytes) {
    std::size_t i = 0;
    const std::size_t n = bytes.size();
    while (i < n) {
        const auto b0 = static_cast<unsigned char>(bytes[i]);
        if (b0 < 0x80) {
            ++i;
            continue;
        }
        std::size_t len = 0;
        char32_t c = 0;
        // Leads C0 and C1 could only encode code points below 0x80, and F5..FF only ones above
        // U+10FFFF, so only C2..F4 may start a multi-byte character. The lead's low bits seed the
        // code point.
        if (b0 >= 0xC2 && b0 <= 0xDF) {
            len = 2;
            c = b0 & 0x1F;
        } else if (b0 >= 0xE0 && b0 <= 0xEF) {
            len = 3;
            c = b0 & 0x0F;
        } else if (b0 >= 0xF0 && b0 <= 0xF4) {
            len = 4;
            c = b0 & 0x07;
        } else {
            return false; // continuation byte, C0/C1 overlong lead, or F5..FF
        }
        // A sequence cut off by the end of the text makes it invalid.
        if (n - i < len) return false;
        for (std::size_t k = 1; k < len; ++k) {
            const auto b = static_cast<unsigned char>(bytes[i + k]);
            if (!IsContinuation(b)) return false;
            c = (c << 6) | (b & 0x3F);
        }
        // The decoded value catches what the lead alone cannot: E0 80 80 decodes to 0 (overlong),
        // ED A0 80 to 0xD800 (a surrogate), and F4 90 80 80 to 0x110000 (past U+10FFFF).
        if (len == 3 && (c < 0x800 || (c >= 0xD800 && c <= 0xDFFF))) return false;
        if (len == 4 && (c < 0x10000 || c > 0x10FFFF)) return false;
        i += len;
    }
    return true;
}

std::string Cp1250ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 2);
    for (char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        AppendUtf8(out, Cp1250ToUnicode(b));
    }
    return out;
}

char32_t Cp1250ToUnicode(unsigned char byte) {
    // Bytes below 0x80 are ASCII and map to themselves; the rest index the table from 0x80.
    return byte < 0x80 ? char32_t{byte} : char32_t{Cp1250High[byte - 0x80]};
}

char32_t Cp1252ToUnicode(unsigned char byte) {
    // Only 0x80..0x9F use the table; every other byte is its own code point.
    return byte >= 0x80 && byte < 0xA0 ? char32_t{Cp1252C1[byte - 0x80]} : char32_t{byte};
}

std::string DecodeText(std::string_view bytes) {
    // Pure ASCII is valid UTF-8 and passes unchanged. A single invalid sequence sends the whole
    // text through Windows-1250, not just that part.
    if (IsValidUtf8(bytes)) return std::string(bytes);
    return Cp1250ToUtf8(bytes);
}

std::size_t Utf8PrefixBytes(std::string_view text, std::size_t maxChars) {
    std::size_t chars = 0;
    // Counts lead bytes only and returns the offset of the lead after the first maxChars
    // characters. "aéb" (61 C3 A9 62) with maxChars 2 gives 3, and maxChars 0 gives 0.
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (IsContinuation(static_cast<unsigned char>(text[i]))) continue;
        if (chars == maxChars) return i;
        ++chars;
    }
    return text.size();
}

std::size_t Utf8BoundaryAtOrBelow(std::string_view text, std::size_t maxBytes) {
    if (text.size() <= maxBytes) return text.size();
    std::size_t cut = maxBytes;
    while (cut > 0 && IsContinuation(static_cast<unsigned char>(text[cut]))) --cut;
    return cut;
}

TByteOrderMark ByteOrderMarkOf(std::string_view bytes) {
    // substr of a shorter text yields fewer bytes, so a short text simply fails the comparison.
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") return TByteOrderMark::Utf8;
    if (bytes.substr(0, 2) == "\xFF\xFE") return TByteOrderMark::Utf16LE;
    if (bytes.substr(0, 2) == "\xFE\xFF") return TByteOrderMark::Utf16BE;
    return TByteOrderMark::None;
}

namespace {

std::string Utf16ToUtf8(std::string_view bytes, bool littleEndian) {
    constexpr char32_t Replacement = 0xFFFD;
    std::string out;
    out.reserve(bytes.size());
    const auto unit = [&](std::size_t i) -> char32_t {
        const auto a = static_cast<unsigned char>(bytes[i]), b = static_cast<unsigned char>(bytes[i + 1]);
        return littleEndian ? (b << 8 | a) : (a << 8 | b);
    };
    std::size_t i = 0;
    for (; i + 1 < bytes.size(); i += 2) {
        const char32_t u = unit(i);
        // A high surrogate followed by a low one forms one code point: D83D DE00 gives 0x10000 +
        // (0x3D << 10) + 0x200 = 0x1F600. The i + 3 test keeps the second unit inside the text.
        if (u >= 0xD800 && u < 0xDC00 && i + 3 < bytes.size()) {
            const char32_t low = unit(i + 2);
            if (low >= 0xDC00 && low < 0xE000) {
                AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
                i += 2;
                continue;
            }
        }
        // A surrogate without its partner becomes U+FFFD.
        AppendUtf8(out, (u >= 0xD800 && u < 0xE000) ? Replacement : u);
    }
    // An odd last byte is left when the loop stops and becomes one U+FFFD.
    if (i < bytes.size()) AppendUtf8(out, Replacement);
    return out;
}

} // namespace

std::string EditorText(std::string_view bytes) {
    switch (ByteOrderMarkOf(bytes)) {
    case TByteOrderMark::Utf8:
        return std::string(bytes.substr(3));
    case TByteOrderMark::Utf16LE:
        return Utf16ToUtf8(bytes.substr(2), true);
    case TByteOrderMark::Utf16BE:
        return Utf16ToUtf8(bytes.substr(2), false);
    case TByteOrderMark::None:
        break;
    }
    // Without a mark the bytes come back undecoded; no encoding is guessed here.
    return std::string(bytes);
}

std::string QuotedText(std::string_view text, std::size_t maxChars) {
    const std::size_t bytes = Utf8PrefixBytes(text, maxChars);
    // The ellipsis is added only when something was cut, so a text of exactly maxChars characters
    // comes back whole.
    if (bytes >= text.size()) return std::string(text);
    return std::string(text.substr(0, bytes)) + "\u2026";
}
