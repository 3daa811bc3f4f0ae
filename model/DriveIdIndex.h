#pragma once
// Finding drive elements of a list by device id without walking the list
// for every lookup.
//
// A lookup answers what a walk over the list from its first element would:
// the first element whose getDeviceId answers the id. Such a walk asks every
// element before the match for its device id, and that question reads the
// drive's information record from the firmware when the element does not
// hold it yet (and again on every walk while the read fails). The index
// asks the same elements in the same order: an element is asked once its
// answer is needed and, once it has answered, never again (a drive element
// keeps its record, so its answer cannot change); an element whose read
// failed is asked again by every later lookup that passes it. So the
// firmware sees the requests the walks would send, in their order.
//
// The index belongs to one list; whoever replaces, empties or reorders
// the list calls reset (a list that shrank, or an element that moved, is
// noticed too, but not every change). Appending to the list needs nothing.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "runtime/os/List.h"

namespace quovarn {

class PhysicalDevice;

class DriveIdIndex {
public:
    // What a failed device-id read (or a null element) does to the walk.
    enum class OnFailure {
        kStop,      // the walk ends there without a match
        kAsMissing, // the walk's id stays 0xFFFF: a lookup of that id (a
                    // missing drive) ends there without a match, others go on
    };
    static constexpr uint16_t kMissingId = 0xFFFF;

    // The first element of list whose device id is deviceId, or null. A
    // walk ended by a failure answers null and leaves the read's status in
    // failedStatus when given (0 for a null element).
    PhysicalDevice* find(ArrayList<PhysicalDevice*>* list, uint16_t deviceId, OnFailure onFailure,
                         int* failedStatus = nullptr);

    // Forgets every answer: the list was replaced, emptied or reordered.
    void reset();

private:
    // Asks the element at position for its device id; false when it could
    // not answer (it stays to be asked again).
    bool ask(ArrayList<PhysicalDevice*>* list, uint16_t position, uint16_t* deviceId, int* status);
    void record(uint16_t deviceId, uint16_t position, PhysicalDevice* pd);

    // Positions below asked_ were asked at least once.
    uint16_t asked_ = 0;
    // Positions below asked_ that could not answer, ascending.
    std::vector<uint16_t> unanswered_;
    // Device id -> the first position that answered it, and its element.
    struct Seen {
        uint16_t position;
        PhysicalDevice* pd;
    };
    std::unordered_map<uint16_t, Seen> first_;
};

} // namespace quovarn
