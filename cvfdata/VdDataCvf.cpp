#include "cvfdata/VdDataCvf.h"

#include "model/Span.h"

namespace quovarn {

VdDataCvf::~VdDataCvf()
{
    if (spans_ != nullptr) {
        for (uint16_t i = 0; i < spans_->getCount(); ++i)
            delete spans_->get(i);
        delete spans_;
    }
}

int VdDataCvf::addSpan(Span* span)
{
    if (span == nullptr)
        return -1;
    if (spans_ == nullptr)
        spans_ = new ArrayList<Span*>(4);
    return spans_->add(span) == 0 ? 0 : -1;
}

int VdDataCvf::getSpanList(ArrayList<Span*>** spans)
{
    if (spans_ == nullptr)
        return -1;
    *spans = spans_;
    return 0;
}

} // namespace quovarn
