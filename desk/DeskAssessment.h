#pragma once
// A lesson's assessment at the desk: the evaluation of its criteria, what the
// run took besides them (the backtracks and the states opened, which a
// backtrack keeps) and what the lesson forbids. Qt-free.

#include "lessons/Criteria.h"

#include <string>
#include <vector>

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

// Which of a criterion's texts the desk shows: 0 English, 1 Hungarian. A
// criterion's texts are English and Hungarian; another language reads the
// English one. The language file's text 0 names its language.
int CriterionLanguage();

// The texts of the criteria still open (the hidden ones too), in the desk's language.
std::vector<std::string> OpenCriteria(const TDeskAssessment& assessment);

// NAME_assessment.txt beside the results file NAME.txt.
std::string AssessmentFilePath(const std::string& resultsPath);
