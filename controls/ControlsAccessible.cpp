/*
 * Gives screen readers values for the desk's rod arrows, up-down boxes, lamps and meters. A
 * factory, registered once with Qt, matches each widget's class name and wraps it in one of four
 * accessible types; it returns null for anything else, so Qt uses its standard interfaces there.
 * The spin types read their numbers from the widget each time they are asked and ignore writes. A
 * lamp's value comes from two dynamic properties that SetLampWords stores on it; before that call
 * the value reads as an empty string.
 */
#include "controls/ControlsAccessible.h"

#include "controls/CntRod.h"
#include "controls/ControlParts.h"
#include "controls/UMuszr.h"
#include "controls/UpDown.h"

#include <QAccessibleWidget>
#include <QLineEdit>
#include <QVariant>

namespace {

// Property names shared by SetLampWords, which writes them, and TLampAccessible, which reads them.
const char* const LitWord = "deskLitWord";
const char* const DarkWord = "deskDarkWord";

// A rod's up and down arrows as one spin box over the rod's travel.
class TRodSpinAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit TRodSpinAccessible(QWidget* w)
        : QAccessibleWidget(w, QAccessible::SpinBox) {}
    // Without handing out the value interface here, readers would see a spin box with no current,
    // minimum or maximum value.
    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value) return QString::number(Position());
        return QAccessibleWidget::text(t);
    }
    QVariant currentValue() const override { return Position(); }
    void setCurrentValue(const QVariant&) override {} // the rod moves by its arrows only
    QVariant maximumValue() const override { return 600; }
    QVariant minimumValue() const override { return 0; }
    QVariant minimumStepSize() const override { return 1; }

private:
    // Walks up from the spin button to its nearest TCntrlRod ancestor and reports that rod's
    // position; a button with no rod above it reads 0.
    int Position() const {
        for (QObject* o = widget()->parent(); o != nullptr; o = o->parent())
            if (auto* rod = qobject_cast<TCntrlRod*>(o)) return rod->Position();
        return 0;
    }
};

// An up-down box: a spin box over its own range.
class TUpDownAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit TUpDownAccessible(QWidget* w)
        : QAccessibleWidget(w, QAccessible::SpinBox) {}
    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value) return QString::number(Box()->Position());
        return QAccessibleWidget::text(t);
    }
    QVariant currentValue() const override { return Box()->Position(); }
    void setCurrentValue(const QVariant&) override {} // set by its arrows, as the desk logs each step
    QVariant maximumValue() const override { return Box()->Max(); }
    QVariant minimumValue() const override { return Box()->Min(); }
    QVariant minimumStepSize() const override { return 1; }

private:
    // The static cast relies on the factory creating this type only for widgets whose class name
    // is TUpDown.
    const TUpDown* Box() const { return static_cast<const TUpDown*>(widget()); }
};

// A lamp: lit or dark, in the words the desk gave it.
class TLampAccessible : public QAccessibleWidget {
public:
    explicit TLampAccessible(QWidget* w)
        : QAccessibleWidget(w, QAccessible::Indicator) {}
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value) {
            const auto* lamp = static_cast<const TShape*>(widget());
            return widget()->property(lamp->Lit() ? LitWord : DarkWord).toString();
        }
        // AT-SPI carries no value in words: its readers hear the state first in the description.
        if (t == QAccessible::Description) {
            const QString tip = QAccessibleWidget::text(t);
            const QString state = text(QAccessible::Value);
            // For example, the value "lit" and the tooltip "Pump 1" give "lit. Pump 1"; with no
            // tooltip, just "lit".
            return tip.isEmpty() ? state : state + QStringLiteral(". ") + tip;
        }
        return QAccessibleWidget::text(t);
    }
};

// A meter: its value as its display shows it, mantissa and exponent.
class TMeterAccessible : public QAccessibleWidget {
public:
    explicit TMeterAccessible(QWidget* w)
        : QAccessibleWidget(w, QAccessible::StaticText) {}
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value) {
            const auto* meter = static_cast<const TMuszer*>(widget());
            const QString mantissa = meter->Edit1->text().trimmed();
            const QString exponent = meter->EdExp->text().trimmed();
            // For example, "1.234" and "-3" read "1.234 E-3"; an empty exponent, as the meter
            // shows with no value, leaves only the mantissa.
            return exponent.isEmpty() ? mantissa : mantissa + QStringLiteral(" E") + exponent;
        }
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface* DeskControlsFactory(const QString& className, QObject* object) {
    // Non-widget objects get null, so the static casts below only ever see widgets.
    if (object == nullptr || !object->isWidgetType()) return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    if (className == QLatin1String("TSpinButton")) return new TRodSpinAccessible(widget);
    // Only a shape that is a lamp gets the indicator; other shapes fall through to Qt's default.
    if (className == QLatin1String("TShape") && static_cast<TShape*>(widget)->IsLamp())
        return new TLampAccessible(widget);
    if (className == QLatin1String("TMuszer")) return new TMeterAccessible(widget);
    if (className == QLatin1String("TUpDown")) return new TUpDownAccessible(widget);
    return nullptr;
}

} // namespace

void InstallControlsAccessible() {
    // A function-local static is initialised once, so the factory is registered a single time
    // however often this is called.
    static const bool installed = [] {
        QAccessible::installFactory(DeskControlsFactory);
        return true;
    }();
    (void)installed;
}

void SetLampWords(QWidget* lamp, const QString& lit, const QString& dark) {
    lamp->setProperty(LitWord, lit);
    lamp->setProperty(DarkWord, dark);
}
