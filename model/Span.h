#pragma once
// One span of a virtual drive: the span record and the array it lies on.

#include "model/ElementData.h"

namespace quovarn {

class Span : public RaidElement {
public:
    Span(SpanData* data, ::Controller* controller) : RaidElement(data, controller), spanData_(data) {}
    ~Span() override = default;

    static RaidElement* create(RaidElementData* data, ::Controller* controller);

    void setArray(Array* array) { array_ = array; }
    int getArray(Array** array) const;
    int getStartBlock(uint64_t* startBlock);
    int getNumBlocks(uint64_t* numBlocks);

private:
    SpanData* spanData_;
    Array* array_ = nullptr;
};

} // namespace quovarn
