#pragma once
#include <QApplication>

namespace yrk::ui {

// The program's application object. Qt cannot carry an exception through its
// event dispatch: one thrown by a handler would end the program or unwind
// every event loop up to the outermost, closing the modal windows on the way.
// Whatever an event handler throws stops here instead and goes to the
// exception reporter (setExceptionReporter), and the event loop goes on.
// The program and the test programs both run their windows under it.
class Application : public QApplication {
    Q_OBJECT
public:
    Application(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace yrk::ui
