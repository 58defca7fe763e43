#include "error.h"

namespace yrk::db {

DbError::DbError(QString message, QString sqlState, QString detail)
    : std::runtime_error(message.toStdString()), m_message(std::move(message)), m_sqlState(std::move(sqlState)),
      m_detail(std::move(detail))
{
}

UserError::UserError(const QString& message) : std::runtime_error(message.toStdString()), m_message(message) {}

} // namespace yrk::db
