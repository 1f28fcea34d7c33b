// The desk for a screen reader: names, roles and values through Qt's
// accessibility interface, in both shipped languages, and the lines told.

#include "controls/UpDown.h"
#include "desk/AccessTexts.h"
#include "desk/DeskAccessible.h"
#include "desk/DeskTexts.h"
#include "desk/GuidanceTexts.h"
#include "results/ResultsTexts.h"
#include "tests/desk/DeskFixture.h"

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <set>
#include <vector>

namespace {

using DeskAccessibleTest = DeskTest;

// Qt returns null for a widget with no accessible interface, so the first test asserts on the
// result before reading it.
QAccessibleInterface* Of(QWidget* widget) {
    return QAccessible::queryAccessibleInterface(widget);
}

TEST_F(DeskAccessibleTest, EveryControlAndReadOutHasANameAndARoleInBothLanguages) {
    // The whole check runs once per shipped language, and SCOPED_TRACE tags any failure with the
    // language it came from.
    for (const char* language : {"English", "Magyar"}) {
        SCOPED_TRACE(language);
        // Restarts the desk with empty data in that language, so every name and description is
        // drawn from its texts.
        Start("", language);
        std::vector<QWidget*> shown = {desk->BV1->SpinButt,
                                       desk->BV2->SpinButt,
                                       desk->ManRod->SpinButt,
                                       desk->AutoRod->SpinButt,
                                       desk->BitBtn1,
                                       desk->BitBtn2,
                                       desk->BitBtn3,
                                       desk->BitBtn4,
                                       desk->BitBtn5,
                                       desk->BitBtn6,
                                       desk->BitBtn7,
                                       desk->BitBtn8,
                                       desk->Button1,
                                       desk->UpDown1,
                                       desk->UpDown2,
                                       desk->Memo1,
                                       desk->Muszer1,
                                       desk->Muszer2,
                                       desk->Edit1,
                                       desk->Edit3,
                                       desk->Edit4,
                                       desk->Edit5,
                                       desk->Edit6,
                                       desk->Edit7,
                                       desk->Shape1,
                                       desk->Shape2,
                                       desk->ScramLight,
                                       desk->Shape4,
                                       desk->Label10};
        // Each rod's own read-out field must be named too; it goes into the same list, so the
        // uniqueness count below covers it.
        for (TCntrlRod* rod : {desk->BV1, desk->BV2, desk->ManRod, desk->AutoRod})
            shown.push_back(rod->Edit1);
        // A set drops duplicates, so its size equals the widget count only when every name is
        // distinct.
        std::set<QString> names;
        for (QWidget* w : shown) {
            QAccessibleInterface* a = Of(w);
            ASSERT_NE(a, nullptr) << w->metaObject()->className();
            const QString name = a->text(QAccessible::Name);
            EXPECT_FALSE(name.isEmpty())
                << w->metaObject()->className() << " " << w->objectName().toStdString();
            // A literal "None" counts as no name, just as an empty one does.
            EXPECT_NE(name, QStringLiteral("None")) << w->metaObject()->className();
            // Client is the role Qt gives a plain widget, so each control must report a specific
            // role such as a spin box or indicator.
            EXPECT_NE(a->role(), QAccessible::Client)
                << name.toStdString() << " " << w->metaObject()->className();
            names.insert(name);
        }
        // No two controls or read-outs share a name: the two control rods
        // (both captioned MAN) are told apart.
        EXPECT_EQ(names.size(), shown.size());
        // The two rods share a caption but differ in name, and the tip text goes into the
        // description rather than the name.
        EXPECT_EQ(Of(desk->ManRod->SpinButt)->text(QAccessible::Name), Text(AccManualRod));
        EXPECT_EQ(Of(desk->AutoRod->SpinButt)->text(QAccessible::Name), Text(AccAutoRod));
        EXPECT_EQ(Of(desk->ManRod->SpinButt)->text(QAccessible::Description), Text(TipManualRod));
        // A lamp's state comes first in its description, where every reader hears it.
        EXPECT_EQ(Of(desk->ScramLight)->text(QAccessible::Description),
                  Text(AccDark) + QStringLiteral(". ") + Text(TipScramLamp));
    }
}

TEST_F(DeskAccessibleTest, RodsMetersAndLampsGiveTheirValues) {
    QAccessibleInterface* spin = Of(desk->BV1->SpinButt);
    EXPECT_EQ(spin->role(), QAccessible::SpinBox);
    QAccessibleValueInterface* value = spin->valueInterface();
    ASSERT_NE(value, nullptr);
    // The value interface reports the rod's travel range, here up to 600.
    EXPECT_EQ(value->maximumValue().toInt(), 600);
    SourceIn();
    // One up click and 25 ticks move the rod off zero, so the checks below compare a moved
    // position, not the resting one.
    desk->BV1->SpinButton1UpClick();
    Ticks(25);
    EXPECT_EQ(value->currentValue().toInt(), desk->BV1->Position());
    EXPECT_EQ(spin->text(QAccessible::Value), QString::number(desk->BV1->Position()));
    EXPECT_GT(desk->BV1->Position(), 0);

    QAccessibleInterface* power = Of(desk->Muszer2);
    EXPECT_FALSE(power->text(QAccessible::Value).isEmpty());
    // The meter's spoken value starts with the digits its read-out shows, with the padding
    // trimmed.
    EXPECT_TRUE(power->text(QAccessible::Value).startsWith(desk->Muszer2->Edit1->text().trimmed()));

    QAccessibleInterface* lamp = Of(desk->ScramLight);
    EXPECT_EQ(lamp->role(), QAccessible::Indicator);
    EXPECT_EQ(lamp->text(QAccessible::Value), Text(AccDark));
    // The trip lights the lamp within the click itself, with no tick needed before the value turns
    // from dark to lit.
    desk->BitBtn1->click();
    EXPECT_TRUE(desk->Tripped());
    EXPECT_EQ(lamp->text(QAccessible::Value), Text(AccLit));
    EXPECT_TRUE(desk->ScramLight->Lit());
}

TEST_F(DeskAccessibleTest, MessageLinesAndTripsAreToldMeterValuesAreNot) {
    QStringList told;
    // The hook captures the local list by reference, so it is cleared at the end before the list
    // goes out of scope.
    OnAnnounce = [&](const QString& line) { told.append(line); };
    Ticks(50); // the meters move; nothing is told
    EXPECT_TRUE(told.isEmpty()) << told.join('\n').toStdString();
    desk->BitBtn6Click(); // source in: its lines
    ASSERT_FALSE(told.isEmpty());
    // Message lines are told as they are written, so the last one told is the last one in the
    // list.
    EXPECT_EQ(told.back(), desk->MessageLines().back());
    told.clear();
    desk->BitBtn1->click();
    // A lamp's change is told as its name, a colon and its new state.
    EXPECT_TRUE(told.contains(Text(AccScramLamp) + QStringLiteral(": ") + Text(AccLit)));
    bool trip = false;
    // Message lines carry a time prefix, so the trip line is matched by its ending.
    for (const QString& line : told) trip = trip || line.endsWith(Text(TextScramByHand));
    EXPECT_TRUE(trip) << told.join('\n').toStdString();
    OnAnnounce = nullptr;
}

} // namespace
