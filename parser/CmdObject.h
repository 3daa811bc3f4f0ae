#pragma once
// One parsed command of the command grammar: verb, controller number,
// object level, command-processor id, output mode, page value and the
// options in the order the grammar appended them.

#include "parser/KeyValue.h"
#include "parser/ParsedObject.h"
#include "runtime/os/LinkedList.h"

#include <cstdint>

namespace quovarn::parser {

constexpr uint16_t kNoVerb = 0xFFFF;
constexpr uint8_t kNoController = 255;
constexpr int kOutputJson = 1;
constexpr int kOutputText = 2;

class CmdObject : public ParsedObject {
public:
    CmdObject();
    // The per-controller copy: shares the source's option objects in a list
    // of its own; the page value is not copied.
    CmdObject(const CmdObject& source, uint8_t controller);
    CmdObject(const CmdObject&) = delete;
    CmdObject& operator=(const CmdObject&) = delete;
    ~CmdObject() override;

    ParsedObject* create() const override { return new CmdObject(); }

    void setVerb(int verb) { verb_ = static_cast<uint16_t>(verb); }
    void setObjectLevel(int level) { objectLevel_ = level; }
    void setCpid(int cpid) { cpid_ = static_cast<uint16_t>(cpid); }
    void setOutputMode(int mode) { outputMode_ = mode; }
    void setPageValue(int lines) { pageValue_ = lines; }

    int getObjectLevel() const { return objectLevel_; }
    int getSecondObjectLevel() const { return secondObjectLevel_; }
    uint16_t getCpid() const { return cpid_; }
    uint8_t getIndicator() const { return indicator_; }
    int getOutputMode() const { return outputMode_; }
    int getPageValue() const { return pageValue_; }
    LinkedList<KeyValue*>* getOptionList() const { return options_; }

private:
    int objectLevel_ = 0;
    int secondObjectLevel_ = 0;
    uint16_t cpid_ = 0;
    uint8_t indicator_ = 0;
    LinkedList<KeyValue*>* options_;
    int outputMode_ = kOutputText;
    int pageValue_ = 0;
};

} // namespace quovarn::parser
