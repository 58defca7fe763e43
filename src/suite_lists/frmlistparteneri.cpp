/*
 * Describes three customer lists that differ in their query, dataset and layout and are otherwise
 * built alike. One helper turns a report code with its query into a list entry, and the
 * description gathers the entries next to the connections for their datasets. The form itself adds
 * nothing: it passes the description to the base class, with the dates, partners and groups
 * switched off.
 */
#include "suite_lists/frmlistparteneri.h"

namespace yrk::suite_lists {

namespace {

using listbase::ListCode;

// A customer is listed once, with its default bank account when it has one:
// an account that is not the default one does not take the customer off
// the list.
const QString kPartener = QStringLiteral(
    R"(select p.*, cast(b.banca as varchar(50)) as banca, cast(b.cont_banca as varchar(50)) as cont_banca from partener p left join partener_banca b on b.partener = p.partener and b.da_nu_implicit and not b.discontinued where p.da_nu_client and not p.discontinued)");
// The alias p comes from the select above; order and select are held apart and handed over as
// separate fields of ListSql.
const QString kPartenerOrder = QStringLiteral(R"(order by p.partener)");

// Each contact person with the work point it belongs to; a customer without
// contacts is listed once.
const QString kContact = QStringLiteral(
    R"(select p.partener, p.telefon, p.adresa, p.email_adr, p.comisionar_default, p.cod_eu_la_partener, c.persoana_contact, c.telefon as telefon_contact, c.functie, c.email_adr as email_adr_contact, l.partener_punct_lucru, l.cod_fiscal_partener_punct_lucru, l.localit_punct_lucru, l.adresa_punct_lucru, l.telefon_pl, l.email_adr_pl from partener p left join partener_contact c on c.partener = p.partener left join partener_punct_lucru l on l.partener = c.partener and l.partener_punct_lucru = c.partener_punct_lucru where p.da_nu_client and not p.discontinued and not coalesce(c.discontinued, false))");
// Shared by both contact queries, so each must keep the aliases p and c. The coalesce in their
// filters treats the null row of the left join as not discontinued, which keeps a customer with no
// contacts.
const QString kContactOrder = QStringLiteral(R"(order by p.partener, c.persoana_contact)");

// The customer's last contract neither cancelled nor closed.
const QString kContactYrk = QStringLiteral(
    R"(select p.partener, p.telefon, p.adresa, p.email_adr, p.comisionar_default, p.cod_eu_la_partener, c.persoana_contact, c.telefon as telefon_contact, c.functie, c.email_adr as email_adr_contact, k.data_doc as data_contract, k.nr_doc as nr_contract, k.data_sf as data_sf_contract from partener p left join partener_contact c on c.partener = p.partener left join (select d.partener, d.data_doc, d.nr_doc, d.data_sf, row_number() over (partition by d.partener order by d.data_doc desc, d.nr_doc desc) as nr from doc d where d.tip_doc = 'Contr_C' and d.data_anulare is null and d.data_inchidere is null) k on k.partener = p.partener and k.nr = 1 where p.da_nu_client and not p.discontinued and not coalesce(c.discontinued, false))");

// Fills the settings the three lists share. No condition is added when a list runs, because the
// customer filter is already inside each select.
ListCode parteneriCode(const char* raport, const char* dataset, const QString& select, const QString& order,
                       const char* layout)
{
    ListCode c;
    c.codes = {QString::fromLatin1(raport)};
    c.dataset = QString::fromLatin1(dataset);
    c.normal = listbase::ListSql{select, order, {}, {}};
    c.where = listbase::WhereKind::None;
    c.builder = listbase::Builder::Plain;
    c.layout = QString::fromLatin1(layout);
    c.exportKind = listbase::ExportKind::Same;
    return c;
}

} // namespace

listbase::ListFormDescription TfrmListParteneri::describe()
{
    listbase::ListFormDescription d;
    d.className = QStringLiteral("TfrmListParteneri");
    d.objectName = QStringLiteral("frmListParteneri");
    d.caption = QStringLiteral("Liste clienti");
    d.project = QStringLiteral("Rv_ListParteneri");
    d.partners = false;
    d.groups = false;
    d.showStart = false;
    d.showEnd = false;
    d.period = listbase::PeriodPolicy::Today;
    d.connections = {
        {QStringLiteral("dseu"), QStringLiteral("Rv_ConEU")},
        {QStringLiteral("dspartener"), QStringLiteral("RvCon_partener")},
        {QStringLiteral("dspartener_contact"), QStringLiteral("RvConPartener_contact")},
        {QStringLiteral("dspartener_contact_yrk"), QStringLiteral("RvDSCpartener_contact_yrk")},
    };
    // Each dataset name here must match one in the connections above. In the last query the
    // contracts are numbered per customer from the newest: of contracts dated 1 March and 1 May,
    // the May one gets nr 1 and is joined; a customer with none keeps its row with empty contract
    // columns.
    d.codes = {
        parteneriCode("Clienti", "dspartener", kPartener, kPartenerOrder, "ListParteneri"),
        parteneriCode("ClientiContacte", "dspartener_contact", kContact, kContactOrder, "ClientiContacteYRK"),
        parteneriCode("ClientiContacteYRK", "dspartener_contact_yrk", kContactYrk, kContactOrder, "ListaClientiYRK"),
    };
    return d;
}

TfrmListParteneri::TfrmListParteneri(QWidget* parent) : listbase::TListForm(describe(), parent) {}

} // namespace yrk::suite_lists
