/*
 * Queries a company register over SOAP and maps the XML answers onto the header's structures. A
 * public method builds a parameter list, QueryService::call posts it and returns the answer's
 * "return" element or throws a typed fault, and the read functions turn that element into a value.
 * Those readers are built on a few small helpers that decide what an absent, nil or unreadable
 * field becomes. Searches and text operations find their wire names in tables keyed by enum. A
 * separate small client at the end does a single lookup in a different SOAP style and returns bare
 * text.
 */
#include "services/registers/queryservice.h"

#include "platform/soap/envelope.h"

#include <map>

namespace yrk::services::registers {

namespace {

using soap::XmlElement;

// Nil is treated like an absent element. The text is kept untrimmed, unlike in the numeric helpers
// below.
Opt opt(const XmlElement& e, const QString& name)
{
    const XmlElement* c = e.child(name);
    if (!c || c->nil)
        return std::nullopt;
    return c->text;
}

// Absent, empty, non-numeric and out-of-range text all give 0, since toInt returns 0 when it
// fails: " 12 " gives 12, but "1.5" gives 0. A caller cannot tell a missing number from a real
// zero.
int integer(const XmlElement& e, const QString& name)
{
    const XmlElement* c = e.child(name);
    return c ? c->text.trimmed().toInt() : 0;
}

// For counts that may exceed an int: 3000000000 is read here, while integer would give 0.
// Otherwise the same rules hold.
qint64 integer64(const XmlElement& e, const QString& name)
{
    const XmlElement* c = e.child(name);
    return c ? c->text.trimmed().toLongLong() : 0;
}

double real(const XmlElement& e, const QString& name)
{
    const XmlElement* c = e.child(name);
    return c ? c->text.trimmed().toDouble() : 0;
}

// An optional structure: read when its element is there and not nil.
template <typename T, typename F> std::optional<T> object(const XmlElement& e, const QString& name, F read)
{
    const XmlElement* c = e.child(name);
    if (!c || c->nil)
        return std::nullopt;
    return read(*c);
}

// Collects repeated sibling elements of one name; there is no wrapper element around them. No
// match gives an empty vector.
template <typename T, typename F> std::vector<T> list(const XmlElement& e, const QString& name, F read)
{
    std::vector<T> items;
    for (const XmlElement* c : e.childrenNamed(name)) {
        // Nil entries are dropped, so the vector can be shorter than the number of elements and
        // positions need not match.
        if (!c->nil)
            items.push_back(read(*c));
    }
    return items;
}

CurrencyValue readCurrency(const XmlElement& e)
{
    return CurrencyValue{opt(e, QStringLiteral("currencyCode")), real(e, QStringLiteral("value"))};
}

// The optional is what separates a missing amount from a zero one, because the value inside falls
// back to 0 by itself.
std::optional<CurrencyValue> currency(const XmlElement& e, const QString& name)
{
    return object<CurrencyValue>(e, name, readCurrency);
}

Address readAddress(const XmlElement& e)
{
    // The values are matched to the fields by position, so this order must follow the declaration
    // of Address. All of them have the same type, so a swap would compile and silently mix up the
    // fields.
    return Address{opt(e, QStringLiteral("street")),        opt(e, QStringLiteral("city")),
                   opt(e, QStringLiteral("county")),        opt(e, QStringLiteral("sector")),
                   opt(e, QStringLiteral("country")),       opt(e, QStringLiteral("zipCode")),
                   opt(e, QStringLiteral("additionalInfo"))};
}

std::optional<Address> address(const XmlElement& e, const QString& name)
{
    return object<Address>(e, name, readAddress);
}

PersonBrief readPersonBrief(const XmlElement& e)
{
    // Positional too: keep the order of the fields in PersonBrief. Here birthPlace is plain text,
    // whereas in Person it is a whole address.
    return PersonBrief{opt(e, QStringLiteral("name")), opt(e, QStringLiteral("birthDate")),
                       opt(e, QStringLiteral("birthPlace")), opt(e, QStringLiteral("city"))};
}

CompanyBrief readCompanyBrief(const XmlElement& e)
{
    CompanyBrief b;
    b.recomId = opt(e, QStringLiteral("recomId"));
    b.name = opt(e, QStringLiteral("name"));
    b.county = opt(e, QStringLiteral("county"));
    b.country = opt(e, QStringLiteral("country"));
    b.city = opt(e, QStringLiteral("city"));
    b.fiscalCode = opt(e, QStringLiteral("fiscalCode"));
    b.registrationNumber = opt(e, QStringLiteral("registrationNumber"));
    b.registrationDate = opt(e, QStringLiteral("registrationDate"));
    b.legalForm = opt(e, QStringLiteral("legalForm"));
    b.dateOfLastUpdate = opt(e, QStringLiteral("dateOfLastUpdate"));
    b.status = opt(e, QStringLiteral("status"));
    // A brief can hold another brief, so this calls itself until a level has no matchedCompany.
    // The field is a pointer because a struct cannot contain itself by value; it stays null when
    // the element is absent or nil, and copies of the outer brief share the inner one.
    if (const XmlElement* m = e.child(QStringLiteral("matchedCompany")); m && !m->nil)
        b.matchedCompany = std::make_shared<CompanyBrief>(readCompanyBrief(*m));
    b.matchedPerson = object<PersonBrief>(e, QStringLiteral("matchedPerson"), readPersonBrief);
    b.matchedOldName = opt(e, QStringLiteral("matchedOldName"));
    return b;
}

SearchResults readSearchResults(const XmlElement& e)
{
    SearchResults r;
    r.totalPageCount = integer(e, QStringLiteral("totalPageCount"));
    r.totalResultCount = integer(e, QStringLiteral("totalResultCount"));
    r.pageNumber = integer(e, QStringLiteral("pageNumber"));
    r.pageSize = integer(e, QStringLiteral("pageSize"));
    // Each "results" element is one company, directly beside the counters. The counters are taken
    // as the service sent them and are not checked against the size of this list.
    r.results = list<CompanyBrief>(e, QStringLiteral("results"), readCompanyBrief);
    return r;
}

Office readOffice(const XmlElement& e)
{
    return Office{opt(e, QStringLiteral("name")), address(e, QStringLiteral("address")),
                  opt(e, QStringLiteral("proof")), opt(e, QStringLiteral("validityDuration"))};
}

// Fills an existing object instead of returning one, so that administrators and associates, which
// derive from Person, can have their common part read here and then add their own fields.
void readPerson(const XmlElement& e, Person& p)
{
    p.name = opt(e, QStringLiteral("name"));
    p.birthDate = opt(e, QStringLiteral("birthDate"));
    p.birthPlace = address(e, QStringLiteral("birthPlace"));
    p.citizenship = opt(e, QStringLiteral("citizenship"));
    p.address = address(e, QStringLiteral("address"));
}

// The form that object needs: a reader that returns its value. It serves where a bare Person is
// wanted, such as a company's representative.
Person readPlainPerson(const XmlElement& e)
{
    Person p;
    readPerson(e, p);
    return p;
}

// Shared by three paths: the price query, the price inside a company record, and the detail of an
// insufficient funds fault. A change here affects all of them.
RecomPrice readRecomPrice(const XmlElement& e)
{
    RecomPrice p;
    p.itemPriceList = list<RecomInfoItemPrice>(e, QStringLiteral("itemPriceList"), [](const XmlElement& i) {
        return RecomInfoItemPrice{opt(i, QStringLiteral("itemName")), integer(i, QStringLiteral("itemCount")),
                                  currency(i, QStringLiteral("unitPrice")), currency(i, QStringLiteral("total"))};
    });
    p.total = currency(e, QStringLiteral("total"));
    p.accountBalance = currency(e, QStringLiteral("accountBalance"));
    return p;
}

// Declared ahead because the two functions need each other: readPlainCompany calls readCompany,
// which uses readPlainCompany for the branches.
void readCompany(const XmlElement& e, Company& c);

Company readPlainCompany(const XmlElement& e)
{
    Company c;
    readCompany(e, c);
    return c;
}

// Fills the Company part of any company-like record. It is recursive: branches, administrator
// companies and associate companies are full companies with lists of their own, so the depth
// follows the nesting of the answer and stops where those lists are empty.
void readCompany(const XmlElement& e, Company& c)
{
    c.recomId = opt(e, QStringLiteral("recomId"));
    c.name = opt(e, QStringLiteral("name"));
    // The entries are plain text elements, so the text itself is the item; an empty element still
    // adds an empty name.
    c.oldNames = list<QString>(e, QStringLiteral("oldNames"), [](const XmlElement& i) { return i.text; });
    c.registeredOffice = object<Office>(e, QStringLiteral("registeredOffice"), readOffice);
    c.address = address(e, QStringLiteral("address"));
    c.legalForm = opt(e, QStringLiteral("legalForm"));
    c.fiscalCode = opt(e, QStringLiteral("fiscalCode"));
    c.registrationNumber = opt(e, QStringLiteral("registrationNumber"));
    c.registrationDate = opt(e, QStringLiteral("registrationDate"));
    c.companyAge = opt(e, QStringLiteral("companyAge"));
    c.status = opt(e, QStringLiteral("status"));
    c.warningSignals = opt(e, QStringLiteral("warningSignals"));
    // Primary and secondary activities have the same shape and differ only in the element name, so
    // one reader serves both lists.
    const auto activity = [](const XmlElement& i) {
        return CompanyActivity{opt(i, QStringLiteral("activityCode")), integer(i, QStringLiteral("activityPriority"))};
    };
    c.primaryActivities = list<CompanyActivity>(e, QStringLiteral("primaryActivities"), activity);
    c.secondaryActivities = list<CompanyActivity>(e, QStringLiteral("secondaryActivities"), activity);
    c.dateOfLastUpdate = opt(e, QStringLiteral("dateOfLastUpdate"));
    c.subscribedCapital = currency(e, QStringLiteral("subscribedCapital"));
    c.paidUpCapital = currency(e, QStringLiteral("paidUpCapital"));
    c.foreignCapitalRON = currency(e, QStringLiteral("foreignCapitalRON"));
    c.foreignCapitalUSD = currency(e, QStringLiteral("foreignCapitalUSD"));
    c.numberOfSharesOrSocialParts = integer64(e, QStringLiteral("numberOfSharesOrSocialParts"));
    c.valueOfOneShareOrSocialPart = currency(e, QStringLiteral("valueOfOneShareOrSocialPart"));
    c.administratorPersonList =
        list<AdministratorPerson>(e, QStringLiteral("administratorPersonList"), [](const XmlElement& i) {
            AdministratorPerson p;
            // Binds the derived object to Person& and fills only the inherited fields; the lines
            // after it add what belongs to the administrator.
            readPerson(i, p);
            p.role = opt(i, QStringLiteral("role"));
            p.abilities = opt(i, QStringLiteral("abilities"));
            p.mandateInstatementDate = opt(i, QStringLiteral("mandateInstatementDate"));
            p.mandateExpirationDate = opt(i, QStringLiteral("mandateExpirationDate"));
            p.mandateDuration = integer(i, QStringLiteral("mandateDuration"));
            return p;
        });
    c.administratorCompanyList =
        list<AdministratorCompany>(e, QStringLiteral("administratorCompanyList"), [](const XmlElement& i) {
            AdministratorCompany a;
            // Reads the administrator as a complete company from the same element, including its
            // own administrators and associates if they were sent. The role and mandate fields are
            // siblings of the company's fields, not nested below them.
            readCompany(i, a);
            a.representative = object<Person>(i, QStringLiteral("representative"), readPlainPerson);
            a.role = opt(i, QStringLiteral("role"));
            a.abilities = opt(i, QStringLiteral("abilities"));
            a.mandateInstatementDate = opt(i, QStringLiteral("mandateInstatementDate"));
            a.mandateExpirationDate = opt(i, QStringLiteral("mandateExpirationDate"));
            a.mandateDuration = integer(i, QStringLiteral("mandateDuration"));
            return a;
        });
    c.associatePersonList = list<AssociatePerson>(e, QStringLiteral("associatePersonList"), [](const XmlElement& i) {
        AssociatePerson p;
        readPerson(i, p);
        p.contributionToCapital = currency(i, QStringLiteral("contributionToCapital"));
        // The percentage is kept as sent, without scaling or a range check; missing text gives 0.
        p.percentageShareInBenefitsAndLosses = real(i, QStringLiteral("percentageShareInBenefitsAndLosses"));
        p.numberOfShares = integer(i, QStringLiteral("numberOfShares"));
        return p;
    });
    c.associateCompanyList = list<AssociateCompany>(e, QStringLiteral("associateCompanyList"), [](const XmlElement& i) {
        AssociateCompany a;
        readCompany(i, a);
        a.contributionToCapital = currency(i, QStringLiteral("contributionToCapital"));
        a.percentageShareInBenefitsAndLosses = real(i, QStringLiteral("percentageShareInBenefitsAndLosses"));
        return a;
    });
    // A group is read as totals only and names no members, so unlike the two lists above it uses
    // neither readPerson nor readCompany.
    c.associateGroupList = list<AssociateGroup>(e, QStringLiteral("associateGroupList"), [](const XmlElement& i) {
        AssociateGroup g;
        g.totalNumber = integer(i, QStringLiteral("totalNumber"));
        g.totalContributionToCapital = currency(i, QStringLiteral("totalContributionToCapital"));
        g.totalPercentageShareInBenefitsAndLosses = real(i, QStringLiteral("totalPercentageShareInBenefitsAndLosses"));
        g.legalForm = opt(i, QStringLiteral("legalForm"));
        g.totalNumberOfShares = integer64(i, QStringLiteral("totalNumberOfShares"));
        return g;
    });
    // Each branch goes back through readCompany and may therefore carry branches of its own.
    c.branchList = list<Company>(e, QStringLiteral("branchList"), readPlainCompany);
    c.secondaryOfficeList = list<Office>(e, QStringLiteral("secondaryOfficeList"), readOffice);
    c.annualBalanceReportList =
        list<AnnualBalanceReport>(e, QStringLiteral("annualBalanceReportList"), [](const XmlElement& i) {
            // Matched by position to AnnualBalanceReport. Year and numberOfEmployees are both int,
            // so swapping them would go unnoticed by the compiler.
            return AnnualBalanceReport{integer(i, QStringLiteral("year")), currency(i, QStringLiteral("turnover")),
                                       integer(i, QStringLiteral("numberOfEmployees")),
                                       currency(i, QStringLiteral("grossProfit"))};
        });
    c.recomPrice = object<RecomPrice>(e, QStringLiteral("recomPrice"), readRecomPrice);
}

QString intText(int v)
{
    return QString::number(v);
}

} // namespace

// Copies the whole fault into the base, so code, text and detail stay readable beside the price.
InsufficientFundsException::InsufficientFundsException(const soap::SoapFault& fault, std::optional<RecomPrice> price)
    : SoapFault(fault), m_recomPrice(std::move(price))
{
}

QueryService::QueryService(QUrl address, QString serviceNamespace, std::shared_ptr<soap::SoapTransport> transport)
    : m_address(std::move(address)), m_namespace(std::move(serviceNamespace)), m_transport(std::move(transport))
{
}

// The single path to the service for searches, texts and data requests. Parameters are written in
// list order, the answer is parsed, and a fault is rethrown as the class that matches its detail.
// Absent and nil results both come back unset, and each caller chooses its own default for that.
std::optional<soap::XmlElement> QueryService::call(const QString& operation, const QList<Param>& params)
{
    soap::EnvelopeWriter w(m_namespace, operation);
    for (const Param& p : params) {
        // A parameter with a request pointer becomes a nested element with two flags, and its text
        // is ignored; otherwise it is a simple text element.
        if (p.request) {
            w.beginElement(p.name);
            w.textElement(QStringLiteral("requestShortInfo"),
                          soap::EnvelopeWriter::boolText(p.request->requestShortInfo));
            // The element name is sent exactly as spelled here, so changing the spelling changes
            // the message.
            w.textElement(QStringLiteral("requestExtenedInfo"),
                          soap::EnvelopeWriter::boolText(p.request->requestExtenedInfo));
            w.endElement();
        } else {
            w.textElement(p.name, p.text);
        }
    }
    soap::SoapTransport& t = m_transport ? *m_transport : soap::transport();
    const QByteArray answer = t.post(m_address, QString(), w.finish(), timeoutMs);
    // The post stays outside the try, so transport errors are not translated here.
    try {
        const XmlElement response = soap::readResponseElement(answer, operation);
        const XmlElement* result = response.child(QStringLiteral("return"));
        if (!result || result->nil)
            return std::nullopt;
        // Returned as a copy, because the element belongs to response, which ends with this block.
        return *result;
    } catch (const soap::SoapFault& fault) {
        // The name of the detail element decides the exception type. A kind not listed here leaves
        // through the bare throw below as the original fault, so callers should also be ready for
        // a plain SoapFault.
        const QString& kind = fault.detailElement();
        if (kind == QLatin1String("LoginFailedException"))
            throw LoginFailedException(fault);
        if (kind == QLatin1String("InvalidInputException"))
            throw InvalidInputException(fault);
        if (kind == QLatin1String("ProcessingErrorException"))
            throw ProcessingErrorException(fault);
        // This fault carries data as well: the price is read from the detail now, so the handler
        // can show it without parsing XML. It is unset when the element is absent or nil.
        if (kind == QLatin1String("InsufficientFundsException"))
            throw InsufficientFundsException(
                fault, object<RecomPrice>(fault.detail(), QStringLiteral("recomPrice"), readRecomPrice));
        throw;
    }
}

namespace {

// Each search: its operation, the element of the searched text, and what
// else it sends (a code search sends only the code).
struct SearchOperation {
    const char* operation;
    const char* textElement;
    // Wins over birthDate: when this is set, searchCompanies does not look at the other flag.
    bool byCode = false;
    bool birthDate = false;
};

const SearchOperation& searchOperation(QueryService::SearchBy by)
{
    using B = QueryService::SearchBy;
    // Built once, on first use, and kept until the program ends, so the returned reference stays
    // valid. Rows that leave out the flags get false for both.
    static const std::map<B, SearchOperation> table = {
        {B::Name, {"searchCompaniesByName", "name"}},
        {B::OldName, {"searchCompaniesByOldName", "oldName"}},
        {B::AdministratorPersonName, {"searchCompaniesByAdministratorPersonName", "name", false, true}},
        {B::AdministratorCompanyName, {"searchCompaniesByAdministratorCompanyName", "name"}},
        {B::AssociatePersonName, {"searchCompaniesByAssociatePersonName", "name", false, true}},
        {B::AssociateCompanyName, {"searchCompaniesByAssociateCompanyName", "name"}},
        {B::FiscalCode, {"searchCompaniesByFiscalCode", "fiscalCode", true}},
        {B::RegistrationNumber, {"searchCompaniesByRegistrationNumber", "registrationNumber", true}},
    };
    // at() throws std::out_of_range for a value without a row, so a new SearchBy value needs a row
    // here too.
    return table.at(by);
}

const char* textOperation(QueryService::TextOperation op)
{
    using T = QueryService::TextOperation;
    // The same arrangement as the search table: each TextOperation value needs a row, or at()
    // throws.
    static const std::map<T, const char*> table = {
        {T::ServiceVersion, "getServiceVersion"},
        {T::DataSourceNameList, "getDataSourceNameList"},
        {T::CurrentDataSourceName, "getCurrentDataSourceName"},
        {T::SwitchDataSource, "switchDataSource"},
    };
    return table.at(op);
}

} // namespace

// Assembles the parameters in a fixed order from the table row. AssociatePersonName sends name,
// matchingRule, birthDate, county, pageNumber, username, password; FiscalCode sends only
// fiscalCode, username, password, and the query's other fields are ignored.
SearchResults QueryService::searchCompanies(SearchBy by, const SearchQuery& q, const QString& username,
                                            const QString& password)
{
    const SearchOperation& op = searchOperation(by);
    QList<Param> params{{QString::fromLatin1(op.textElement), q.text}};
    if (!op.byCode) {
        params.append({QStringLiteral("matchingRule"), q.matchingRule});
        if (op.birthDate)
            params.append({QStringLiteral("birthDate"), q.birthDate});
        params +=
            QList<Param>{{QStringLiteral("county"), q.county}, {QStringLiteral("pageNumber"), intText(q.pageNumber)}};
    }
    // The credentials close the list for both kinds of search.
    params += QList<Param>{{QStringLiteral("username"), username}, {QStringLiteral("password"), password}};
    const std::optional<XmlElement> r = call(QString::fromLatin1(op.operation), params);
    // With no result element the caller gets zero counts and an empty list, not an exception.
    return r ? readSearchResults(*r) : SearchResults{};
}

// All text operations send only the credentials. An answer without a result, or with a nil one,
// gives a null string.
QString QueryService::textOf(TextOperation operation, const QString& username, const QString& password)
{
    const std::optional<XmlElement> r =
        call(QString::fromLatin1(textOperation(operation)),
             {{QStringLiteral("username"), username}, {QStringLiteral("password"), password}});
    return r ? r->text : QString();
}

std::optional<soap::XmlElement> QueryService::dataCall(const QString& operation, const QString& recomCompanyId,
                                                       const DataRequest& dataRequest, const QString& username,
                                                       const QString& password)
{
    // The list stores the address of dataRequest, not a copy. That holds because call finishes
    // writing the envelope before it returns, while the caller's object is still alive; keeping
    // the list for later would leave a dangling pointer.
    return call(operation, {{QStringLiteral("recomCompanyId"), recomCompanyId},
                            {QStringLiteral("dataRequest"), QString(), &dataRequest},
                            {QStringLiteral("username"), username},
                            {QStringLiteral("password"), password}});
}

// Sends the same parameters as getData under another operation name, so one DataRequest can be
// priced first and then fetched. No result gives an empty price with its totals unset.
RecomPrice QueryService::getDataPrice(const QString& recomCompanyId, const DataRequest& dataRequest,
                                      const QString& username, const QString& password)
{
    const std::optional<XmlElement> r =
        dataCall(QStringLiteral("getDataPrice"), recomCompanyId, dataRequest, username, password);
    return r ? readRecomPrice(*r) : RecomPrice{};
}

Company QueryService::getData(const QString& recomCompanyId, const DataRequest& dataRequest, const QString& username,
                              const QString& password)
{
    const std::optional<XmlElement> r =
        dataCall(QStringLiteral("getData"), recomCompanyId, dataRequest, username, password);
    // Without a result the record is a default Company whose optional fields are all unset, so an
    // unset recomId is one sign that nothing came back.
    return r ? readPlainCompany(*r) : Company{};
}

// ---------------------------------------------------------------- company lookup

WsYRK_ONRC::WsYRK_ONRC(QUrl address, std::shared_ptr<soap::SoapTransport> transport)
    : m_address(std::move(address)), m_transport(std::move(transport))
{
}

// Independent of QueryService: it has its own envelope style, fixed namespace and typed
// parameters, and it does not translate faults, so a SoapFault arrives as the parser raised it.
QString WsYRK_ONRC::getCuiInfo(const QString& cuiFirma, const QString& user, const QString& pass)
{
    soap::EnvelopeWriter w(QStringLiteral("http://serv/"), QStringLiteral("getCuiInfo"),
                           soap::EnvelopeStyle{soap::SoapVersion::Soap11, true, false});
    w.typedElement(QStringLiteral("cuiFirma"), QStringLiteral("string"), cuiFirma);
    w.typedElement(QStringLiteral("user"), QStringLiteral("string"), user);
    w.typedElement(QStringLiteral("pass"), QStringLiteral("string"), pass);
    soap::SoapTransport& t = m_transport ? *m_transport : soap::transport();
    const QByteArray answer = t.post(m_address, QString(), w.finish(), timeoutMs);
    // An rpc answer names its return value as it likes: the first one is it.
    const soap::XmlElement response = soap::readResponseElement(answer, QStringLiteral("getCuiInfo"));
    // Checked before first(), which must not be called on an empty list. An answer with no value
    // is thus an error here, while QueryService returns a default.
    if (response.children.isEmpty())
        throw soap::MalformedMessage(QStringLiteral("Raspunsul la getCuiInfo nu contine nicio valoare."));
    // Only the element's text is returned, uninterpreted; any child elements it has are ignored.
    return response.children.first().text;
}

} // namespace yrk::services::registers
