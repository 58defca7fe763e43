#pragma once
// "Extras de cont": the partners with a rest to pay at two dates, and for
// the partners the user selects, each one's detailed statement of account
// rendered by the report service and e-mailed from the issuing company's
// mailbox. Every attempt is logged in cron_mail_log; a partner is stamped
// with the date of its last statement only when it was sent.

#include "platform/ui/form.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace yrk::db {
class Dataset;
}
namespace yrk::grid {
class DataGrid;
}
namespace yrk::analysisframe {
class ExportPair;
}

namespace yrk::analyses {

class TfrmConfirmareSoldFurnizor : public ui::Form {
    Q_OBJECT
public:
    explicit TfrmConfirmareSoldFurnizor(QWidget* parent = nullptr);

    QDateEdit* cxDateEdit1 = nullptr; // "Facturi pana la"
    QDateEdit* cxDateEdit2 = nullptr; // "Plati pana la"
    QComboBox* cxComboBox1 = nullptr; // the statement templates
    QCheckBox* chkSendNou = nullptr;  // "Send email NOU"
    QPlainTextEdit* cxMemoErr = nullptr;
    db::Dataset* dsConfirmariSold = nullptr; // the working table (owned)
    grid::DataGrid* cxGrid1 = nullptr;
    analysisframe::ExportPair* exportPair = nullptr;
    QLabel* lblExportString = nullptr;
    QPushButton* btnCauta = nullptr;
    QPushButton* btnTrimite = nullptr;
    QPushButton* btnVizualizare = nullptr;
    QPushButton* btnLog = nullptr;

    // "Cauta": the two dates into data_list, the working table rebuilt.
    void cauta();
    // "TRIMITE email Extras De Cont detaliat": the selected rows, in the
    // order they were selected.
    void trimite();
    // "VIZUALIZARE Extras De Cont detaliat": the current row's statement opened.
    void vizualizare();
    // "Log Email-uri transmise"
    void logEmail();

    // The body sent when the configured one is empty.
    static QString corpImplicit();

protected:
    void formShow() override;

private:
    QString randeaza(const QString& fisier, int exemplare);
};

void registerStatementForms();

} // namespace yrk::analyses
