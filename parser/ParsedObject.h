#pragma once
// The parsed command as the rest of the system sees it: verb, controller
// index and whether the command grammar built it.

#include <cstdint>

namespace quovarn::parser {

class ParsedObject {
public:
    ParsedObject(uint16_t verb, uint8_t index) : verb_(verb), index_(index) {}
    virtual ParsedObject* create() const = 0;
    virtual ~ParsedObject() = default;

    uint16_t getVerb() const { return verb_; }
    uint8_t getIndex() const { return index_; }
    void setIndex(uint8_t index) { index_ = index; }
    bool isNewSyntax() const { return newSyntax_; }
    void setNewSyntax(int flag) { newSyntax_ = flag != 0; }

protected:
    uint16_t verb_;
    uint8_t index_;
    bool newSyntax_ = false;
};

} // namespace quovarn::parser
