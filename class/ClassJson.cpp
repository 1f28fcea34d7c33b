/*
 * Writes and reads the flat JSON objects of the class link. TJsonWriter appends each key and value
 * to a text that starts with "{", inserting the commas itself, and Text closes a copy without
 * changing the builder. ReadJsonObject runs a single-pass TReader over the text with a byte
 * cursor. It accepts exactly one object whose values are strings, numbers, true or false, and
 * fills a TJsonObject map. The map's typed accessors give nothing for an absent key or one of
 * another type. A failure comes back as an Error naming the byte offset where reading stopped.
 */
#include "class/ClassJson.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

std::string JsonQuoted(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    out += '"';
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (u < 0x20 || u == 0x7f) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", u);
                out += buf;
            } else {
                out += c;
            }
        }
    }
    out += '"';
    return out;
}

// FText starts as "{", so a length above 1 means a pair is already written and a comma is due.
// After Add("a", 1) FText is {"a":1, and the next key gets a comma first. Duplicate keys are not
// checked here.
void TJsonWriter::Key(std::string_view key) {
    if (FText.size() > 1) FText += ',';
    FText += JsonQuoted(key);
    FText += ':';
}

TJsonWriter& TJsonWriter::Add(std::string_view key, std::string_view value) {
    Key(key);
    FText += JsonQuoted(value);
    return *this;
}

TJsonWriter& TJsonWriter::Add(std::string_view key, double value) {
    Key(key);
    if (!std::isfinite(value)) {
        FText += "null";
    } else {
        // Shortest round-trip form with the point, whatever the locale.
        char buf[32];
        const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
        FText.append(buf, ec == std::errc() ? end : buf);
    }
    return *this;
}

// Written exactly, but the reader stores every number as a double, so values beyond 2^53 come back
// rounded.
TJsonWriter& TJsonWriter::Add(std::string_view key, std::int64_t value) {
    Key(key);
    FText += std::to_string(value);
    return *this;
}

TJsonWriter& TJsonWriter::Add(std::string_view key, bool value) {
    Key(key);
    FText += value ? "true" : "false";
    return *this;
}

// The pointer refers into Fields and lives as long as the object. It is nullptr for an absent key
// or a non-string value.
const std::string* TJsonObject::String(std::string_view key) const {
    const auto it = Fields.find(key);
    return it == Fields.end() ? nullptr : std::get_if<std::string>(&it->second);
}

// A key holding a string or bool gives nullopt just as an absent key does.
std::optional<double> TJsonObject::Number(std::string_view key) const {
    const auto it = Fields.find(key);
    if (it == Fields.end()) return std::nullopt;
    if (const double* d = std::get_if<double>(&it->second)) return *d;
    return std::nullopt;
}

std::optional<bool> TJsonObject::Bool(std::string_view key) const {
    const auto it = Fields.find(key);
    if (it == Fields.end()) return std::nullopt;
    if (const bool* b = std::get_if<bool>(&it->second)) return *b;
    return std::nullopt;
}

namespace {

// Reads one object level only, so it needs no recursion. s is the text, i the cursor, and error
// the most specific reason a helper gave, which Read prefers to its own generic message.
class TReader {
public:
    explicit TReader(std::string_view text)
        : s(text) {}

