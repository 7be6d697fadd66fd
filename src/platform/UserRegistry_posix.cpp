/*
 * Calls `work` directly, as POSIX has no registry to shut out.
 */
#include "UserRegistry.h"

namespace qle {

void withoutUserRegistry(const std::function<void()> &work) {
    work();
}

} // namespace qle
