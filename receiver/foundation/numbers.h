#pragma once

#include <cstdint>
#include <string_view>

// How settings and catalogue numbers are read: the text's leading decimal
// number, blanks ignored, "." as decimal point; a text that does not begin
// with a number reads as 0.
namespace orv {

double LeadingNumber(std::string_view text);

// Rounds to the nearest whole number, a half going to the even neighbour.
double RoundHalfEven(double value);

// Leading number rounded half to even and clamped into the type's range.
int32_t ToInt32(std::string_view text);
int16_t ToInt16(std::string_view text);

// A switch is on exactly when the text reads as the number 1.
bool IsSwitchOn(std::string_view text);

}  // namespace orv
