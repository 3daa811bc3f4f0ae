#pragma once
// Texts of the model that are not UTF-8 (an SPDM subject, a key id or a
// version text as the tool sent them) in a state that JSON can hold: every
// byte that is not part of a UTF-8 character is written as the code point
// U+10FF00 + byte of the last private-use plane, and read back as that
// byte. A character of that range in a text is written byte by byte the
// same way, so that every text comes back exactly.

#include "simulator/machine/Machine.h"

#include <string>

namespace quovarn::sim {

std::string escapeStateText(const std::string& bytes);
std::string unescapeStateText(const std::string& text);

// Every text of a JSON value, member names included, in place.
void escapeStateTexts(Json& j);
void unescapeStateTexts(Json& j);

} // namespace quovarn::sim
