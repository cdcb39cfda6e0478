// The decimal separator Read data uses for the value fields of tab-delimited
// files, as the user chose it: the regional one, "." or ",". The choice is kept
// from one run of the program to the next; a stored value that is none of the
// three loads as the regional one. Neither load nor save throws.
#pragma once

#include <QString>

class QSettings;

namespace vantor {

enum class SeparatorChoice { Regional, Dot, Comma };

// The byte the reader is given for the choice.
char SeparatorFor(SeparatorChoice choice);

// The words shown in the window, in the order of the enumeration.
QString SeparatorCaption(SeparatorChoice choice);

SeparatorChoice LoadSeparatorChoice(QSettings& settings);
void SaveSeparatorChoice(QSettings& settings, SeparatorChoice choice);

// The same, in the user's settings of organisation "Vantor", application "Vantor".
SeparatorChoice LoadSeparatorChoice();
void SaveSeparatorChoice(SeparatorChoice choice);

}  // namespace vantor
