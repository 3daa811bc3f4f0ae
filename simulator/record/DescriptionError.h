#pragma once
// A value of the machine description (or of the state) that cannot be used:
// the key path that leads to it from the description's top
// (hbas[1].sasDevices[0].partitions[2].boot) and what it must be. Readers
// name the key they read; each level above puts its own key in front, so the
// message a run ends with names the whole path.

#include <cstddef>
#include <stdexcept>
#include <string>
#include <utility>

namespace quovarn::sim {

class DescriptionError : public std::invalid_argument {
public:
    DescriptionError(std::string path, std::string reason);
    const std::string& path() const { return path_; }
    const std::string& reason() const { return reason_; }

private:
    std::string path_;
    std::string reason_;
};

// "parent.key", "parent[3]" (a key of "[3]" is an item), or the key alone.
std::string joinPath(const std::string& parent, const std::string& key);
std::string itemKey(size_t index);

// Inside a catch block: what was caught, as a DescriptionError one level
// down from key (a DescriptionError keeps its path below key; a type error
// of the JSON library or another invalid_argument or out_of_range is the
// value at key itself); anything else is thrown on as it is.
[[noreturn]] void rethrowBelow(const std::string& key);

// read() for the value at key, its failures named by rethrowBelow.
template <typename F>
decltype(auto) readingAt(const std::string& key, F&& read)
{
    try {
        return std::forward<F>(read)();
    } catch (...) {
        rethrowBelow(key);
    }
}

} // namespace quovarn::sim
