#pragma once
// Free posting lines of one document (`doc_contare`): double-entry lines a
// user adds beside those the database generates. The lines follow the
// editor's current document. One shape for the three windows; they differ in
// whether a typed analytic account is checked against the chart.

#include "platform/db/dataset.h"
#include "platform/ui/form.h"

#include <QStringList>

namespace yrk::grid {
class DataGrid;
}

namespace yrk::payments {

struct DocContareDescription {
    bool verificaConturi = true;
    // The columns whose "..." opens a chooser (see the lookups in the source).
    QStringList pickers;
    // The older windows show the field names as captions and hide the VAT
    // percent, the activity and the partner.
    bool fieldNameCaptions = false;
};

class DocContareForm : public ui::Form {
    Q_OBJECT
public:
    db::Dataset* dsDocContare = nullptr; // owned
    db::Dataset* dsConta = nullptr;      // the chart of accounts, owned
    grid::DataGrid* grid = nullptr;

    // Makes the lines follow the current record of `header` (not owned).
    void follow(db::Dataset* header);

protected:
    DocContareForm(DocContareDescription description, QWidget* parent);
    void formShow() override;
    void formActivate() override;

private:
    void verificaCont(db::Field& f, const char* conts, const char* moneda, const char* curs, const QString& mesaj);
    DocContareDescription m_d;
};

class TfrmDocContare : public DocContareForm {
    Q_OBJECT
public:
    explicit TfrmDocContare(QWidget* parent = nullptr);
};

class TfrmDoc_contare : public DocContareForm {
    Q_OBJECT
public:
    explicit TfrmDoc_contare(QWidget* parent = nullptr);
};

class TfrmDoc_Contare_pg : public DocContareForm {
    Q_OBJECT
public:
    explicit TfrmDoc_Contare_pg(QWidget* parent = nullptr);
};

// The checks and rates of a free posting line before it is saved, on the
// line's current values: raises db::UserError with the refusal's text.
void verificaLinieContare(db::Dataset& ds);

// A posting line corrected among a document's attributes: each side in Lei
// (or without a currency) carries the line's value in Lei, an empty value
// counting as 0; raises db::UserError with the Lei message otherwise.
void verificaValoriLei(db::Dataset& ds);

} // namespace yrk::payments
