/*
 * Describes the log of sent mails as a read-only list and registers it with the nomenclature
 * forms, which receive the query, the columns and the buttons as plain data in one specification.
 */
#include "services/mail/frmvizualizareemail.h"

#include "nomenclatures/nomenclatureform.h"

namespace yrk::services::mail {

namespace {

nomenclatures::NomenclatureSpec specTfrmVizualizareEmail()
{
    using namespace nomenclatures;
    NomenclatureSpec s;
    s.className = QStringLiteral("TfrmVizualizareEmail");
    s.caption = QStringLiteral("Vizualizare email-ri trimise");
    s.datasetName = QStringLiteral("dsCronMailLog");
    s.sql = QStringLiteral(R"(select * from cron_mail_log order by data_log desc)");
    // Goes together with the navigator buttons below, which are limited to moving and refreshing:
    // the log is for viewing, not editing.
    s.readOnly = true;
    s.navigatorButtons = NavMoves | NavRefresh;
    s.columns = {col("data_log", "DataLog"),
                 col("lista", "Lista"),
                 col("email_adr", "EmailAdr"),
                 col("partener", "Partener"),
                 col("periodicitate", "Periodicitate"),
                 col("eroare", "Eroare")};
    s.inactiveFilter = InactiveFilter::None;
    s.okButton = false;
    s.translate = false;
    return s;
}

} // namespace

void registerForms()
{
    nomenclatures::registerNomenclature(specTfrmVizualizareEmail());
}

} // namespace yrk::services::mail
