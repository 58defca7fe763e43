#pragma once
// Fiscal-code look-ups: the public companies registry (one XML document per
// code) and the ministry of finance's fiscal-code page, read from its HTML.

#include "services/http/httptransport.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <memory>

namespace yrk::services::fiscal {

struct RaspunsOpenApi {
    QString raspunsMsgErr, raspunsCui, raspunsAdresa, raspunsLocalitate, raspunsNume, raspunsTelefon,
        raspunsNrInmatriculare, raspunsJ, raspunsNr;
    QDate raspunsData;
    QString raspunsNrAutorizatie, raspunsJudet;
    bool raspunsPlatitoareTVA = false;
    QString raspunsCodPostal;
};

// The ministry page's 28 rows: rows 0-9 texts, 10-11 read and not kept,
// 12-27 the dates from which the company is registered for each tax ("NU"
// leaves the date as it was: invalid).
struct RaspunsMfin {
    QString partener, adresa, judetul, nrRegCom, actAutorizatie, codPostal, telefon, fax, stareSocietate,
        observatiiPrivindSocietateaComerciala;
    QDate dataInregistrariiUltimeiDeclaratii, dataUltimeiPrelucrari;
    QDate impozitPeProfit, impozitPeVeniturileMicrointreprinderilor, accize, taxaPeValoareaAdaugata,
        contributiaDeAsigurariSociale, contributiaDeAsigurarePentruAccidenteDeMuncaSiBoliProfesionale,
        contributiaDeAsigurariPentruSomaj, contributiaAngajatorilorPentruFondulDeGarantarePentruPlataCreantelorSociale,
        contributiaPentruAsigurariDeSanatate, contributiiPentruConcediiSiIndemnizatiiDeLaPersoaneJuridiceSauFizice,
        taxaJocuriDeNoroc, impozitPeVeniturileDinSalariiSiAsimilateSalariilor, impozitPeConstructii,
        impozitLaTiteiulSiLaGazeleNaturaleDinProductiaInterna, redeventeMiniereVenituriDinConcesiuniSiInchirieri,
        redeventePetroliere;
    bool esteOk = false;
    QString errMsg;
};

// A registration number J40/1234/2005: J, Nr and 1 January of the year
// (invalid when the third piece is missing or not a year).
struct NrInmatriculare {
    QString j, nr;
    QDate data;
};
NrInmatriculare despartireNrInmatriculare(const QString& nr);

// Text cells of the rows of the n-th table (0-based, document order) of an
// HTML page; nested tables' rows are left to them.
QList<QStringList> htmlTableRows(const QString& html, int tableIndex);

class CuiLookup {
public:
    explicit CuiLookup(std::shared_ptr<HttpTransport> transport = {});

    // Registry: base + "api/companies/" + code + ".xml". A code it does not
    // know (or an answer that is not its XML) gives "CUI <code> negasit!",
    // a registry that cannot be reached says so; either is shown and
    // returned in raspunsMsgErr.
    RaspunsOpenApi CuiOpenAPI(const QString& pCui);
    QString urlOpenApi = QStringLiteral("http://127.0.0.1:18098/");

    // Ministry page: the form page is fetched, its code box and submit
    // button looked up, the form submitted with the code and the fifth table
    // of the answer read. CuiMfinNew asks for the result page directly.
    RaspunsMfin CuiMfin(const QString& pCui);
    RaspunsMfin CuiMfinNew(const QString& pCui);
    QString urlMfin = QStringLiteral("http://127.0.0.1:18099/");

    int timeoutMs = 30000;

private:
    RaspunsMfin readResultPage(const QString& pCui, const HttpResponse& page);

    std::shared_ptr<HttpTransport> m_transport;
};

} // namespace yrk::services::fiscal
