#pragma once
// Sets TZ for the life of the object and restores the earlier value, so a
// test can read local times under UTC or under a zone with daylight saving.

#include <cstdlib>
#include <ctime>
#include <string>

namespace quovarn::testing {

class Zone {
public:
    explicit Zone(const char* tz)
    {
        const char* old = std::getenv("TZ");
        had_ = old != nullptr;
        if (had_)
            old_ = old;
        setenv("TZ", tz, 1);
        tzset();
    }
    ~Zone()
    {
        if (had_)
            setenv("TZ", old_.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    Zone(const Zone&) = delete;
    Zone& operator=(const Zone&) = delete;

private:
    bool had_ = false;
    std::string old_;
};

} // namespace quovarn::testing
