#pragma once

#include <report/pagemodel.h>

namespace report {

/// Where a report printed on the "Screen" device goes: the preview's viewer.
class ScreenDevice
{
public:
    virtual ~ScreenDevice() = default;
    virtual void showPages(PageModel pages) = 0;
};

} // namespace report
