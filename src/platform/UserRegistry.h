#pragma once

#include <functional>

namespace qle {

// Runs `work` with the user's part of the Windows registry (HKEY_CURRENT_USER) out of this
// process's reach: whatever `work` reads there is not found and whatever it writes goes nowhere.
// Qt keeps some state there that no setting of Qt redirects. Other threads are shut out as well
// meanwhile, so `work` should be short. Systems without a registry just run `work`.
void withoutUserRegistry(const std::function<void()> &work);

} // namespace qle
