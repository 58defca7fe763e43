// What each chooser creates, lists and shows. Callers may replace the
// creation statement and the list query before a show; these are the texts a
// chooser starts from.

#include "multiselect.h"

#include <stdexcept>

namespace yrk::core {

namespace {

using grid::ColumnSpec;

// The grid measures the widths; the columns are captioned with their names.
ColumnSpec column(const QString& field)
{
    ColumnSpec c;
    c.field = field;
    c.caption = field;
    // The description columns are for reading; tick() leaves this flag at its default, which keeps
    // the tick as the one column meant to change.
    c.readOnly = true;
    return c;
}

// The field name is fixed. The creation statements below produce a Boolean column da_nu_listare,
// and the pattern updates, tickedValues() and the computed results test it by that name, so a
// caller's own creation statement has to produce it too.
ColumnSpec tick()
{
    ColumnSpec c;
    c.field = QStringLiteral("da_nu_listare");
    c.caption = c.field;
    c.kind = ColumnSpec::CheckBox;
    return c;
}

// Builds the list one block per chooser. The order of the blocks matters in one place: the second
// article chooser copies the entry that stands last when its block runs.
QList<ChooserDescription> makeDescriptions()
{
    using S = ChooserDescription::Session;
    QList<ChooserDescription> list;

    {
        ChooserDescription d;
        d.className = QStringLiteral("TfrmPartener_select");
        d.table = QStringLiteral("temp_partener_listare");
        d.session = S::Pg;
        // The rows start unticked through cast(false as bool), and discontinued partners are left
        // out, so they can be neither ticked by hand nor reached by the pattern.
        d.createSql = QStringLiteral(
            R"(create temp table temp_partener_listare as select partener.partener as partener, cast(false as  bool) as da_nu_listare, partener.gr_partener, partener.cod_cci, partener.localit from partener where not discontinued order by partener)");
        d.listName = QStringLiteral("dsTemp_part_list");
        d.listSql = QStringLiteral(R"(select * from temp_partener_listare order by partener)");
        d.keyFields = {QStringLiteral("partener")};
        d.columns = {tick(), column(QStringLiteral("partener")), column(QStringLiteral("gr_partener")),
                     column(QStringLiteral("cod_cci")), column(QStringLiteral("localit"))};
        d.filterRow = true;
        // The empty first text means that the form builds the type-ahead box without a combo; the
        // box filters partener directly.
        d.filterColumns = {{QString(), QStringLiteral("partener")}};
        // The form appends "%" to the typed text, so "ab" is bound as "ab%" and ticks both "ABC"
        // and "Abd". The update only sets true: ticks made before it are kept, and successive
        // patterns add up.
        d.patternUpdateSql = QStringLiteral(
            R"(update  temp_partener_listare set da_nu_listare=true where partener ilike :partener_select;)");
        d.patternParam = QStringLiteral("partener_select");
        // Shown after a pattern run. It lists the rows ticked by hand earlier as well as those the
        // pattern has just matched.
        d.patternListSql = QStringLiteral(R"(select * from  temp_partener_listare where da_nu_listare)");
        d.translatesOnActivation = true;
        list << d;
    }
    {
        ChooserDescription d;
        d.className = QStringLiteral("TfrmGrupe_partener_select");
        d.table = QStringLiteral("temp_grupe_partener_listare");
        d.session = S::Pg;
        // The name column gr_partener_den is renamed to grupa_partener here.
        // TfrmGrupe_partener_select::computeResult() reads gr_partener and grupa_partener, so a
        // replacement statement must keep both names.
        d.createSql = QStringLiteral(
            R"(create temp table temp_grupe_partener_listare as select gr_partener, gr_partener_den as grupa_partener, cast(false as  bool) as da_nu_listare from gr_partener order by gr_partener_den)");
        d.listName = QStringLiteral("dsTemp_grupe_list");
        d.listSql = QStringLiteral(R"(select * from temp_grupe_partener_listare)");
        d.keyFields = {QStringLiteral("gr_partener")};
        d.columns = {tick(), column(QStringLiteral("gr_partener")), column(QStringLiteral("grupa_partener"))};
        d.translatesOnActivation = true;
        list << d;
    }
    {
        ChooserDescription d;
        d.className = QStringLiteral("TfrmArticolSelect");
        d.table = QStringLiteral("temp_articol_listare");
        d.session = S::Pg;
        // Callers always set the creation statement (their article filter).
        d.createSql = QStringLiteral(
            R"(create temp table temp_articol_listare as select articol.articol as articol, cast(false as  bool) as da_nu_listare, articol.grupa_articol, articol.cod_art from articol order by articol)");
        d.listName = QStringLiteral("dsTemp_art_list");
        d.listSql = QStringLiteral(R"(select * from  temp_articol_listare)");
        d.keyFields = {QStringLiteral("articol")};
        d.columns = {tick(), column(QStringLiteral("articol")), column(QStringLiteral("cod_art")),
                     column(QStringLiteral("grupa_articol"))};
        // Two entries make the form build a combo with these texts. With "CodArticol" chosen,
        // typing "12" filters cod_art by "12%"; with "Articol" it filters articol.
        d.filterColumns = {{QStringLiteral("Articol"), QStringLiteral("articol")},
                           {QStringLiteral("CodArticol"), QStringLiteral("cod_art")}};
        list << d;
    }
    {
        // Copies the block directly above, so the two must stay adjacent. Only the class name and
        // the default session differ. Both use temp_articol_listare, so if a caller points them at
        // the same connection, showing one replaces the table of the other.
        ChooserDescription d = list.last();
        d.className = QStringLiteral("TfrmArticol_Select");
        d.session = S::Ado;
        list << d;
    }
    {
        ChooserDescription d;
        d.className = QStringLiteral("TfrmGrupe_articol_select");
        d.table = QStringLiteral("temp_grupe_articol_listare");
        d.session = S::Ado;
        // Here the key grupa_articol is also the readable name; grupa_articol_sup is carried along
        // for display only.
        d.createSql = QStringLiteral(
            R"(create temp table temp_grupe_articol_listare as select grupa_articol, grupa_articol_sup, cast(false as  bool) as da_nu_listare from grupa_articol order by grupa_articol)");
        d.listName = QStringLiteral("dsTemp_grupe_list");
        d.listSql = QStringLiteral(R"(select * from temp_grupe_articol_listare)");
        d.keyFields = {QStringLiteral("grupa_articol")};
        d.columns = {tick(), column(QStringLiteral("grupa_articol")), column(QStringLiteral("grupa_articol_sup"))};
        list << d;
    }
    {
        ChooserDescription d;
        d.className = QStringLiteral("TfrmLoc_select");
        d.table = QStringLiteral("temp_loc_listare");
        d.session = S::Ado;
        // The key is the sole column besides the tick, so tickedValues("loc") returns what a
        // subquery on the table would select, in ascending order.
        d.createSql = QStringLiteral(
            R"(create temp table temp_loc_listare as select loc, cast(false as  bool) as da_nu_listare from loc order by loc)");
        d.listName = QStringLiteral("dsTemp_loc_listare");
        d.listSql = QStringLiteral(R"(select * from temp_loc_listare)");
        d.keyFields = {QStringLiteral("loc")};
        d.columns = {tick(), column(QStringLiteral("loc"))};
        d.translatesOnActivation = true;
        list << d;
    }
    {
        ChooserDescription d;
        d.className = QStringLiteral("TfrmMag_select");
        d.table = QStringLiteral("temp_mag_listare");
        d.session = S::Ado;
        d.createSql = QStringLiteral(
            R"(create temp table temp_mag_listare as select magazie, cast(false as  bool) as da_nu_listare from magazie order by magazie)");
        d.listName = QStringLiteral("dsTemp_mag_listare");
        d.listSql = QStringLiteral(R"(select * from temp_mag_listare)");
        d.keyFields = {QStringLiteral("magazie")};
        d.columns = {column(QStringLiteral("magazie")), tick()};
        list << d;
    }
    {
        ChooserDescription d;
        d.className = QStringLiteral("TfrmComisionar_Select");
        d.table = QStringLiteral("temp_comisionar_listare");
        d.session = S::Ado;
        // The source column emitent is renamed to comisionar, and only rows with este_comisionar
        // set become candidates. The key, the grid column and the filter below use the new name,
        // because the table has no column emitent.
        d.createSql = QStringLiteral(
            R"(create temp table temp_comisionar_listare as select emitent.emitent as comisionar, cast(false as  bool) as da_nu_listare from emitent where este_comisionar order by emitent)");
        d.listName = QStringLiteral("dsTemp_comis_list");
        d.listSql = QStringLiteral(R"(select * from  temp_comisionar_listare)");
        d.keyFields = {QStringLiteral("comisionar")};
        d.columns = {column(QStringLiteral("comisionar")), tick()};
        // A single entry with a text still gets a combo, with one choice in it; an empty text, as
        // in the partner chooser, would leave the combo out.
        d.filterColumns = {{QStringLiteral("Comisionar"), QStringLiteral("comisionar")}};
        list << d;
    }
    {
        ChooserDescription d;
        d.className = QStringLiteral("TfrmContsConta_Select");
        d.table = QStringLiteral("temp_cont_listare");
        d.session = S::Ado;
        // No usable default: every caller sets its own account list.
        d.listName = QStringLiteral("dsTemp_cont_list");
        // The caller's creation statement has to yield conts, conta, moneda and da_nu_listare, the
        // names used by the key, the columns and the computed result. With no statement set,
        // prepare() removes an old table and creates none, which leaves this query nothing to
        // read.
        d.listSql = QStringLiteral(R"(select * from  temp_cont_listare)");
        // Callers read the table after their own list ran; the next show
        // replaces it.
        d.dropAfterUse = false;
        // The three fields together identify a row when a tick is written back, so rows that
        // differ only in moneda are ticked separately.
        d.keyFields = {QStringLiteral("conts"), QStringLiteral("conta"), QStringLiteral("moneda")};
        d.columns = {column(QStringLiteral("conts")), column(QStringLiteral("conta")), column(QStringLiteral("moneda")),
                     tick()};
        d.filterColumns = {{QString(), QStringLiteral("conts")}};
        d.filterLabel = QStringLiteral("Conts");
        // Only conts is compared, not conta: typing "40" ticks the rows of 401 and of 408,
        // whatever their conta.
        d.patternUpdateSql =
            QStringLiteral(R"(update  temp_cont_listare set da_nu_listare=true where conts  ilike :cont_select)");
        d.patternParam = QStringLiteral("cont_select");
        d.patternListSql = QStringLiteral(R"(select * from  temp_cont_listare where da_nu_listare)");
        list << d;
    }
    {
        ChooserDescription d;
        d.className = QStringLiteral("TfrmSelect_Producator");
        // The table name stays empty, which turns the form into a plain list: no temporary table,
        // no tick column, a read-only dataset. The answer is the current row, read through
        // currentValue("producator").
        d.session = S::Ado;
        d.listName = QStringLiteral("dsproducator_select");
        d.listSql = QStringLiteral(R"(select distinct producator from articol order by producator)");
        d.columns = {column(QStringLiteral("producator"))};
        d.filterColumns = {{QString(), QStringLiteral("producator")}};
        d.filterLabel = QStringLiteral("Cautare Producator: ");
        // Blanks are kept as typed, so " ab" filters by " ab%" and not by "ab%".
        d.trimFilterText = false;
        d.acceptCaption = QStringLiteral("Ok");
        list << d;
    }
    return list;
}

} // namespace

// The list is built on the first call and kept until the program ends, so references into it, such
// as those chooserDescription() returns, stay valid.
const QList<ChooserDescription>& chooserDescriptions()
{
    static const QList<ChooserDescription> list = makeDescriptions();
    return list;
}

// Compares the whole name, case included. TfrmArticolSelect and TfrmArticol_Select are two
// different choosers, so an underscore decides which session is the default.
const ChooserDescription& chooserDescription(const QString& className)
{
    for (const ChooserDescription& d : chooserDescriptions())
        if (d.className == className)
            return d;
    throw std::out_of_range("no chooser named " + className.toStdString());
}

} // namespace yrk::core
