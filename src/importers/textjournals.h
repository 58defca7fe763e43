#pragma once
// Tab-separated invoice files: the whole file, one line per row, goes into a
// one-column staging table and a server function that knows the layout makes
// the documents. The three journal importers are one form with a
// description each (the input it asks, its table, its function); the external
// invoices' importer asks for the documents' defaults first.

#include "platform/ui/form.h"

#include <QString>

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace yrk::db {
class Params;
}

namespace yrk::importers {

struct TextJournalSpec {
    enum Input { None, MonthYear, FromDate };
    QString className;
    QString title; // the title label
    Input input = None;
    QString table;   // the staging table, replaced by every import
    QString columns; // its columns (the lines go into `rand`)
    QString call;    // :pemitent and the input (:pluna, :pan / :pdataincep)
};

const std::vector<TextJournalSpec>& textJournalMembers();

class TextJournalForm : public ui::Form {
    Q_OBJECT
public:
    explicit TextJournalForm(TextJournalSpec spec, QWidget* parent = nullptr);
    QString formName() const override { return m_spec.className; }

    QLineEdit* edtLuna = nullptr;      // month (MonthYear)
    QLineEdit* edtAn = nullptr;        // year (MonthYear)
    QDateEdit* edtDataIncep = nullptr; // "Data de la care se importa" (FromDate)
    QPushButton* btnImporta = nullptr;
    QLabel* StatusBar1 = nullptr;

    void import();

protected:
    void formShow() override;

private:
    void status(const QString& text);
    TextJournalSpec m_spec;
};

// "Import FactFE Veruzo": external invoices with their work point, warehouse,
// posting group and VAT percent.
class TfrmImportFactFE : public ui::Form {
    Q_OBJECT
public:
    explicit TfrmImportFactFE(QWidget* parent = nullptr);
    QLineEdit* edtPunctLucru = nullptr;
    QLineEdit* edtMagazie = nullptr;
    QLineEdit* edtGrupareArticol = nullptr;
    QLineEdit* edtProcentTVA = nullptr;
    QPushButton* btnImporta = nullptr;

    void import();

protected:
    void formShow() override;

private:
    QLineEdit* pickedBox(const QString& caption, const QString& chooser, const QString& field);
};

} // namespace yrk::importers
