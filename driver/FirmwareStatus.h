#pragma once
// Texts of the firmware's command status codes, in two wordings.

namespace quovarn {

// The text of a firmware status code 1..254 in the chosen wording; null for
// codes outside that range and for codes without an entry.
const char* firmwareStatusText(int code, bool alternativeWording);

// The text of the tool's own status of a read whose answer came with a good
// status but fewer bytes than the record it reads (kShortAnswer).
const char* shortAnswerText(bool alternativeWording);

} // namespace quovarn
