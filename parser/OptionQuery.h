#pragma once
// Read-only questions to a command's option list by token id.
//
// The first question walks the list once and indexes it (every option by
// position and by token id); every later question is answered from the
// index, so a caller that asks for each of n options in turn does n steps,
// not n * n. The index is rebuilt when the list's count has changed since.

#include "parser/KeyValue.h"
#include "runtime/os/LinkedList.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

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

    // List nodes visited by every query of the process, for tests that
    // bound the work a command costs.
    static uint64_t listSteps();

private:
    void index() const;

    const LinkedList<KeyValue*>* options_;
    mutable int32_t indexedCount_ = -1;
    mutable std::vector<KeyValue*> byPosition_;
    mutable std::unordered_map<uint16_t, std::vector<KeyValue*>> byId_;
};

} // namespace quovarn::parser
