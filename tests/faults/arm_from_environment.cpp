// The test build of the monitor: the product's sources and this file, which
// arms fault points from QSMON_FAULTS before the first request, for example
//
//   QSMON_FAULTS=NoticeStartHold=8000,ThreadStartFails=1
//
// An unknown name or a malformed value stops the program at once, so that a
// test never runs against points it did not get.
#include "base/faultpoint.h"

#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

bool ArmOne(const std::string& item)
{
    const size_t eq = item.find('=');
    if (eq == std::string::npos || eq == 0 || eq + 1 == item.size())
        return false;
    const std::string name = item.substr(0, eq);
    char* end = nullptr;
    const unsigned long value = std::strtoul(item.c_str() + eq + 1, &end, 10);
    if (*end != '\0')
        return false;
    for (unsigned i = 0; i < static_cast<unsigned>(FaultPoint::Count); ++i) {
        const auto point = static_cast<FaultPoint>(i);
        if (name == FaultPointName(point)) {
            ArmFaultForTesting(point, static_cast<unsigned>(value));
            return true;
        }
    }
    return false;
}

struct CArmFromEnvironment {
    CArmFromEnvironment()
    {
        char text[512];
        const DWORD n = GetEnvironmentVariableA("QSMON_FAULTS", text, sizeof text);
        if (n == 0)
            return;
        if (n >= sizeof text)
            ExitProcess(3);
        const std::string all(text, n);
        size_t start = 0;
        while (start <= all.size()) {
            size_t comma = all.find(',', start);
            if (comma == std::string::npos)
                comma = all.size();
            if (comma > start && !ArmOne(all.substr(start, comma - start)))
                ExitProcess(3);
            start = comma + 1;
        }
    }
} g_armFromEnvironment;

} // namespace
