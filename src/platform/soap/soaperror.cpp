/*
 * Builds the SOAP exceptions, each handing its text to SoapError, which keeps it as a QString and
 * as the UTF-8 bytes behind what().
 */
#include "platform/soap/soaperror.h"

#include <utility>

namespace yrk::soap {

SoapError::SoapError(const QString& message) : std::runtime_error(message.toStdString()), m_message(message) {}

TransportError::TransportError(Kind kind, const QString& message, int httpStatus)
    : SoapError(message), m_kind(kind), m_httpStatus(httpStatus)
{
}

// The fault string has no member here: the base stores it and faultString() returns message().
SoapFault::SoapFault(QString faultCode, QString faultString, QString detailElement,
                     QHash<QString, QString> detailFields, XmlElement detail)
    : SoapError(faultString), m_faultCode(std::move(faultCode)), m_detailElement(std::move(detailElement)),
      m_detailFields(std::move(detailFields)), m_detail(std::move(detail))
{
}

} // namespace yrk::soap
