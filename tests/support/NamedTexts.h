#pragma once
// Every text number that the program names, from the lists of the rooms: the
// texts that every language file must hold, and no others.

#include "class/ClassLinkTexts.h"
#include "class/ClassTexts.h"
#include "desk/AccessTexts.h"
#include "desk/AssessmentTexts.h"
#include "desk/DeskTexts.h"
#include "desk/DeskTimeTexts.h"
#include "desk/GuidanceTexts.h"
#include "dialogs/DialogTexts.h"
#include "dialogs/InstallTexts.h"
#include "lab/LabReportTexts.h"
#include "lab/LabTexts.h"
#include "lessons/LessonTexts.h"
#include "lessons/StateTexts.h"
#include "results/ResultsTexts.h"
#include "trends/TrendTexts.h"

#include <cstdint>
#include <iterator>
#include <vector>

inline std::vector<std::int32_t> NamedTextNumbers() {
    std::vector<std::int32_t> numbers;
    const auto add = [&](const auto& room) {
        numbers.insert(numbers.end(), std::begin(room), std::end(room));
    };
    add(AccessTextNumbers);
    add(AssessmentTextNumbers);
    add(ClassTextNumbers);
    add(ClassLinkTextNumbers);
    add(DeskTextNumbers);
    add(GuidanceTextNumbers);
    add(DeskTimeTextNumbers);
    add(LessonTextNumbers);
    add(DialogTextNumbers);
    add(InstallTextNumbers);
    add(LabTextNumbers);
    add(LabReportTextNumbers);
    add(ResultsTextNumbers);
    add(StateTextNumbers);
    add(TrendTextNumbers);
    return numbers;
}
