#include "parser/CmdObject.h"

namespace quovarn::parser {

CmdObject::CmdObject() : ParsedObject(kNoVerb, kNoController), options_(new LinkedList<KeyValue*>()) {}

CmdObject::CmdObject(const CmdObject& source, uint8_t controller)
    : ParsedObject(source.verb_, controller),
      objectLevel_(source.objectLevel_),
      secondObjectLevel_(source.secondObjectLevel_),
      cpid_(source.cpid_),
      indicator_(source.indicator_),
      options_(new LinkedList<KeyValue*>()),
      outputMode_(source.outputMode_),
      pageValue_(0)
{
    newSyntax_ = source.newSyntax_;
    for (KeyValue* option : *source.options_)
        options_->append(option);
}

CmdObject::~CmdObject()
{
    options_->clear();
    delete options_;
}

} // namespace quovarn::parser
