/*
 * Gives the group screens a checked management connection, the login stored there, and buttons
 * whose exceptions end in runReported.
 */
#include "holdinggroup.h"

#include "core/dmyrk.h"
#include "core/errorreport.h"
#include "platform/db/connection.h"

#include <QPushButton>

namespace yrk::documents::holding {

db::Connection& mgmConnection()
{
    if (!core::dmYRK || !core::dmYRK->pgConnMgm)
        throw db::UserError(QStringLiteral("Conexiunea la baza de date de administrare nu este pregatita."));
    return *core::dmYRK->pgConnMgm;
}

HoldingLogin holdingLogin()
{
    const db::Result r = mgmConnection().exec(QStringLiteral("select utilizator, parola from config_holding"));
    if (r.rowCount() == 0)
        throw db::UserError(QStringLiteral(
            "Tabela config_holding nu are niciun rand: lipseste utilizatorul bazelor de date din holding."));
    // Only the first row is used; any further rows of config_holding are ignored.
    return {r.text(0, 0), r.text(0, 1)};
}

QPushButton* reportedButton(QWidget* parent, const QString& caption, const char* name,
                            const std::function<void()>& action)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    // The parent is also the connection's context, so the click is disconnected when the parent
    // goes; the lambda keeps its own copy of the action.
    QObject::connect(b, &QPushButton::clicked, parent, [action] { core::runReported(action); });
    return b;
}

} // namespace yrk::documents::holding
