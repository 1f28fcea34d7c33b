/*
 * Checks DeskFonts: each TDeskFace has a name and a family list, and DeskFont builds a QFont with
 * the given pixel size and weight. The family the font database actually resolves must be the face
 * itself or its metric-compatible substitute, which keeps text widths unchanged. Further tests
 * check that the narrow face really is narrower, and that design points convert to pixels and
 * back.
 */
#include "platform/qt/DeskFonts.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <gtest/gtest.h>

namespace {

TEST(DeskFonts, EachFaceResolvesToItselfOrItsMetricCompatibleStandIn) {
    const struct {
        TDeskFace Face;
        const char* Name;
        const char* StandIn;
    } cases[] = {
        {TDeskFace::Arial, "Arial", "Liberation Sans"},
        {TDeskFace::ArialNarrow, "Arial Narrow", "Liberation Sans Narrow"},
        {TDeskFace::MsSansSerif, "MS Sans Serif", "Liberation Sans"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(DeskFaceName(c.Face), QString::fromLatin1(c.Name));
        // The family list is exactly the face's name followed by its substitute, in that order.
        EXPECT_EQ(DeskFaceFamilies(c.Face), QStringList({c.Name, c.StandIn}));
        const QFont font = DeskFont(c.Face, 13, QFont::Bold);
        EXPECT_EQ(font.pixelSize(), 13);
        EXPECT_EQ(font.weight(), QFont::Bold);
        // What the font database actually gives: the face or its stand-in,
        // never some other face that would change the texts' widths.
        const QString resolved = QFontInfo(font).family();
        // This depends on the installed fonts. It passes only if one of the two families is
        // present.
        EXPECT_TRUE(resolved == QString::fromLatin1(c.Name) || resolved == QString::fromLatin1(c.StandIn))
            << resolved.toStdString();
        EXPECT_TRUE(QFontInfo(font).bold());
    }
    // Without a weight argument the font is Normal.
    EXPECT_EQ(DeskFont(TDeskFace::Arial, 11).weight(), QFont::Normal);
}

TEST(DeskFonts, NarrowIsNarrower) {
    const QString text = QStringLiteral("Biztonságvédelmi rudak");
    const int wide = QFontMetrics(DeskFont(TDeskFace::Arial, 16)).horizontalAdvance(text);
    const int narrow = QFontMetrics(DeskFont(TDeskFace::ArialNarrow, 16)).horizontalAdvance(text);
    // At 16 pixels the narrow face must take under 90% of the regular width.
    EXPECT_LT(narrow, wide * 0.9);
}

TEST(DeskFonts, PointsOfTheDesignInPixels) {
    // The pairs follow points × 4 / 3, rounded: 8 → 10.67 → 11, and 14 → 18.67 → 19.
    // DeskFontPoints turns each pixel size back into its points.
    const std::pair<int, int> cases[] = {{8, 11}, {12, 16}, {14, 19}, {10, 13}};
    for (const auto& [points, pixels] : cases) {
        EXPECT_EQ(DeskPixels(points), pixels) << points;
        EXPECT_EQ(DeskFontPoints(DeskFont(TDeskFace::Arial, DeskPixels(points))), points) << points;
    }
    QFont byPoints;
    byPoints.setPointSizeF(9.4);
    // A font sized in points also works: 9.4 points gives 9.
    EXPECT_EQ(DeskFontPoints(byPoints), 9);
}

} // namespace
