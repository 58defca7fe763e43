#pragma once
// The suppliers to tick one or more of: the list is rebuilt in a temporary
// table of the connection at every showing; "Selectie Multipla" ticks every
// supplier that begins with the typed text and keeps only the ticked ones in
// view. The document lines' suppliers by default; another screen lists its
// own through a TickTable and departs from the shape in a class of its own.

#include "nomenclatures/nomenclatureform.h"

class QPushButton;

namespace yrk::documents {

// The temporary table a supplier list ticks: its name, the supplier's and
// the tick's columns, and the statements that build it afresh.
struct TickTable {
    QString table = QStringLiteral("temp_furnizor");
    QString name = QStringLiteral("furnizor");
    QString tick = QStringLiteral("da_nu");
    QStringList build = {
        // Kept for the connection's life so that the ticks written from the
        // list land in the table the list reads.
        QStringLiteral("create temp table if not exists temp_furnizor (furnizor varchar(100) primary key, "
                       "da_nu boolean)"),
        QStringLiteral("delete from temp_furnizor"),
        QStringLiteral("insert into temp_furnizor (furnizor, da_nu) select distinct furnizor, false "
                       "from doc_poz where furnizor is not null order by furnizor"),
    };
};

class TfrmSelectFurnizor : public nomenclatures::NomenclatureForm {
    Q_OBJECT
public:
    explicit TfrmSelectFurnizor(QWidget* parent = nullptr);
    // The same list under another screen's description and table.
    TfrmSelectFurnizor(nomenclatures::NomenclatureSpec spec, QWidget* parent, TickTable ticks = {});
    // The description of a list over `ticks`.
    static nomenclatures::NomenclatureSpec description(const TickTable& ticks = {});

    QPushButton* btnSelectieMultipla = nullptr;

    // "Selectie Multipla": ticks the suppliers like the typed text (untrimmed)
    // followed by "%" and lists only the ticked ones.
    virtual void SelectieMultipla();
    // "Accepta": a pending tick is saved, then the form closes with OK.
    void pressOk() override;
    // The suppliers ticked now, whatever the list shows; nothing while the
    // list is closed.
    QStringList bifati() const;

protected:
    void formShow() override;

private:
    // "select * from <table> [where <tick>] order by <name>".
    QString listSql(bool onlyTicked) const;

    TickTable m_ticks;
};

} // namespace yrk::documents
