#pragma once

#include <cstdint>
#include <string>

namespace orv {

// The n-th field (counted from 0) of text, split at delimiter. An empty
// delimiter becomes TAB when the text holds one, else ";" when it holds one.
// A missing field, or a negative n, gives the empty text.
std::string GetField(const std::string& text, int16_t n, const std::string& delimiter);

// Replaces every occurrence of search (never empty) in text. The search goes
// on after each inserted replacement, so a replacement is never searched
// again.
void ReplaceAll(std::string& text, const std::string& search, const std::string& replacement);

}  // namespace orv
