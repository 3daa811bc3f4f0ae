#pragma once
// The SES device of an HBA's enclosure: the SEP named by the enclosure's
// "sep" answers RECEIVE DIAGNOSTIC RESULTS and SEND DIAGNOSTIC from the
// enclosure's "ses" content (the form the Corvane enclosures use, with
// thresholds, texts, secondary sub-enclosures and the additional element
// status page), and SEND DIAGNOSTIC changes that content.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quovarn::sim {

struct Hba;
struct EndDeviceRef;

// The answer of the SES device for the command, or none when the device
// is no enclosure's SES device or the command is not a diagnostic one.
// changed: the model was written (the state is saved); note: what the
// trace line of the request adds (MAINTENANCE OUT, SET TIMESTAMP: the
// target and the parameter list).
std::optional<uint8_t> sesDeviceRespond(Hba& h, const EndDeviceRef& r, const uint8_t* cdb, size_t cdbLength,
                                        const std::vector<uint8_t>& dataOut, std::vector<uint8_t>& data,
                                        std::vector<uint8_t>& sense, bool& changed, std::string& note);

} // namespace quovarn::sim
