// Keeps the window's method choice from one run of the program to the next.
//
// An empty choice (the classic path) is stored as such, so a user who went back
// to the classic path stays there. A stored choice that does not read back as a
// whole Method (an unknown word, a log offset not > 0, a sum of no variable) loads
// as the classic path rather than as a guess. Neither function throws.
#pragma once

#include <optional>

#include "analysis/compute/method.h"

class QSettings;

namespace vantor {

std::optional<Method> LoadMethodChoice(QSettings& settings);
void SaveMethodChoice(QSettings& settings, const std::optional<Method>& choice);

// The same, in the user's settings of organisation "Vantor", application "Vantor".
std::optional<Method> LoadMethodChoice();
void SaveMethodChoice(const std::optional<Method>& choice);

}  // namespace vantor
