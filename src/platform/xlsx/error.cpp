/*
 * Gives std::runtime_error the message as UTF-8, keeping the QString beside it.
 */
#include "platform/xlsx/error.h"

namespace yrk::xlsx {

Error::Error(const QString& message) : std::runtime_error(message.toStdString()), m_message(message) {}

} // namespace yrk::xlsx
