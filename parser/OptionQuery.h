#pragma once
// Read-only questions to a command's option list by token id.

#include "parser/KeyValue.h"
#include "runtime/os/LinkedList.h"

#include <cstdint>

namespace quovarn::parser {

class OptionQuery {
public:
    explicit OptionQuery(const LinkedList<KeyValue*>* options) : options_(options) {}

    uint32_t getCount() const;
    int getTokenCount(int tokenId) const;
    // The n-th option (from 0) carrying the id, in list order; nullptr when
    // fewer carry it.
    KeyValue* getKeyValue(int tokenId, int n) const;
    KeyValue* getKeyValueAt(int position) const;

private:
    const LinkedList<KeyValue*>* options_;
};

} // namespace quovarn::parser
