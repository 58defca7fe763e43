#pragma once
// The report service itself behind the program's report client: a request
// goes to the service, which renders from the test's database, and the PDF
// it answers is read back as its reader reads it. A test program that
// includes this links the report service and poppler.

#include "platform/db/connection.h"
#include "platform/soap/soaptransport.h"
#include "report-service/reportservice.h"

#include <poppler-qt6.h>

#include <QByteArray>
#include <QString>
#include <memory>

namespace yrk::test {

class ServiceTransport : public soap::SoapTransport {
public:
    explicit ServiceTransport(db::ConnectionParams server) : m_service(std::move(server)) {}
    QByteArray post(const QUrl&, const QString&, const QByteArray& envelope, int, soap::SoapVersion) override
    {
        return m_service.handle(envelope).body;
    }

private:
    reportservice::ReportService m_service;
};

// The text of every page, one page after the other.
inline QString pdfPagesText(const QByteArray& pdf)
{
    std::unique_ptr<Poppler::Document> doc = Poppler::Document::loadFromData(pdf);
    if (!doc)
        return QStringLiteral("<not a PDF>");
    QString text;
    for (int i = 0; i < doc->numPages(); ++i)
        text += doc->page(i)->text(QRectF()) + u'\n';
    return text;
}

} // namespace yrk::test
