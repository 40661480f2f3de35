// The program's side of the seam: every call goes to the system.

#include "rtl/sys/callseam.h"

namespace rtl::sys {

bool CallFails(Call /*call*/) noexcept
{
    return false;
}

}  // namespace rtl::sys
