#include "model/RaidElement.h"

#include "transport/controller/Controller.h"

namespace quovarn {

bool VdIdCvf::isEqual(const VdId* other) const
{
    const auto* cvf = dynamic_cast<const VdIdCvf*>(other);
    return cvf != nullptr && cvf->fullTargetId_ == fullTargetId_;
}

RaidElementData::RaidElementData(::Controller* controller, RaidElementId* id)
    : controller_(controller), controllerId_(controller != nullptr ? controller->getControllerId() : nullptr), id_(id)
{
}

RaidElementData::~RaidElementData() { delete id_; }

RaidElement::~RaidElement() { delete data_; }

} // namespace quovarn
