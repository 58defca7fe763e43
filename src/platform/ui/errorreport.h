#pragma once
// Failures that reach the user: the one way every screen reports what an
// operation threw, so that nothing escapes into Qt's event dispatch.

#include <exception>

namespace yrk::ui {

// Tells the user about an operation that failed: the server's message for a
// database error, the rule's text for a refused operation, nothing for a
// deliberate abort (whoever aborted has already spoken).
void reportException(std::exception_ptr error);

// Runs `action`, reporting whatever it throws instead of letting it reach
// Qt's event dispatch. Returns false when it threw.
template <class F> bool runReported(F&& action)
{
    try {
        action();
        return true;
    } catch (...) {
        reportException(std::current_exception());
        return false;
    }
}

} // namespace yrk::ui
