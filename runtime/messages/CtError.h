#pragma once
// Turns a command's result code into the status members of a response
// document, and keeps the last error status of the run.

#include "runtime/json/Elements.h"

#include <cstdint>
#include <string>

namespace quovarn {

class CtError {
public:
    static CtError* getInstance();
    virtual ~CtError() = default;

    // Writes "Status Code", "Status", "Description" and, when the
    // information object has members, "Object Information" into the target.
    // Always 0.
    int addStatusMembers(int32_t code, const std::string& description, const json::Object& information,
                         json::Object& target);

    void setStatusCode(uint16_t code);
    // The last status code, negated.
    int32_t getStatusCode() const;
    std::string getErrorText(uint16_t code) const;
    void printText(const std::string& text);
    // Sets the status code and prints the code's error text formatted with
    // the arguments (at most 1023 characters); nothing for a code without text.
    // The code is a 16-bit one, passed as unsigned: the parameter before the
    // variable arguments must not be of a type that undergoes promotion.
    void reportError(unsigned code, ...);

private:
    CtError() = default;
};

} // namespace quovarn

using quovarn::CtError;
