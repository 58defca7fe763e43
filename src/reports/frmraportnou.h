#pragma once
// The report launcher ("Liste Noi"): the reports that raport_jr offers to one
// application, the period fields and filters the chosen report uses, and the
// three ways to run it: a PDF from the report service ("Print"), the report's
// Excel-export form ("ExportExcel") or, for the two purchase journals, an XML
// file ("ExportXML"). Everything it does is decided by the report code of the
// current row (raport_jr.r_java_service) through the tables of
// raportnoutables.h.

#include "platform/ui/form.h"
#include "reports/optionaldateedit.h"
#include "reports/raportnoutables.h"

#include <QDate>
#include <QHash>
#include <QString>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace yrk::db {
class Dataset;
}
namespace yrk::grid {
class DataGrid;
class Navigator;
} // namespace yrk::grid

namespace yrk::reports {

class TfrmRaportNou : public ui::Form {
    Q_OBJECT
    Q_PROPERTY(QString paramAplicatie MEMBER paramAplicatie)
public:
    explicit TfrmRaportNou(QWidget* parent = nullptr);
    ~TfrmRaportNou() override;

    // The application whose reports are listed; set by the opener.
    QString paramAplicatie;

    // The code of the current catalogue row; empty without one.
    QString currentCode() const;

    // The layout step of a row change: the reset, then the code's period and
    // filters. Runs by itself on every row change.
    void applyLayout();
    // Moves a filter kind's button and box to row `carePozitie` and shows
    // them; an unknown name changes nothing.
    void puneButon(const QString& numeButon, int carePozitie);
    // A filter button: its dialog, and on OK its result in the box.
    void alegeFiltru(const QString& kind);

    void lunaCurenta();
    void lunaAnterioara();
    void douaLuniInUrma();

    // "Print", "ExportExcel", "ExportXML".
    void print();
    void exportExcel();
    void exportXml();

    // The filter boxes' texts by kind.
    QHash<QString, QString> filterTexts() const;
    QPushButton* filterButton(const QString& kind) const { return m_buttons.value(kind); }
    QLineEdit* filterEdit(const QString& kind) const { return m_edits.value(kind); }

    // The period as printing and the research step use it: an empty hidden
    // end is today, an empty hidden start the first day of the end's month.
    PrintPeriod resolvedPeriod() const;

    db::Dataset* dsRaport_jr = nullptr;                               // owned (child)
    db::Dataset* dsExport_view_jurnal_cump2007 = nullptr;             // owned (child)
    db::Dataset* dsExport_view_jurnal_cump_plati_cercetare = nullptr; // owned (child)
    grid::DataGrid* cxGrid1 = nullptr;
    grid::Navigator* navigator = nullptr;
    QLabel* lblAplicatie = nullptr;
    QGroupBox* grpPerioada = nullptr;
    OptionalDateEdit* cxDateEdit1 = nullptr; // start
    OptionalDateEdit* cxDateEdit2 = nullptr; // end
    QPushButton* btnLunaCurenta = nullptr;
    QPushButton* btnLunaAnterioara = nullptr;
    QPushButton* btnDouaLuni = nullptr;
    QWidget* pnlFiltre = nullptr;
    QPushButton* btnPrint = nullptr;
    QPushButton* btnExportExcel = nullptr;
    QPushButton* btnExportXML = nullptr;

protected:
    void formShow() override;

private:
    static void fitCaption(QPushButton* b);
    void rowChanged();
    void checkVisibleDates() const;
    QHash<QString, QString> checkedFilters(const QStringList& kinds) const;
    void writePeriod(const QDate& start, const QDate& end, const QDate& sfF = {});
    void research(const PrintPeriod& p);

    QLabel* m_startLabel = nullptr;
    QLabel* m_endLabel = nullptr;
    QHash<QString, QPushButton*> m_buttons;
    QHash<QString, QLineEdit*> m_edits;
    int m_lastRow = -2;
    QString m_lastCode;
};

} // namespace yrk::reports
