#pragma once
// What the group screens share: the management database, the login with
// which the companies of the group reach each other's databases, and the
// buttons that report their failures.

#include <QString>
#include <functional>

class QPushButton;
class QWidget;

namespace yrk::db {
class Connection;
}

namespace yrk::documents::holding {

// The database login of the group's company databases, as the management
// database's configuration (config_holding) holds it.
struct HoldingLogin {
    QString user;
    QString password;
};

// The management database connection of the data module (not owned).
db::Connection& mgmConnection();
// Reads the login; a missing configuration row is refused with a message.
HoldingLogin holdingLogin();

// A push button named `name` whose click runs `action`, reporting what it
// throws.
QPushButton* reportedButton(QWidget* parent, const QString& caption, const char* name,
                            const std::function<void()>& action);

} // namespace yrk::documents::holding
