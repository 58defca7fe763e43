/*
 * Chains the registrations of the five groups of windows behind one call; a new group joins by a
 * further line here.
 */
#include "analyses/registerforms.h"

#include "analyses/articleanalyses.h"
#include "analyses/confirmaresold.h"
#include "analyses/documentreports.h"
#include "analyses/orderanalyses.h"
#include "analyses/partneranalyses.h"

namespace yrk::analyses {

void registerForms()
{
    registerOrderAnalyses();
    registerPartnerAnalyses();
    registerArticleAnalyses();
    registerDocumentReports();
    registerStatementForms();
}

} // namespace yrk::analyses
