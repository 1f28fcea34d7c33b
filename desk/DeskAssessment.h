#pragma once
// A lesson's assessment at the desk: the evaluation of its criteria, what the
// run took besides them (the backtracks and the states opened, which a
// backtrack keeps) and what the lesson forbids. Qt-free.

#include "lessons/Criteria.h"

#include <string>

struct TDeskAssessment {
    TDeskAssessment(const TLesson& lesson, std::string name)
        : Name(std::move(name))
        , Forbids(lesson.Forbids)
        , Assessor(lesson.Criteria) {}
    std::string Name; // the lesson's file name
    TLessonForbids Forbids;
    TAssessor Assessor;
    TAssessmentRecord Record;
};

// NAME_assessment.txt beside the results file NAME.txt.
std::string AssessmentFilePath(const std::string& resultsPath);
