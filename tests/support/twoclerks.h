#pragma once
// Two clerks on one test database. The program reaches its sessions through
// one module that a global pointer names (the data module); each clerk here
// has a module of its own, so its own sessions, and acts through the
// program's real forms while the other clerk may be held in a window of his
// (a chooser the test keeps open). `as(clerk, step)` points the global at
// that clerk's module for the step and back afterwards, so one clerk's whole
// step may run inside the other's open window.
//
// The first clerk's module is the one the test already has (not owned); the
// second's is made here (owned), with its sessions on the same database.

#include "platform/db/connection.h"
#include "platform/db/periodrow.h"
#include "support/testdatabase.h"

#include <QList>
#include <QScopeGuard>
#include <functional>
#include <memory>
#include <utility>

namespace yrk::test {

template <class Module> class TwoClerks {
public:
    // The sessions of a module: pointed at the test database, and looked at
    // by openTransactions().
    using Sessions = std::function<QList<db::Connection*>(Module&)>;

    TwoClerks(const TestDatabase& db, Module*& current, Sessions sessions)
        : m_current(current), m_first(current), m_second(std::make_unique<Module>()), m_sessions(std::move(sessions))
    {
        Module* first = m_first;
        m_current = first; // a module may point the global at itself when made
        for (db::Connection* c : m_sessions(*m_second))
            c->setParams(db.params());
    }

    ~TwoClerks()
    {
        m_current = m_first;
        if (m_current == m_second.get())
            m_current = nullptr;
    }

    TwoClerks(const TwoClerks&) = delete;
    TwoClerks& operator=(const TwoClerks&) = delete;

    // Clerk 0 or 1.
    Module& clerk(int which) { return which == 0 ? *m_first : *m_second; }

    // Runs `step` as clerk `which`; the clerk acting before it acts again
    // afterwards, whatever the step came to.
    template <class Step> decltype(auto) as(int which, Step&& step)
    {
        Module* before = m_current;
        m_current = &clerk(which);
        const auto back = qScopeGuard([this, before] { m_current = before; });
        return std::forward<Step>(step)();
    }

    // How many of the clerk's sessions hold a transaction open: a window that
    // waits for the clerk must find none.
    int openTransactions(int which)
    {
        int open = 0;
        for (db::Connection* c : m_sessions(clerk(which)))
            open += c->isOpen() && c->transactionDepth() > 0 ? 1 : 0;
        return open;
    }

    // Sets how long the clerk's writes of shared rows wait for the other's.
    void setSharedRowWait(int which, int milliseconds)
    {
        for (db::Connection* c : m_sessions(clerk(which)))
            db::setSharedRowWait(*c, milliseconds);
    }

private:
    Module*& m_current;
    Module* m_first;
    std::unique_ptr<Module> m_second;
    Sessions m_sessions;
};

} // namespace yrk::test
