#include "desk/CriteriaView.h"

#include "desk/AssessmentTexts.h"
#include "desk/DeskAssessment.h"
#include "platform/qt/DeskLook.h"
#include "texts/LangText.h"
#include "texts/qt/DeskText.h"

#include <QHeaderView>

#include <algorithm>

namespace {

int StateText(TCriterionState state) {
    switch (state) {
    case TCriterionState::Met:
        return TextCriterionMet;
    case TCriterionState::Failed:
        return TextCriterionFailed;
    case TCriterionState::NotApplicable:
        return TextCriterionNotApplicable;
    case TCriterionState::Open:
        break;
    }
    return TextCriterionOpen;
}

// A state is told in words and a mark, never by colour alone.
QString StateMark(TCriterionState state, bool near) {
    switch (state) {
    case TCriterionState::Met:
        return QStringLiteral("✔ ");
    case TCriterionState::Failed:
        return QStringLiteral("✘ ");
    case TCriterionState::NotApplicable:
        return QStringLiteral("– ");
    case TCriterionState::Open:
        break;
    }
    return near ? QStringLiteral("! ") : QStringLiteral("· ");
}

void SetIfChanged(QTreeWidgetItem* item, int column, const QString& text) {
    if (item->text(column) != text) item->setText(column, text);
}

} // namespace

TCriteriaView::TCriteriaView(bool teacher, QWidget* parent)
    : QTreeWidget(parent)
    , FTeacher(teacher) {
    setObjectName(QStringLiteral("CriteriaView"));
    setColumnCount(3);
    setRootIsDecorated(false);
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::TabFocus);
    // The dock's caption names the list: no header of its own.
    setHeaderHidden(true);
    header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    header()->setSectionResizeMode(1, QHeaderView::Stretch);
    header()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    header()->setStretchLastSection(false);
    setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    SetTexts();
}

void TCriteriaView::SetTexts() {
    FShown.clear(); // the language's words come at the next showing
    setHeaderLabels({QString(), DeskText(TextCriteriaCaption), QString()});
    setAccessibleName(DeskText(TextCriteriaCaption));
}

void TCriteriaView::Show(const TDeskAssessment* a, std::int64_t nowMs) {
    // No lesson with criteria: no empty list in sight (the instructor's window).
    if (a == nullptr) {
        clear();
        FShown.clear();
        if (!isHidden()) hide();
        return;
    }
    if (isHidden()) show();
    const TAssessor& assessor = a->Assessor;
    // The times left show in whole seconds: a tick that changes neither them
    // nor the criteria's progress changes nothing shown.
    std::uint64_t left = 0;
    for (std::size_t k = 0; k < assessor.Criteria().size(); ++k)
        left = left * 1000003u + static_cast<std::uint64_t>((assessor.TimeLeftMs(k, nowMs) + 999) / 1000);
    if (left == FShownLeft && assessor.Progress() == FShown &&
        topLevelItemCount() == static_cast<int>(assessor.Criteria().size()))
        return;
    FShownLeft = left;
    FShown = assessor.Progress();
    const auto& criteria = assessor.Criteria();
    const int language = CriterionLanguage();
    if (topLevelItemCount() != static_cast<int>(criteria.size())) {
        clear();
        for (std::size_t k = 0; k < criteria.size(); ++k) addTopLevelItem(new QTreeWidgetItem(this));
        // As tall as its lines (eight at the most, then it scrolls), so the
        // desk keeps its room.
        const int rows = std::min<int>(static_cast<int>(criteria.size()), 8);
        setMaximumHeight(rows * (fontMetrics().height() + 4) + 2 * frameWidth() + 4);
    }
    for (std::size_t k = 0; k < criteria.size(); ++k) {
        const TCriterionProgress& p = assessor.Progress()[k];
        QTreeWidgetItem* item = topLevelItem(static_cast<int>(k));
        const bool hidden = criteria[k].Hidden && !FTeacher;
        // A hidden criterion keeps its state from the student too until the end.
        SetIfChanged(item, 0, hidden ? QString() : StateMark(p.State, p.Near) + DeskText(StateText(p.State)));
        SetIfChanged(item, 1,
                     hidden ? DeskText(TextCriterionHidden)
                            : QString::fromStdString(criteria[k].Text[static_cast<std::size_t>(language)]));
        const std::int64_t left = hidden ? -1 : assessor.TimeLeftMs(k, nowMs);
        SetIfChanged(item, 2,
                     left < 0 ? QString() : DeskText(TextCriterionTimeLeft).arg((left + 999) / 1000));
    }
}
