#pragma once
#include <QHash>
#include <QString>
#include <stdexcept>

#include "platform/soap/xmlelement.h"

namespace yrk::soap {

// Base of every failure of a SOAP call. `message()` is the text shown to the
// user; `what()` holds the same text in UTF-8.
class SoapError : public std::runtime_error {
public:
    explicit SoapError(const QString& message);
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

// The request did not reach the service, or no SOAP answer came back: no
// address, host unreachable, time-out, an HTTP status that carries no fault,
// or the user ended the call.
class TransportError : public SoapError {
public:
    enum Kind { NotConfigured, Unreachable, Timeout, HttpStatus, Cancelled };
    TransportError(Kind kind, const QString& message, int httpStatus = 0);
    Kind kind() const { return m_kind; }
    int httpStatus() const { return m_httpStatus; }

private:
    Kind m_kind;
    int m_httpStatus;
};

// A message that is not the SOAP message expected: an answer (or, at a
// service, a request) that is not XML, has no envelope, holds another
// operation, or content that cannot be decoded.
class MalformedMessage : public SoapError {
public:
    using SoapError::SoapError;
};

// The service answered with a SOAP fault. `message()` is the fault string.
// When the fault carries a detail, `detailElement()` is the local name of its
// first element and `detailFields()` the texts of that element's children.
class SoapFault : public SoapError {
public:
    SoapFault(QString faultCode, QString faultString, QString detailElement = {},
              QHash<QString, QString> detailFields = {}, XmlElement detail = {});
    const QString& faultCode() const { return m_faultCode; }
    const QString& faultString() const { return message(); }
    const QString& detailElement() const { return m_detailElement; }
    const QHash<QString, QString>& detailFields() const { return m_detailFields; }
    // The detail's first element whole, for faults that carry structures.
    const XmlElement& detail() const { return m_detail; }

private:
    QString m_faultCode;
    QString m_detailElement;
    QHash<QString, QString> m_detailFields;
    XmlElement m_detail;
};

} // namespace yrk::soap
