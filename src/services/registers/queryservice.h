#pragma once
// Client of the trade register's information service (searches for
// companies and a company's full record with its price), and of the suite's
// one-operation company lookup.

#include "platform/soap/soaperror.h"
#include "platform/soap/soaptransport.h"

#include <QString>
#include <QUrl>
#include <memory>
#include <optional>
#include <vector>

namespace yrk::services::registers {

// An optional field stays unset when its element is absent; an empty
// element gives a set, empty value.
using Opt = std::optional<QString>;

struct CurrencyValue {
    Opt currencyCode;
    double value = 0;
};

struct Address {
    Opt street, city, county, sector, country, zipCode, additionalInfo;
};

struct PersonBrief {
    Opt name, birthDate, birthPlace, city;
};

struct CompanyBrief {
    Opt recomId, name, county, country, city, fiscalCode, registrationNumber, registrationDate, legalForm,
        dateOfLastUpdate, status;
    std::shared_ptr<CompanyBrief> matchedCompany;
    std::optional<PersonBrief> matchedPerson;
    Opt matchedOldName;
};

struct SearchResults {
    int totalPageCount = 0, totalResultCount = 0, pageNumber = 0, pageSize = 0;
    std::vector<CompanyBrief> results;
};

struct CompanyActivity {
    Opt activityCode;
    int activityPriority = 0;
};

struct Office {
    Opt name;
    std::optional<Address> address;
    Opt proof, validityDuration;
};

struct AnnualBalanceReport {
    int year = 0;
    std::optional<CurrencyValue> turnover;
    int numberOfEmployees = 0;
    std::optional<CurrencyValue> grossProfit;
};

struct Person {
    Opt name, birthDate;
    std::optional<Address> birthPlace;
    Opt citizenship;
    std::optional<Address> address;
};

struct AdministratorPerson : Person {
    Opt role, abilities, mandateInstatementDate, mandateExpirationDate;
    int mandateDuration = 0;
};

struct AssociatePerson : Person {
    std::optional<CurrencyValue> contributionToCapital;
    double percentageShareInBenefitsAndLosses = 0;
    int numberOfShares = 0;
};

struct AssociateGroup {
    int totalNumber = 0;
    std::optional<CurrencyValue> totalContributionToCapital;
    double totalPercentageShareInBenefitsAndLosses = 0;
    Opt legalForm;
    qint64 totalNumberOfShares = 0;
};

struct RecomInfoItemPrice {
    Opt itemName;
    int itemCount = 0;
    std::optional<CurrencyValue> unitPrice, total;
};

struct RecomPrice {
    std::vector<RecomInfoItemPrice> itemPriceList;
    std::optional<CurrencyValue> total, accountBalance;
};

struct DataRequest {
    bool requestShortInfo = false;
    bool requestExtenedInfo = false;
};

struct AdministratorCompany;
struct AssociateCompany;

struct Company {
    Opt recomId, name;
    std::vector<QString> oldNames;
    std::optional<Office> registeredOffice;
    std::optional<Address> address;
    Opt legalForm, fiscalCode, registrationNumber, registrationDate, companyAge, status, warningSignals;
    std::vector<CompanyActivity> primaryActivities, secondaryActivities;
    Opt dateOfLastUpdate;
    std::optional<CurrencyValue> subscribedCapital, paidUpCapital, foreignCapitalRON, foreignCapitalUSD;
    qint64 numberOfSharesOrSocialParts = 0;
    std::optional<CurrencyValue> valueOfOneShareOrSocialPart;
    std::vector<AdministratorPerson> administratorPersonList;
    std::vector<AdministratorCompany> administratorCompanyList;
    std::vector<AssociatePerson> associatePersonList;
    std::vector<AssociateCompany> associateCompanyList;
    std::vector<AssociateGroup> associateGroupList;
    std::vector<Company> branchList;
    std::vector<Office> secondaryOfficeList;
    std::vector<AnnualBalanceReport> annualBalanceReportList;
    std::optional<RecomPrice> recomPrice;
};

struct AssociateCompany : Company {
    std::optional<CurrencyValue> contributionToCapital;
    double percentageShareInBenefitsAndLosses = 0;
};

struct AdministratorCompany : Company {
    std::optional<Person> representative;
    Opt role, abilities, mandateInstatementDate, mandateExpirationDate;
    int mandateDuration = 0;
};

// The service's faults, raised from the fault's detail.
class LoginFailedException : public soap::SoapFault {
public:
    explicit LoginFailedException(const soap::SoapFault& fault) : SoapFault(fault) {}
};
class InvalidInputException : public soap::SoapFault {
public:
    explicit InvalidInputException(const soap::SoapFault& fault) : SoapFault(fault) {}
};
class ProcessingErrorException : public soap::SoapFault {
public:
    explicit ProcessingErrorException(const soap::SoapFault& fault) : SoapFault(fault) {}
};
class InsufficientFundsException : public soap::SoapFault {
public:
    InsufficientFundsException(const soap::SoapFault& fault, std::optional<RecomPrice> price);
    // The price of what was asked; unset when the detail carried nil.
    const std::optional<RecomPrice>& recomPrice() const { return m_recomPrice; }

private:
    std::optional<RecomPrice> m_recomPrice;
};

class QueryService {
public:
    QueryService(QUrl address, QString serviceNamespace, std::shared_ptr<soap::SoapTransport> transport = {});

    // The searches of the service, by what they match: a name (of the
    // company, a former one, an administrator's or an associate's, the
    // persons' with their birth date) or a code.
    enum class SearchBy {
        Name,
        OldName,
        AdministratorPersonName,
        AdministratorCompanyName,
        AssociatePersonName,
        AssociateCompanyName,
        FiscalCode,
        RegistrationNumber,
    };
    struct SearchQuery {
        QString text; // the name or the code
        QString matchingRule;
        QString birthDate;
        QString county;
        int pageNumber = 0;
    };
    SearchResults searchCompanies(SearchBy by, const SearchQuery& query, const QString& username,
                                  const QString& password);

    // The operations that answer a text (nothing: no "return" in the answer).
    enum class TextOperation { ServiceVersion, DataSourceNameList, CurrentDataSourceName, SwitchDataSource };
    QString textOf(TextOperation operation, const QString& username, const QString& password);

    RecomPrice getDataPrice(const QString& recomCompanyId, const DataRequest& dataRequest, const QString& username,
                            const QString& password);
    Company getData(const QString& recomCompanyId, const DataRequest& dataRequest, const QString& username,
                    const QString& password);

    int timeoutMs = 60000;

private:
    struct Param {
        QString name;
        QString text;
        const DataRequest* request = nullptr;
    };
    // The answer's "return" element; unset when the answer has none.
    std::optional<soap::XmlElement> call(const QString& operation, const QList<Param>& params);
    // The two operations that take a data request.
    std::optional<soap::XmlElement> dataCall(const QString& operation, const QString& recomCompanyId,
                                             const DataRequest& dataRequest, const QString& username,
                                             const QString& password);

    QUrl m_address;
    QString m_namespace;
    std::shared_ptr<soap::SoapTransport> m_transport;
};

// The suite's company lookup: rpc/encoded, namespace "http://serv/".
class WsYRK_ONRC {
public:
    explicit WsYRK_ONRC(QUrl address, std::shared_ptr<soap::SoapTransport> transport = {});
    QString getCuiInfo(const QString& cuiFirma, const QString& user, const QString& pass);
    int timeoutMs = 60000;

private:
    QUrl m_address;
    std::shared_ptr<soap::SoapTransport> m_transport;
};

} // namespace yrk::services::registers
