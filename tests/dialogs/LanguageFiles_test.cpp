// The language files that ship with the desk: complete, well-formed, and worded
// so that each caption fits the control that shows it.
#include "platform/Files.h"
#include "platform/Profile.h"
#include "platform/TextEncoding.h"
#include "platform/qt/DeskFonts.h"
#include "tests/support/NamedTexts.h"
#include "texts/LangText.h"

#include <QFontMetrics>
#include <QString>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// Every language file in the source folder: a language added later is held to
// the same rules.
std::vector<std::string> ShippedFiles() {
    // Only names ending in exactly .ini are taken. The sort gives every test the same order,
    // whatever order the directory listing returns.
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(REACTOR_LANGUAGES_SOURCE))
        if (entry.path().extension() == ".ini") files.push_back(entry.path().filename().string());
    std::sort(files.begin(), files.end());
    return files;
}
// Both lists are built once, when the test program starts, and every test below shares them.
const std::vector<std::string> Shipped = ShippedFiles();
const std::vector<std::int32_t> TextNumbers = NamedTextNumbers();

std::string Source(const std::string& name) {
    return std::string(REACTOR_LANGUAGES_SOURCE) + "/" + name;
}
// Source is the file kept with the code, and Copy is the one the build places in the Languages
// folder beside the executables; the tests compare the two.
std::string Copy(const std::string& name) {
    return std::string(REACTOR_BIN_DIR) + "/Languages/" + name;
}

TEST(LanguageFiles, EnglishAndMagyarShip) {
    // Each name must appear exactly once, not merely at least once.
    EXPECT_EQ(std::count(Shipped.begin(), Shipped.end(), "English.ini"), 1);
    EXPECT_EQ(std::count(Shipped.begin(), Shipped.end(), "Magyar.ini"), 1);
}

std::string Bytes(const std::string& path) {
    // The file is read whole and unconverted, so encoding and line ends are compared byte for
    // byte. A file that cannot be opened gives an empty string.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(LanguageFiles, EveryShippedFileHoldsEveryText) {
    for (const std::string& name : Shipped) {
        ASSERT_TRUE(FileExists(Source(name))) << name;
        const std::string bytes = Bytes(Source(name));
        EXPECT_TRUE(IsValidUtf8(bytes)) << name;
        TProfile ini(Source(name));
        for (std::int32_t n : TextNumbers) {
            // The default starts with a control character that no real text holds, so an absent
            // key can be told apart from a present one.
            const std::string text = ini.ReadString("General", LangTextKey(n), "\x01missing");
            EXPECT_NE(text, "\x01missing") << name << " lacks text " << n;
            EXPECT_FALSE(text.empty()) << name << " has an empty text " << n;
            // None is the caption shown when no language is loaded, so a text reading None could
            // not be told apart from a missing one.
            EXPECT_NE(text, "None") << name << " text " << n;
        }
        // Every key is one the desk asks for: a mistyped key would leave its
        // text at "None".
        for (const std::string& key : ini.Keys("General")) {
            const bool known = std::any_of(TextNumbers.begin(), TextNumbers.end(),
                                           [&](std::int32_t n) { return LangTextKey(n) == key; });
            EXPECT_TRUE(known) << name << " has the unknown key " << key;
        }
        // With every key known and no number named twice, an equal count means the keys and the
        // numbers match one to one.
        EXPECT_EQ(ini.Keys("General").size(), TextNumbers.size()) << name;
    }
}

// The %1, %2, ... a text holds, in order of their numbers.
std::string Blanks(const std::string& text) {
    // Each of %1 to %9 counts once, however often it appears, and the digits are listed in number
    // order, not by position. "%2 of %1" and "%1, %2" both give "12", so a translation may reorder
    // its blanks.
    std::string blanks;
    for (char n = '1'; n <= '9'; ++n)
        if (text.find(std::string("%") + n) != std::string::npos) blanks += n;
    return blanks;
}

TEST(LanguageFiles, EveryTextFillsTheBlanksOfTheEnglishOne) {
    // A translation that drops or adds a %N shows the wrong words, or a bare %N.
    TProfile english(Source("English.ini"));
    for (const std::string& name : Shipped) {
        TProfile ini(Source(name));
        // A text absent from both files reads empty in both and passes here; the completeness test
        // catches it.
        for (std::int32_t n : TextNumbers)
            EXPECT_EQ(Blanks(ini.ReadString("General", LangTextKey(n), "")),
                      Blanks(english.ReadString("General", LangTextKey(n), "")))
                << name << " text " << n;
    }
}

