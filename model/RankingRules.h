// The small rules the ranking is built from, free of the model so they can be checked on their own:
// the rulebook codes, the metric cut, the height text key and the count-back over two lists of
// best-first mark values.
#pragma once

#include <array>

namespace ranking {

// Values of "\General\Rulebook".
enum Rulebook : int {
    RulebookNCAA = 0,
    RulebookUSATF = 1,
    RulebookWorldAthletics = 2,
    RulebookHighSchool = 3,
};

// The rulebook as the configuration holds it now.
int CurrentRulebook();

// Metric marks are compared to the hundredth, cut (not rounded) after a tiny nudge against
// binary representation error.
double CutToHundredths(double value);

// A valid mark value is a positive distance or height; 0 and the negative codes are not.
inline bool IsValidMarkValue(double value) { return value > 0; }

// Heights are compared through their "%06.2lf" text: two heights that show the same are equal.
// The key is that text, NUL-terminated.
using HeightKey = std::array<char, 40>;
HeightKey MakeHeightKey(double height);
// Negative when a's text sorts below b's, 0 when the texts are equal, positive above.
int CompareHeightTexts(double a, double b);

// Outcome of one comparison between athletes A and B.
enum class Better { A, B, Equal };

// Compares A's first g values with B's first c values (each list best first), position by
// position for min(g, c) positions. metric: cut both values to hundredths first. countBack:
// equal values go on to the next position; without it they end the comparison as equal.
Better CompareValueLists(const double* a, int g, const double* b, int c, bool metric, bool countBack);

// Whether the rulebook counts back on equal values for the given rank type: always, except the
// comparison without count-back (type 4) under NCAA and High School.
bool CountsBack(int rulebook, int rankType);

} // namespace ranking
