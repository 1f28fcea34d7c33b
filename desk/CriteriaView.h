#pragma once
// The criteria of the lesson that plays and where each stands (met, open,
// failed, with the time left), for the student beside the desk and for the
// teacher in the instructor's window, who sees the hidden ones too.

#include <QTreeWidget>

#include "lessons/Criteria.h"

#include <cstdint>
#include <vector>

struct TDeskAssessment;

class TCriteriaView : public QTreeWidget {
public:
    TCriteriaView(bool teacher, QWidget* parent);
    // Shows the assessment at lesson time nowMs; null clears the list. Only
    // texts that change are set, so a tick that changes nothing repaints nothing.
    void Show(const TDeskAssessment* assessment, std::int64_t nowMs);
    void SetTexts();

private:
    bool FTeacher;
    // What the list shows: a tick that changes none of it sets no text.
    std::vector<TCriterionProgress> FShown;
    std::uint64_t FShownLeft = ~std::uint64_t{0}; // the seconds left, folded into one number
};
