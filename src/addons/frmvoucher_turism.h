#pragma once
// The travel voucher: a document of type "VOUCHER" whose header is the list
// of the vouchers from a date on, with one detail row naming the hotel, the
// stay, the traveller and the services; numbered when it is inserted,
// cancelled for good with "Anulare", and printed from the report project's
// layouts.

#include "docbase/documenteditorform.h"

class QLabel;

namespace yrk::addons {

class TfrmVoucher_turism : public docbase::DocumentEditorForm {
    Q_OBJECT
public:
    explicit TfrmVoucher_turism(QWidget* parent = nullptr);
    ~TfrmVoucher_turism() override;

    static docbase::EditorSpec description();

    db::Dataset* dsDoc_voucher = nullptr;  // the detail, following the voucher (dsDocPoz)
    db::Dataset* dsView_voucher = nullptr; // owned: the print-out's rows
    ui::RecordNavigator* navVoucher = nullptr;
    QLabel* lblDataAnulare = nullptr;

    // The day the list starts from (invalid until the list is first read).
    QDate deLa() const { return m_dataS; }

    // "Anulare": the current voucher cancelled, after the question.
    void anulare();
    // The image "Print Aviz".
    void printVoucher();
    // The nights between the two dates of the detail being edited.
    void calculeazaNopti();

    void runShowSequence() override;
    void openDocument() override;
    std::optional<db::Params> showingListParams() override;

protected:
    void buildHeader() override;
    void lookupHeader(const QString& field) override;

private:
    void onNewVoucher(db::Dataset& ds);

    QDate m_dataS;
    // The day the list is read from: the one read last, else the issuer's
    // days of documents shown back from today.
    QDate listStart() const;
};

inline TfrmVoucher_turism* frmVoucher_turism = nullptr;

} // namespace yrk::addons