TEST(LanguageFiles, EachNumberHasOneName) {
    // Two names of one number would be two meanings of one text.
    std::vector<std::int32_t> sorted = TextNumbers;
    std::sort(sorted.begin(), sorted.end());
    // On a sorted list a repeated number stands next to its twin, and adjacent_find returns that
    // spot.
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
}

TEST(LanguageFiles, TheBuildCopiesThemBesideTheExecutables) {
    for (const std::string& name : Shipped) {
        ASSERT_TRUE(FileExists(Copy(name))) << Copy(name);
        // The copy must match its source byte for byte, so a stale build copy fails.
        EXPECT_EQ(Bytes(Copy(name)), Bytes(Source(name))) << name;
    }
}

TEST(LanguageFiles, TextsThatOthersExtendHaveTheirBlanks) {
    for (const std::string& name : Shipped) {
        TProfile ini(Source(name));
        const auto text = [&](int n) { return ini.ReadString("General", LangTextKey(n), ""); };
        // A number or the identifier follows these directly.
        EXPECT_EQ(text(TextInletSet).back(), ' ') << name;
        EXPECT_EQ(text(TextResultsTitle).back(), ' ') << name;
        // The column heading: its two texts make one line of 13 columns.
        const std::string heading = text(TextResultsColumnsStart) + text(TextResultsColumnsEnd);
        // Twelve semicolons split the joined heading into 13 fields, and the absence of ";;" means
        // none of those fields is empty.
        EXPECT_EQ(std::count(heading.begin(), heading.end(), ';'), 12) << name;
        EXPECT_EQ(heading.find(";;"), std::string::npos) << name;
        // The first half ends in a separator and a blank, so the second half starts a new column
        // when the two are joined.
        EXPECT_EQ(text(TextResultsColumnsStart).substr(text(TextResultsColumnsStart).size() - 2), "; ")
            << name;
        // The help file's base name is a plain file name.
        EXPECT_EQ(text(TextHelpFile).find_first_of("/\\. "), std::string::npos) << name;
    }
}

// Fonts of the desk's controls: Arial or Arial Narrow, bold, pixel sizes.
QFont Font(int px, bool narrow = false) {
    // The narrow flag selects the condensed face; every font here is bold.
    return DeskFont(narrow ? TDeskFace::ArialNarrow : TDeskFace::Arial, px, QFont::Bold);
}

