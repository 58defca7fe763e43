#pragma once
// The round trips of what runs while a TripCount lives, with the statements
// of each, for the message of a budget overrun. A count, never a time.

#include "platform/db/connection.h"

#include <QString>
#include <QStringList>

namespace yrk::test {

class TripCount {
public:
    TripCount() : m_start(db::Connection::traffic())
    {
        db::Connection::setStatementListener([this](const QByteArray& sql) {
            const qint64 trip = (db::Connection::traffic() - m_start).roundTrips;
            m_log << QStringLiteral("%1: %2").arg(trip).arg(QString::fromUtf8(sql).simplified().left(160));
        });
    }
    ~TripCount() { db::Connection::setStatementListener(nullptr); }
    TripCount(const TripCount&) = delete;
    TripCount& operator=(const TripCount&) = delete;

    qint64 trips() const { return (db::Connection::traffic() - m_start).roundTrips; }
    qint64 sessions() const { return (db::Connection::traffic() - m_start).sessions; }
    // Every statement sent so far, as "<trip>: <text>".
    const QStringList& statements() const { return m_log; }
    // Within the budget; otherwise every statement is told with its trip.
    bool within(qint64 budget) const
    {
        if (trips() <= budget)
            return true;
        for (const QString& line : m_log)
            qInfo("%s", qPrintable(line));
        return false;
    }

private:
    db::Traffic m_start;
    QStringList m_log;
};

} // namespace yrk::test
