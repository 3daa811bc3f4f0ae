#pragma once
// Texts of the firmware's command status codes, in two wordings.

namespace quovarn {

// The text of a firmware status code 1..254 in the chosen wording; null for
// codes outside that range and for codes without an entry.
const char* firmwareStatusText(int code, bool alternativeWording);

} // namespace quovarn
