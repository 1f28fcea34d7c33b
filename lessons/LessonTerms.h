#pragma once
// The terms of a lesson's conditions and criteria, TERM [and TERM]...: one
// grammar for both, so that a criterion reads what a condition reads. Qt-free.

#include "lessons/Lesson.h"

#include <string>
#include <string_view>
#include <vector>

// Parses the terms from w[i] on; on success i is past the last term and
// count is the number of terms. missing and form say what is expected when
// no term follows. On failure error and why say what is wrong.
bool ParseTerms(const std::vector<std::string_view>& w, std::size_t& i, std::array<TTerm, MaxTerms>& terms,
                int& count, const std::string& missing, const std::string& form, std::string& error,
                TTextReason& why);

// The value a term reads.
double TermValue(const TTerm& term, const TLessonReadings& r);
