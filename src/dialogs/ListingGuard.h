// The check that every window listing the accounts in clear passes before it shows them.
#pragma once

#include <functional>

namespace listing {

/// Installs the check: the main window's, which passes while it is unlocked and otherwise asks
/// for the master password.
void setGuard(std::function<bool()> guard);

/// True when the accounts may be shown now: the check passed, or none is installed (no window
/// that could lock).
bool mayShow();

} // namespace listing
