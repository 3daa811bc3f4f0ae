/*
 * Looks up drives by device id while remembering earlier answers. find first asks again the
 * positions in unanswered_ that lie before a remembered match, then checks that match against the
 * list, and without one goes on from asked_. The position counter, the unanswered positions and
 * the map describe the same list and are cleared together.
 */
#include "model/DriveIdIndex.h"

#include "model/PhysicalDevice.h"

namespace quovarn {

namespace {

bool endsWalk(DriveIdIndex::OnFailure onFailure, uint16_t deviceId)
{
    return onFailure == DriveIdIndex::OnFailure::kStop || deviceId == DriveIdIndex::kMissingId;
}

} // namespace

void DriveIdIndex::reset()
{
    asked_ = 0;
    unanswered_.clear();
    first_.clear();
}

// A null element returns false with status 0, so callers must go by the return value, not the
// status.
bool DriveIdIndex::ask(ArrayList<PhysicalDevice*>* list, uint16_t position, uint16_t* deviceId, int* status)
{
    PhysicalDevice* pd = list->get(position);
    if (pd == nullptr) {
        *status = 0;
        return false;
    }
    uint16_t id = 0xFFFF;
    *status = pd->getDeviceId(&id);
    if (*status != 0)
        return false;
    *deviceId = id;
    return true;
}

// A position that answers late can precede the recorded one: if 5 answered an id and 2 now does
// too, the entry moves to 2.
void DriveIdIndex::record(uint16_t deviceId, uint16_t position, PhysicalDevice* pd)
{
    auto [it, inserted] = first_.try_emplace(deviceId, Seen{position, pd});
    if (!inserted && position < it->second.position)
        it->second = Seen{position, pd};
}

PhysicalDevice* DriveIdIndex::find(ArrayList<PhysicalDevice*>* list, uint16_t deviceId, OnFailure onFailure,
                                   int* failedStatus)
{
    if (list == nullptr)
        return nullptr;
    if (list->getCount() < asked_)
        reset();
    const auto known = first_.find(deviceId);
    const bool isKnown = known != first_.end();
    // A copy, because record may rehash the map and invalidate the iterator.
    const Seen seen = isKnown ? known->second : Seen{0, nullptr};
    // Before the first element known to answer the id, only those that
    // have not answered yet can come first: ask them again, in order.
    for (size_t i = 0; i < unanswered_.size() && (!isKnown || unanswered_[i] < seen.position);) {
        const uint16_t position = unanswered_[i];
        uint16_t id = 0;
        int status = 0;
        if (ask(list, position, &id, &status)) {
            // Erasing moves the next position into slot i, so i does not advance.
            unanswered_.erase(unanswered_.begin() + static_cast<std::ptrdiff_t>(i));
            record(id, position, list->get(position));
            if (id == deviceId)
                return list->get(position);
            continue;
        }
        if (endsWalk(onFailure, deviceId)) {
            if (failedStatus != nullptr)
                *failedStatus = status;
            return nullptr;
        }
        ++i;
    }
    if (isKnown) {
        if (list->get(seen.position) == seen.pd)
            return seen.pd;
        // The list changed behind the index: start again from its first element.
        reset();
        // The map is empty after reset, so the repeated call cannot come back here.
        return find(list, deviceId, onFailure, failedStatus);
    }
    // Then the elements never asked, from the first of them on.
    while (asked_ < list->getCount()) {
        // Counted before asking, so a failure is retried through unanswered_, which stays
        // ascending.
        const uint16_t position = asked_++;
        uint16_t id = 0;
        int status = 0;
        if (ask(list, position, &id, &status)) {
            record(id, position, list->get(position));
            if (id == deviceId)
                return list->get(position);
            continue;
        }
        unanswered_.push_back(position);
        if (endsWalk(onFailure, deviceId)) {
            if (failedStatus != nullptr)
                *failedStatus = status;
            return nullptr;
        }
    }
    return nullptr;
}

} // namespace quovarn
