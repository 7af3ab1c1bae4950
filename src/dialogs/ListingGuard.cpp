/*
 * Keeps one process-wide check in a function-local static; mayShow passes when none is installed
 * or it returns true.
 */
#include "dialogs/ListingGuard.h"

namespace listing {

namespace {

std::function<bool()>& guard()
{
    static std::function<bool()> check;
    return check;
}

} // namespace

void setGuard(std::function<bool()> check)
{
    guard() = std::move(check);
}

bool mayShow()
{
    return !guard() || guard()();
}

} // namespace listing