TEST(LanguageFiles, CaptionsFitTheirControls) {
    // N is the text number, Suffix is what the desk adds after the text, Upper is whether the
    // control shows it in capitals, and MaxWidth is the number of pixels it may take. For example,
    // the 102-wide reset button leaves 94, four pixels of margin on each side.
    const struct {
        int N;
        const char* Suffix;
        bool Upper;
        QFont Font;
        int MaxWidth; // the control's width less its margins, or the room the label has
        const char* Control;
    } cases[] = {
        {TextOK, "", false, Font(11), 49, "OK button of the message box, beside its glyph"},
        {TextCancel, "", false, Font(11), 49, "Cancel button of the message box, beside its glyph"},
        {TextAbort, "", false, Font(11), 61, "Abort button, beside its glyph"},
        {TextYes, "", false, Font(11), 31, "Yes button, beside its glyph"},
        {TextIgnore, "", false, Font(11), 61, "Ignore button, beside its glyph"},
        {TextNo, "", false, Font(11), 37, "No button, beside its glyph"},
        {TextRetry, "", false, Font(11), 37, "Retry button, beside its glyph"},
        {TextResetButton, "", false, Font(16), 94, "reset button, 102 wide"},
        {TextHelpClose, "", false, Font(13), 67, "help window's close button, 75 wide"},
        {TextPumpStop, "", false, Font(13), 55, "pump switch, 63 wide"},
        {TextPumpStart, "", false, Font(13), 55, "pump switch, 63 wide"},
        {TextPeriodMeter, "", false, Font(19), 209, "period meter's caption field, 237 wide"},
        {TextPowerMeter, "", false, Font(19), 209, "power meter's caption field, 237 wide"},
        {TextRangeAutomatic, "", false, Font(16), 158, "range mode field, 166 wide"},
        {TextRangeManual, "", false, Font(16), 158, "range mode field, 166 wide"},
        {TextManualButton, "", false, Font(16), 67, "range mode button, 75 wide"},
        {TextAuto, "", false, Font(16), 67, "range mode button, 75 wide"},
        {TextAuto, "", true, Font(16), 67, "automatic control button, 75 wide"},
        {TextMan, "", false, Font(16), 67, "automatic control button, 75 wide"},
        {TextAuto, "", false, Font(11), 27, "regulating rod's caption, 31 wide"},
        {TextMan, "", false, Font(11), 27, "regulating rod's caption, 31 wide"},
        {TextSafetyRod, "2", false, Font(11), 27, "safety rod's caption, 31 wide"},
        {TextRodOut, "", false, Font(13), 40, "fully-out lamp label, 42 to the box's edge"},
        {TextRodIn, "", false, Font(13), 37, "fully-in lamp label, beside the IN button"},
        {TextPumpRunning, "", false, Font(13), 61, "pump state on the 65-wide lamp"},
        {TextPumpStopped, "", false, Font(13), 61, "pump state on the 65-wide lamp"},
        {TextRangeUp, "", true, Font(16, true), 67, "range up button, 75 wide"},
        {TextRangeDown, "", true, Font(16, true), 67, "range down button, 75 wide"},
        {TextSourceOutButton, "", true, Font(16), 40, "source out button, 48 wide"},
        {TextSourceInButton, "", true, Font(16), 41, "source in button, 49 wide"},
        {TextSafetyRodsHeading, "", false, Font(16), 233, "heading over the 241-wide safety rods panel"},
        {TextControlRodsHeading, "", false, Font(16), 217, "heading over the 225-wide control rods panel"},
        {TextSourceHeading, "", false, Font(16), 161, "heading of the source box, from 44 in a 209 box"},
        {TextSetPointHeading, "", false, Font(16), 180, "set-point heading, from 41 in a 225 panel"},
        {TextInletLabel, "", false, Font(13), 95, "inlet label, up to its spin box"},
        {TextScramHeading, "", false, Font(16), 178, "SCRAM box heading, from 83 in a 265 box"},
        {TextMessagesHeading, "", false, Font(16), 224, "message list heading, up to the temperatures"},
        {TextTemperaturesHeading, "", false, Font(16), 150, "temperatures heading, from 50 in a 204 box"},
        {TextFuelLabel, "", false, Font(13), 112, "fuel label, up to its read-out"},
        {TextCladdingLabel, "", false, Font(13), 112, "cladding label, up to its read-out"},
        {TextCoolantLabel, "", false, Font(13), 111, "coolant label, up to its read-out"},
        {TextPumpLabelTop, "", false, Font(13), 75, "pump label over the 79-wide frame"},
        {TextPumpLabelBottom, "", false, Font(13), 75, "pump label over the 79-wide frame"},
        {TextLoginPrompt, "", false, Font(11), 217, "identifier prompt, 233-wide dialog"},
    };
    for (const std::string& name : Shipped) {
        TProfile ini(Source(name));
        // A text shown by several controls, such as TextAuto, is checked against each of them, in
        // that control's own font, case and room.
        for (const auto& c : cases) {
            // A missing key reads as empty and so fits anything; EveryShippedFileHoldsEveryText
            // reports it instead.
            QString text = QString::fromStdString(ini.ReadString("General", LangTextKey(c.N), "") + c.Suffix);
            // Upper-casing comes before measuring because capitals can be wider than the lower
            // case.
            if (c.Upper) text = text.toUpper();
            text.remove(QLatin1Char('&')); // the mnemonic mark is not drawn
            // horizontalAdvance is how far the pen moves over the whole string, which is the width
            // the caption takes when drawn on one line.
            const int width = QFontMetrics(c.Font).horizontalAdvance(text);
            // The message gives the file, the number, the measured text, its width and the
            // control, so an over-long translation can be found and shortened.
            EXPECT_LE(width, c.MaxWidth) << name << " text " << c.N << " \"" << text.toStdString() << "\" is "
                                         << width << " pixels: " << c.Control;
        }
    }
}

} // namespace
