#pragma once
// The report catalogue ("Liste"): the reports of one application, narrowed
// by class and by active or discontinued state, and the dispatch of the
// selected report code to the list form that builds and prints it. The
// catalogue's current row is the context every list form reads while it
// runs; it also exports the Intrastat declaration as XML.

#include "listbase/reportcontext.h"
#include "platform/db/dataset.h"
#include "platform/ui/form.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QVBoxLayout;

namespace yrk::grid {
class DataGrid;
class Navigator;
} // namespace yrk::grid

namespace yrk::reports {

class TfrmRaport;

// One group of codes of a dispatch section and what it opens.
struct DispatchGroup {
    enum class Shown { Modal, Modeless, Silent };
    QStringList codes;   // empty: matched through `classes`
    QStringList classes; // the "Stoc" section tests the class (with codes: both must match)
    QString target;      // the form's class name; empty: accepted, nothing opens
    Shown shown = Shown::Modal;
    std::function<void(ui::Form&)> before;   // run before the form is shown
    std::function<void(ui::Form&)> after;    // run once a modal form has closed
    std::function<void(TfrmRaport&)> action; // instead of showing a form
};

// A section of the dispatch: the application it serves (empty: every one),
// its groups and the message for a code outside them or a target that is not
// part of the program.
struct DispatchSection {
    QString aplicatie;
    QString message; // empty: none; "%1" takes the code
    QList<DispatchGroup> groups;
};

// The dispatch table, sections in the order they run.
const QList<DispatchSection>& dispatchSections();

class TfrmRaport : public ui::Form, public listbase::ReportContext {
    Q_OBJECT
public:
    explicit TfrmRaport(QWidget* parent = nullptr);
    ~TfrmRaport() override;

    // ReportContext
    listbase::CatalogueRow catalogueRow() const override;
    db::Dataset* dsPerioada() override { return m_dsPerioada; }

    // The OK button: runs every section for the current row.
    void dispatch();
    // "Export XML Decl.Intrastat".
    void exportXmlIntrastat();
    // A click on either option group.
    void applyFilter();
    // "Query".
    void query();
    // A double click on a cell of the grid.
    void cellDoubleClicked(const QString& field);

    db::Dataset* dsRaport = nullptr;        // owned (child)
    db::Dataset* dsRaport_Clasa = nullptr;  // owned (child)
    db::Dataset* dsDeclIntrastat = nullptr; // owned (child)
    grid::DataGrid* DBGrid1 = nullptr;
    grid::Navigator* navigator = nullptr;
    QLabel* Label1 = nullptr;
    QGroupBox* RadioGroup1 = nullptr;
    QGroupBox* RadioGroup2 = nullptr;
    QRadioButton* rbActive = nullptr;
    QRadioButton* rbAll = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QPushButton* BitBtn3 = nullptr;
    QPushButton* cxButton1 = nullptr;

    // The class option group's buttons ("Toate Clasele" first).
    QList<QRadioButton*> classButtons() const;
    void selectClass(const QString& clasa); // "Toate Clasele" or a class

    // The Intrastat print-out through the report service.
    void printDeclaratieIntrastat();
    // FZFNeplFurnEfecteC: the unshown rest-to-pay list.
    void printRestPlataEfecteC();

protected:
    void formShow() override;
    void formActivate() override;
    void formClose() override;

private:
    void buildClasses();
    // Label1: "Inreg." with the current row's number and the rows listed.
    void showPosition();
    QString currentClass() const;

    db::Dataset* m_dsPerioada = nullptr; // owned (child)
    QButtonGroup* m_classGroup = nullptr;
    QVBoxLayout* m_classLayout = nullptr;
};

} // namespace yrk::reports
