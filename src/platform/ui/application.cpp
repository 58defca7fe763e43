/*
 * Wraps Qt's event delivery in a catch-all: a handler's exception goes to
 * reportUnhandledException, and the event counts as not handled.
 */
#include "platform/ui/application.h"

#include "platform/ui/form.h"

#include <exception>

namespace yrk::ui {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

bool Application::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        reportUnhandledException(std::current_exception(), "event handler");
        return false;
    }
}

} // namespace yrk::ui
