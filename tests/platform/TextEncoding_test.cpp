#include "platform/TextEncoding.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct TUtf8Case {
    const char* Name;
    std::string Bytes;
    bool Valid;
};

TEST(TextEncoding, Utf8Validity) {
    const TUtf8Case cases[] = {
        {"empty", "", true},
        {"ascii", "Reset", true},
        {"two-byte", "T\xC3\xB6rl\xC3\xA9s", true}, // Törlés
        {"three-byte", "\xE2\x82\xAC", true},       // euro sign
        {"four-byte", "\xF0\x9F\x98\x80", true},    // U+1F600
        {"highest", "\xF4\x8F\xBF\xBF", true},      // U+10FFFF
        {"lone continuation", "a\x80", false},
        {"cp1250 o double acute", "\xF5r", false}, // ő in Windows-1250
        {"truncated two-byte", "\xC3", false},
        {"truncated three-byte", "\xE2\x82", false},
        {"overlong slash", "\xC0\xAF", false},
        {"overlong three-byte", "\xE0\x80\xAF", false},
        {"surrogate", "\xED\xA0\x80", false},
        {"above U+10FFFF", "\xF4\x90\x80\x80", false},
        {"lead F5", "\xF5\x80\x80\x80", false},
        {"lead then ascii", "\xC3(", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsValidUtf8(c.Bytes), c.Valid) << c.Name;
}

TEST(TextEncoding, Cp1250DecodesCentralEuropeanLetters) {
    // "Hőmérsékletek", "Űrlap", "Łódź", "Škoda" and the euro sign, as
    // Windows-1250 writes them.
    EXPECT_EQ(Cp1250ToUtf8("H\xF5m\xE9rs\xE9kletek"), "H\xC5\x91m\xC3\xA9rs\xC3\xA9kletek");
    EXPECT_EQ(Cp1250ToUtf8("\xDBrlap"), "\xC5\xB0rlap");
    EXPECT_EQ(Cp1250ToUtf8("\xA3\xF3\x64\x9F"), "\xC5\x81\xC3\xB3\x64\xC5\xBA");
    EXPECT_EQ(Cp1250ToUtf8("\x8Akoda"), "\xC5\xA0koda");
    EXPECT_EQ(Cp1250ToUtf8("\x80"), "\xE2\x82\xAC");
    EXPECT_EQ(Cp1250ToUtf8("\xB0"
                           "C"),
              "\xC2\xB0"
              "C");
    // The bytes the code page leaves undefined show as the replacement mark.
    EXPECT_EQ(Cp1250ToUtf8("\x81\x98"), "\xEF\xBF\xBD\xEF\xBF\xBD");
    EXPECT_EQ(Cp1250ToUtf8("plain"), "plain");
}

TEST(TextEncoding, SingleBytesOfBothCodePages) {
    struct TCase {
        unsigned char Byte;
        char32_t Cp1250, Cp1252;
    } const cases[] = {
        {'A', U'A', U'A'},
        {0x80, U'\u20AC', U'\u20AC'}, // euro sign in both
        {0x83, U'\uFFFD', U'\u0192'}, // undefined in 1250, f with hook in 1252
        {0x8A, U'\u0160', U'\u0160'}, // S with caron in both
        {0x8D, U'\u0164', U'\uFFFD'}, // T with caron in 1250, undefined in 1252
        {0x9F, U'\u017A', U'\u0178'},
        {0xA0, U'\u00A0', U'\u00A0'},
        {0xD5, U'\u0150', U'\u00D5'}, // O double acute in 1250, O tilde in 1252
        {0xFB, U'\u0171', U'\u00FB'}, // u double acute in 1250, u circumflex in 1252
        {0xFF, U'\u02D9', U'\u00FF'},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Cp1250ToUnicode(c.Byte), c.Cp1250) << int(c.Byte);
        EXPECT_EQ(Cp1252ToUnicode(c.Byte), c.Cp1252) << int(c.Byte);
    }
    // The five bytes that Windows-1252 leaves undefined.
    for (unsigned char b : {0x81, 0x8D, 0x8F, 0x90, 0x9D}) EXPECT_EQ(Cp1252ToUnicode(b), U'\uFFFD') << int(b);
}

TEST(TextEncoding, EveryCp1250ByteGivesValidUtf8) {
    std::string all;
    for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
    const std::string text = Cp1250ToUtf8(all);
    EXPECT_TRUE(IsValidUtf8(text));
    EXPECT_EQ(Utf8PrefixBytes(text, 10000), text.size());
    EXPECT_EQ(text.size() - Utf8PrefixBytes(text, 255), 0u); // 255 characters in all
}

TEST(TextEncoding, DecodeKeepsUtf8AndConvertsTheRest) {
    EXPECT_EQ(DecodeText("\xC5\x91"), "\xC5\x91");                       // ő, already UTF-8
    EXPECT_EQ(DecodeText("\xF5"), "\xC5\x91");                           // ő, Windows-1250
    EXPECT_EQ(DecodeText("\xC3\xA9 \xE9"), "\xC4\x82\xC2\xA9 \xC3\xA9"); // mixed: all Windows-1250
}

TEST(TextEncoding, CutsFallOnCharacterBoundaries) {
    const std::string text = "a\xC5\x91\xE2\x82\xAC"
                             "b"; // a ő € b: 1 + 2 + 3 + 1 bytes
    EXPECT_EQ(Utf8PrefixBytes(text, 0), 0u);
    EXPECT_EQ(Utf8PrefixBytes(text, 1), 1u);
    EXPECT_EQ(Utf8PrefixBytes(text, 2), 3u);
    EXPECT_EQ(Utf8PrefixBytes(text, 3), 6u);
    EXPECT_EQ(Utf8PrefixBytes(text, 4), 7u);
    EXPECT_EQ(Utf8PrefixBytes(text, 99), 7u);
    EXPECT_EQ(Utf8BoundaryAtOrBelow(text, 2), 1u);
    EXPECT_EQ(Utf8BoundaryAtOrBelow(text, 3), 3u);
    EXPECT_EQ(Utf8BoundaryAtOrBelow(text, 5), 3u);
    EXPECT_EQ(Utf8BoundaryAtOrBelow(text, 6), 6u);
    EXPECT_EQ(Utf8BoundaryAtOrBelow(text, 100), 7u);
}

TEST(TextEncoding, AQuoteIsCutToItsBoundOnACharacter) {
    EXPECT_EQ(QuotedText("short"), "short");
    EXPECT_EQ(QuotedText(std::string(80, 'x')), std::string(80, 'x'));
    EXPECT_EQ(QuotedText(std::string(10'000'000, 'x')), std::string(80, 'x') + "\u2026");
    // 79 letters and then a two-byte character: the character stays whole.
    EXPECT_EQ(QuotedText(std::string(79, 'a') + "\xC3\xA9\xC3\xA9"), std::string(79, 'a') + "\xC3\xA9\u2026");
}

} // namespace
