// Keeps the window's method choice from one run of the program to the next.
//
// An empty choice (the classic path) is stored as such, so a user who went back
// to the classic path stays there. The words stored are those of
// analysis/compute/method_words.h. A stored choice that does not read back as a
// whole Method (an unknown word, a log offset not > 0, a sum of no variable, one
// CheckMethod refuses) loads as the classic path rather than as a guess; a
// choice stored before centring was a choice loads as centred. Neither
// function throws.
#pragma once

#include "ui/analysis_choice.h"

class QSettings;

namespace vantor {

AnalysisChoice LoadMethodChoice(QSettings& settings);
void SaveMethodChoice(QSettings& settings, const AnalysisChoice& choice);

// The same, in the user's settings of organisation "Vantor", application "Vantor".
AnalysisChoice LoadMethodChoice();
void SaveMethodChoice(const AnalysisChoice& choice);

}  // namespace vantor
