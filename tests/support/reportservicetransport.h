#pragma once
// The report service itself behind the program's report client: a request
// goes to the service, which renders from the test's database, and the PDF
// it answers is read back as its reader reads it. A test program that
// includes this links the report service and poppler.

#include "core/globals.h"
#include "platform/db/connection.h"
#include "platform/soap/soaptransport.h"
#include "report-service/reportservice.h"
#include "support/demosignin.h"

#include <poppler-qt6.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <memory>

namespace yrk::test {

// The service serving the one company database `server` names (each
// request names it again).
class ServiceTransport : public soap::SoapTransport {
public:
    explicit ServiceTransport(db::ConnectionParams server) : m_service(withoutDatabase(server), {server.database}) {}
    QByteArray post(const QUrl&, const QString&, const QByteArray& envelope, int, soap::SoapVersion) override
    {
        return m_service.handle(envelope).body;
    }

private:
    static db::ConnectionParams withoutDatabase(db::ConnectionParams p)
    {
        p.database.clear();
        return p;
    }
    reportservice::ReportService m_service;
};

// For the length of a test: the program's report client reaches the service,
// which renders from the test's company database, and the report projects
// are found in the checkout, as the program finds them beside itself.
class ServiceAtHand {
public:
    ServiceAtHand(db::ConnectionParams server, const QString& companyDatabase, const QString& projectsDir)
        : m_previousDir(QDir::currentPath()), m_previousBase(core::gBazaDate)
    {
        QDir::setCurrent(projectsDir);
        server.database = companyDatabase;
        soap::setTransport(std::make_shared<ServiceTransport>(std::move(server)));
        core::gBazaDate = companyDatabase;
    }
    ~ServiceAtHand()
    {
        QDir::setCurrent(m_previousDir);
        soap::setTransport(nullptr);
        core::gBazaDate = m_previousBase;
    }
    ServiceAtHand(const ServiceAtHand&) = delete;
    ServiceAtHand& operator=(const ServiceAtHand&) = delete;

private:
    DemoSignIn m_signIn;
    QString m_previousDir;
    QString m_previousBase;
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

// The text of the PDF the service answered, read from the file the program
// handed to the shell; with YRK_SCREENSHOTS set, a copy is kept there as
// `keepAs`.pdf for a reader to look at.
inline QString openedPdfText(const QString& file, const QString& keepAs)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("<no file %1>").arg(file);
    const QByteArray pdf = f.readAll();
    if (const QString dir = qEnvironmentVariable("YRK_SCREENSHOTS"); !dir.isEmpty()) {
        QFile keep(QDir(dir).filePath(keepAs + QStringLiteral(".pdf")));
        if (keep.open(QIODevice::WriteOnly))
            keep.write(pdf);
    }
    return pdfPagesText(pdf);
}

} // namespace yrk::test
