#pragma once
// Read-only lists of what settled a document: the financial documents linked
// to it, and the compensations in which it stands on the paying side. From
// the first the receipt of a collection is printed, its amount in words.

#include "platform/db/dataset.h"
#include "platform/ui/form.h"

#include <QStringList>

class QLabel;
class QPushButton;

namespace yrk::grid {
class DataGrid;
}

namespace yrk::payments {

// What tells one financial-document list from its twin: the types of
// receipt it prints and the refusal for any other row.
struct DocFinShowDescription {
    QString title;
    QStringList tipuriChitanta;
    QString refuzChitanta;
};

class DocFinShowForm : public ui::Form {
    Q_OBJECT
public:
    // The financial documents of the key in the master (the editor's header):
    // parameters data_doc, tip_doc, nr_doc. Owned.
    db::Dataset* dsDocFinShow = nullptr;
    grid::DataGrid* grid = nullptr;
    QPushButton* btnChitanta = nullptr;

    // Makes the list follow the current record of `header` (not owned).
    void follow(db::Dataset* header);
    // Prints the receipt of the current row ("Print Chitanta").
    void printChitanta();

protected:
    DocFinShowForm(DocFinShowDescription description, QWidget* parent);
    void formShow() override;
    void formActivate() override;

private:
    DocFinShowDescription m_d;
};

class TfrmDocFinShow : public DocFinShowForm {
    Q_OBJECT
public:
    explicit TfrmDocFinShow(QWidget* parent = nullptr);
};

class TfrmDoc_fin_show : public DocFinShowForm {
    Q_OBJECT
public:
    explicit TfrmDoc_fin_show(QWidget* parent = nullptr);
};

class TfrmDoc_Comp_Show : public ui::Form {
    Q_OBJECT
public:
    explicit TfrmDoc_Comp_Show(QWidget* parent = nullptr);
    db::Dataset* dsDocComp = nullptr; // owned
    grid::DataGrid* grid = nullptr;
    QLabel* lblInreg = nullptr;
    void follow(db::Dataset* header);

protected:
    void formShow() override;
    void formActivate() override;
};

} // namespace yrk::payments
