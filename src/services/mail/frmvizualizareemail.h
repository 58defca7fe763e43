#pragma once

namespace yrk::services::mail {

// Registers TfrmVizualizareEmail ("Vizualizare email-ri trimise"): the
// statement mailings of cron_mail_log, newest first, refreshed on every show.
void registerForms();

} // namespace yrk::services::mail
