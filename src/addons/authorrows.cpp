/*
 * Describes, as plain data, the grid of author royalty rows and the list of calculation rules its
 * rows choose from. The columns, the lookups and the rule list are built separately and meet only
 * through strings: a lookup names a field of the grid and the class name of the form to pick from.
 * Renaming a field or a form class therefore has to be done in each place, as the compiler will
 * not notice a mismatch.
 */
#include "addons/authorrows.h"

namespace yrk::addons {

using namespace nomenclatures;

// Returns eight columns, or nine with distributie, whose extra column stands just before the last
// three.
std::vector<GridColumn> authorColumns(bool distributie)
{
    std::vector<GridColumn> c = {col(QStringLiteral("autor_carte"), QStringLiteral("AutorCarte")),
                                 col(QStringLiteral("regula_calcul"), QStringLiteral("RegCalc")),
                                 col(QStringLiteral("proc_drept_autor_pret_net"), QStringLiteral("PondereDAcarte")),
                                 col(QStringLiteral("avans_autor"), QStringLiteral("Avans")),
                                 col(QStringLiteral("drept_autor_pe_carte"), QStringLiteral("SumaFixa"))};
    if (distributie)
        c.push_back(col(QStringLiteral("proc_deducere_editor"), QStringLiteral("%Distributie")));
    for (auto* f : {"tiraj_contractat", "moneda", "obs"})
        c.push_back(col(QString::fromLatin1(f)));
    // Captions are set by counting back from the end, which works with or without the optional
    // column: the first of the three is at index 5 of eight or 6 of nine. A column appended after
    // the loop would shift all three captions.
    c[c.size() - 3].caption = QStringLiteral("TirajContractat");
    c[c.size() - 2].caption = QStringLiteral("Mon");
    c[c.size() - 1].caption = QStringLiteral("Obs");
    return c;
}

std::vector<Lookup> authorLookups()
{
    // In each pair the first name is the field of the picked record and the second the field of
    // the author row, so a partener chosen in the partner form lands in autor_carte.
    return {Lookup{{QStringLiteral("autor_carte")},
                   QStringLiteral("TfrmPartener"),
                   {{QStringLiteral("partener"), QStringLiteral("autor_carte")}}},
            Lookup{{QStringLiteral("regula_calcul")},
                   QStringLiteral("TfrmDrepturiAutorRegCalcul"),
                   {{QStringLiteral("regula_calcul"), QStringLiteral("regula_calcul")}}},
            lookup(QStringLiteral("moneda"), QStringLiteral("TfrmMoneda"))};
}

NomenclatureSpec specDrepturiAutorRegCalcul()
{
    NomenclatureSpec s;
    // Must stay equal to the form name in the regula_calcul lookup above.
    s.className = QStringLiteral("TfrmDrepturiAutorRegCalcul");
    s.caption = QStringLiteral("Reguli calcul drepturi de autor");
    s.datasetName = QStringLiteral("dsRegCalcul");
    // No condition on discontinued, so withdrawn rules are listed too; with the inactive filter
    // off, their own column is what tells them apart.
    s.sql = QStringLiteral(R"(select * from drepturi_autor_reguli_calcul order by regula_calcul)");
    s.readOnly = true;
    s.columns = {colReadOnly(QStringLiteral("regula_calcul"), QStringLiteral("RegulaCalcul")),
                 colReadOnly(QStringLiteral("detalii_regula_calcul_drepturi_autor"), QStringLiteral("Detalii")),
                 colReadOnly(QStringLiteral("discontinued"), QStringLiteral("Discontinued"))};
    s.navigatorButtons = NavMoves;
    s.filterRow = true;
    s.inactiveFilter = InactiveFilter::None;
    s.translate = false;
    return s;
}

} // namespace yrk::addons