    // Each pair is read as key, ':', value, and only then checked for a duplicate and for the
    // count. The 65th key fails because Fields already holds JsonMaxKeys. Only blanks may follow
    // the closing brace.
    TJsonRead Read() {
        TJsonRead r;
        Blanks();
        if (!Take('{')) return Fail("an object expected");
        Blanks();
        if (!Take('}')) {
            for (;;) {
                Blanks();
                std::string key;
                if (!String(key)) return Fail(error.empty() ? "a key expected" : error);
                Blanks();
                if (!Take(':')) return Fail("':' expected");
                Blanks();
                TJsonValue value;
                if (!Value(value)) return Fail(error.empty() ? "a value expected" : error);
                if (r.Object.Fields.count(key) != 0) return Fail("key \"" + key + "\" twice");
                if (r.Object.Fields.size() >= JsonMaxKeys) return Fail("too many keys");
                r.Object.Fields.emplace(std::move(key), std::move(value));
                Blanks();
                if (Take('}')) break;
                if (!Take(',')) return Fail("',' or '}' expected");
            }
        }
        Blanks();
        if (i != s.size()) return Fail("text after the object");
        r.Ok = true;
        return r;
    }

private:
    // Returns a fresh TJsonRead, so Ok is false and no partly read fields come out. Example
    // message: "at byte 7: ':' expected".
    TJsonRead Fail(const std::string& why) {
        TJsonRead r;
        r.Error = "at byte " + std::to_string(i) + ": " + why;
        return r;
    }
    void Blanks() {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\n' || s[i] == '\r')) ++i;
    }
    bool Take(char c) {
        if (i < s.size() && s[i] == c) {
            ++i;
            return true;
        }
        return false;
    }
    // Picks a UTF-8 form of 1 to 4 bytes by range; 0xE9 gives 0xC3 0xA9. The callers pass at most
    // 0x10FFFF and never a lone surrogate.
    static void Utf8(std::string& out, unsigned cp) {
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    bool Hex4(unsigned& v) {
        if (s.size() - i < 4) return false;
        v = 0;
        for (int k = 0; k < 4; ++k) {
            const char c = s[i++];
            v <<= 4;
            if (c >= '0' && c <= '9')
                v |= static_cast<unsigned>(c - '0');
            else if (c >= 'a' && c <= 'f')
                v |= static_cast<unsigned>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                v |= static_cast<unsigned>(c - 'A' + 10);
            else
                return false;
        }
        return true;
    }
    // Returns false without setting error when i is not at a quote, so Read then reports "a key
    // expected". Raw bytes below 0x20 are refused, while bytes from 0x80 up are copied unchecked.
    bool String(std::string& out) {
        if (!Take('"')) return false;
        while (i < s.size()) {
            const char c = s[i++];
            if (c == '"') return true;
            if (static_cast<unsigned char>(c) < 0x20) {
                error = "a control character in a string";
                return false;
            }
            if (c != '\\') {
                out += c;
                continue;
            }
            if (i >= s.size()) break;
            const char e = s[i++];
            switch (e) {
            case '"':
                out += '"';
                break;
            case '\\':
                out += '\\';
                break;
            case '/':
                out += '/';
                break;
            case 'b':
                out += '\b';
                break;
            case 'f':
                out += '\f';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case 'u': {
                unsigned cp = 0;
                if (!Hex4(cp)) {
                    error = "a bad \\u escape";
                    return false;
                }
                if (cp >= 0xD800 && cp < 0xDC00) {
                    unsigned low = 0;
                    if (!Take('\\') || !Take('u') || !Hex4(low) || low < 0xDC00 || low >= 0xE000) {
                        error = "a lone surrogate";
                        return false;
                    }
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                } else if (cp >= 0xDC00 && cp < 0xE000) {
                    error = "a lone surrogate";
                    return false;
                }
                Utf8(out, cp);
                break;
            }
            default:
                error = "a bad escape";
                return false;
            }
        }
        error = "an unterminated string";
        return false;
    }
    // At the end of the text this returns false with no error, so Read reports "a value expected".
    // null is never a value, and objects and arrays are refused as nested.
    bool Value(TJsonValue& value) {
        if (i >= s.size()) return false;
        const char c = s[i];
        if (c == '"') {
            std::string text;
            if (!String(text)) return false;
            value = std::move(text);
            return true;
        }
        // The literal is matched without looking at what follows, so "trueX" takes "true" and then
        // fails at X with "',' or '}' expected".
        if (s.substr(i, 4) == "true") {
            i += 4;
            value = true;
            return true;
        }
        if (s.substr(i, 5) == "false") {
            i += 5;
            value = false;
            return true;
        }
        // The scan runs greedily over digits, '.', 'e', 'E', '+' and '-', and from_chars must then
        // use all of it. "1-2" is scanned whole and refused as a bad number; 1e999 is refused as
        // out of range or not finite.
        if (c == '-' || (c >= '0' && c <= '9')) {
            const std::size_t start = i;
            if (s[i] == '-') ++i;
            while (i < s.size() && ((s[i] >= '0' && s[i] <= '9') || s[i] == '.' || s[i] == 'e' ||
                                    s[i] == 'E' || s[i] == '+' || s[i] == '-'))
                ++i;
            // from_chars reads the point whatever the locale.
            const std::string_view number = s.substr(start, i - start);
            double d = 0.0;
            const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), d);
            if (ec != std::errc() || end != number.data() + number.size() || !std::isfinite(d)) {
                error = "a bad number";
                return false;
            }
            value = d;
            return true;
        }
        error = c == '{' || c == '[' ? "a nested value" : "a value expected";
        return false;
    }

    std::string_view s;
    std::size_t i = 0;
    std::string error;
};

} // namespace

TJsonRead ReadJsonObject(std::string_view text) {
    return TReader(text).Read();
}
