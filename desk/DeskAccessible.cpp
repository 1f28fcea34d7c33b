/*
 * Names and describes the desk's controls for assistive technology, and tells lines to a screen
 * reader. SetAccessibleTexts walks small tables of rods and lamps and then single controls, taking
 * every name and description from DeskText. AnnounceToReader first hands each line to OnAnnounce.
 * When accessibility is active, it makes on first use a zero-size label child of the desk that a
 * factory, installed once, gives the alert role. It then shows that label anew with the line.
 */
#include "desk/DeskAccessible.h"

#include "controls/CntRod.h"
#include "controls/ControlParts.h"
#include "controls/ControlsAccessible.h"
#include "controls/UMuszr.h"
#include "controls/UpDown.h"
#include "desk/AccessTexts.h"
#include "desk/DeskTexts.h"
#include "desk/GuidanceTexts.h"
#include "desk/Main.h"
#include "platform/qt/DeskLook.h"
#include "texts/qt/DeskText.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

const QString AnnouncerName = QStringLiteral("deskAnnouncer");

// The announcer is an alert to a screen reader: AT-SPI readers present an
// alert as it shows (Qt's own alert event does not reach them).
QAccessibleInterface* AnnouncerFactory(const QString& className, QObject* object) {
    // Only the desk's announcer label matches. For every other object the factory returns null, so
    // Qt builds its usual interface.
    if (className == QLatin1String("QLabel") && object->objectName() == AnnouncerName)
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::AlertMessage);
    return nullptr;
}

// Writes a name or description only when it differs, so calling again after a language change sets
// nothing already in place.
void Name(QWidget* widget, const QString& name, const QString& description = {}) {
    if (widget->accessibleName() != name) widget->setAccessibleName(name);
    // An empty description leaves whatever description the widget already has.
    if (!description.isEmpty() && widget->accessibleDescription() != description)
        widget->setAccessibleDescription(description);
}

} // namespace

void SetAccessibleTexts(TForm1& d) {
    InstallControlsAccessible();
    // Each rod's name text and tip text. The rod and its spin button share both, its position
    // field names itself after the rod, and Edit2 gets the bare name.
    const struct {
        TCntrlRod* Rod;
        int Name;
        int Tip;
    } rods[] = {{d.BV1, AccSafetyRod1, TipSafetyRod},
                {d.BV2, AccSafetyRod2, TipSafetyRod},
                {d.ManRod, AccManualRod, TipManualRod},
                {d.AutoRod, AccAutoRod, TipAutoRod}};
    for (const auto& r : rods) {
        const QString name = DeskText(r.Name);
        Name(r.Rod, name, DeskText(r.Tip));
        Name(r.Rod->SpinButt, name, DeskText(r.Tip));
        // The position text's placeholder is filled with the rod's name.
        Name(r.Rod->Edit1, DeskText(AccRodPosition).arg(name), DeskText(AccRodPositionTip));
        Name(r.Rod->Edit2, name);
    }
    Name(d.BitBtn6, DeskText(AccSourceIn));
    Name(d.BitBtn7, DeskText(AccSourceOut));
    Name(d.BitBtn3, DeskText(AccRangeDown));
    Name(d.BitBtn4, DeskText(AccRangeUp));
    Name(d.Edit1, DeskText(AccRangeMode));
    // Buttons whose captions change with the state they offer, or say too little.
    Name(d.Button1, DeskText(AccPump));
    Name(d.BitBtn5, DeskText(AccRangeModeButton));
    Name(d.BitBtn2, DeskText(AccAutoControl));
    Name(d.Muszer1, DeskText(TextPeriodMeter));
    Name(d.Muszer2, DeskText(TextPowerMeter));
    Name(d.Edit3, DeskText(TextSetPointHeading));
    Name(d.UpDown1, DeskText(AccSetPointArrows), DeskText(TipSetPointArrows));
    Name(d.UpDown2, DeskText(AccInletArrows), DeskText(TipInlet));
    Name(d.Memo1, DeskText(TextMessagesHeading));
    Name(d.Edit4, DeskText(TextFuelLabel));
    Name(d.Edit5, DeskText(TextCladdingLabel));
    Name(d.Edit6, DeskText(TextCoolantLabel));
    Name(d.Edit7, DeskText(TextInletLabel));
    Name(d.Label10, DeskText(AccReactivity));
    // Both words are looked up once and given to every lamp, which then says its state with them.
    const QString lit = DeskText(AccLit), dark = DeskText(AccDark);
    const std::pair<TShape*, int> lamps[] = {{d.Shape1, AccSourceInLamp},
                                             {d.Shape2, AccSourceOutLamp},
                                             {d.ScramLight, AccScramLamp},
                                             {d.Shape4, AccPumpLamp}};
    for (const auto& [lamp, n] : lamps) {
        Name(lamp, DeskText(n));
        SetLampWords(lamp, lit, dark);
    }
}

// Called before the accessibility check, so it hears every line even when no screen reader is
// active.
std::function<void(const QString&)> OnAnnounce;

void AnnounceToReader(TForm1& desk, const QString& line) {
    if (OnAnnounce) OnAnnounce(line);
    if (!QAccessible::isActive()) return;
    auto* announcer = desk.findChild<QLabel*>(AnnouncerName, Qt::FindDirectChildrenOnly);
    if (announcer == nullptr) {
        // A function-local static runs the installation exactly once per process; the comma
        // expression only yields a value to initialise it with.
        static const bool installed = (QAccessible::installFactory(AnnouncerFactory), true);
        (void)installed;
        // Seen by a screen reader, not by the eye: no room on the desk.
        announcer = new QLabel(&desk);
        announcer->setObjectName(AnnouncerName);
        // Zero size keeps the label out of sight while it still counts as shown.
        announcer->setGeometry(0, 0, 0, 0);
    }
    // Each line shows the alert anew, which is what the reader presents.
    announcer->hide();
    announcer->setText(line);
    announcer->setAccessibleName(line);
    announcer->show();
    // The alert event is sent as well, after the label holds the new text and name.
    QAccessibleEvent event(announcer, QAccessible::Alert);
    QAccessible::updateAccessibility(&event);
}
