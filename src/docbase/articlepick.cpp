/*
 * Offers the clerk an article chooser and copies the chosen article's filled fields into a
 * document position, ending with the VAT rate in force on the document's day. A caller first runs
 * pickArticle, which returns the row with its origin, and hands an article's row to
 * takeArticleFields; takeListArticleFields and takeNamedArticleFields start from a name instead
 * and read the row through namedArticle. Both origins then pass through takeRateOfTheDocumentsDay,
 * which lets a database function settle the rate. Nothing here calls edit or post on the position,
 * so both stay with the caller.
 */
#include "articlepick.h"

#include "core/pg.h"
#include "lookuptable.h"
#include "nomenclatures/chooser.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/db/error.h"
#include "platform/db/errortext.h"
#include "platform/ui/services.h"

namespace yrk::docbase {

void takeRateOfTheDocumentsDay(db::Dataset& position, const QVariant& rate)
{
    // Written before any test, so that each early return below, and a lookup the database refuses,
    // leaves the offered rate in the field. An empty rate is written too and clears what was
    // there.
    position.setValue(QStringLiteral("proc_tva"), rate);
    if (db::isEmptyValue(rate) || !position.fieldNames().contains(QStringLiteral("data_doc")))
        return;
    QVariant day = position.value(QStringLiteral("data_doc"));
    // a line not yet saved takes its day from its document when it is saved:
    // the document's day is the one its rate must be in force on
    if (day.isNull() && position.master() && position.master()->findField(QStringLiteral("data_doc")))
        day = position.master()->value(QStringLiteral("data_doc"));
    // Neither the line nor its document has a day yet, so there is no date to look a rate up for
    // and the offered rate stands.
    if (day.isNull())
        return;
    // The article's group names the rate of the day (a book and a reduced-rate
    // article may share today's rate and not July 2025's), where the group
    // held the rate offered; a rate two groups share with no group known is
    // not guessed: the clerk reads the choices and types the line's rate,
    // and until then the rate offered is kept, for saving to refuse.
    const QVariant articol =
        position.findField(QStringLiteral("articol")) ? position.value(QStringLiteral("articol")) : QVariant();
    try {
        // The scalar is evaluated before setValue runs, so a failed query leaves the field as it
        // was. The last argument is the label of the article: for 'X' it is 'Articolul X', while
        // an empty :a becomes null through nullif, and null joined to a text is null, so no half
        // label is passed.
        position.setValue(QStringLiteral("proc_tva"),
                          core::pg().scalar(QStringLiteral(R"(
select o_cota_tva_preluata(:r, current_date, :d, o_grupa_tva_articol(:a), 'Articolul ' || nullif(:a, '')))"),
                                            db::Params()
                                                .set(QStringLiteral("r"), rate.toDouble())
                                                .set(QStringLiteral("d"), day.toDate(), db::ParamType::Date)
                                                .set(QStringLiteral("a"), articol.toString(), db::ParamType::Text)));
    } catch (const db::DbError& e) {
        // P0001 is the state PostgreSQL gives to a plain RAISE EXCEPTION, here a refusal worded
        // for the clerk. It becomes a warning and the pick goes on; any other state, such as a
        // lost connection, is passed up.
        if (e.sqlState() != QLatin1String("P0001"))
            throw;
        ui::dialogs().warning(db::userMessage(e));
    }
}

namespace {

void rateOfTheDocumentsDay(db::Dataset& position, const QVariantMap& article)
{
    // An article without a rate must stop here: takeRateOfTheDocumentsDay writes what it is given,
    // so an empty value would wipe the rate the position already has.
    const QVariant rate = article.value(QStringLiteral("proc_tva"));
    if (!db::isEmptyValue(rate) && position.findField(QStringLiteral("proc_tva")))
        takeRateOfTheDocumentsDay(position, rate);
}

} // namespace

std::optional<ArticlePick> pickArticle(const QString& partener, const QStringList& policies, bool activeOnly)
{
    db::Connection& conn = core::pg();
    const db::Params p = db::Params().set(QStringLiteral("partener"), partener, db::ParamType::Text);
    const QString politica =
        conn.scalar(QStringLiteral("select politica_pret from partener where partener = :partener"), p).toString();
    // The exists query runs only when the partner's policy is among those given. With activeOnly,
    // a list holding nothing but discontinued articles counts as empty, and the nomenclature opens
    // instead. The flag affects this test alone; the chooser receives just the partner.
    const bool areLista = policies.contains(politica)
                          && conn.scalar(activeOnly ? QStringLiteral(R"(select exists(select 1 from partener_articol
  join articol on articol.articol = partener_articol.articol
 where partener_articol.partener = :partener and not articol.discontinued))")
                                                    : QStringLiteral("select exists(select 1 from partener_articol "
                                                                     "where partener = :partener)"),
                                         p)
                                 .toBool();
    const std::optional<QVariantMap> row = areLista
                                               ? nomenclatures::choose(QStringLiteral("TfrmArticolPartener_articol"),
                                                                       {{QStringLiteral("partener"), partener}})
                                               : nomenclatures::choose(QStringLiteral("TfrmArticol"));
    if (!row)
        return std::nullopt;
    // The origin comes from the same flag that selected the chooser, so the two cannot disagree.
    return ArticlePick{areLista ? ArticlePick::PartnerList : ArticlePick::Nomenclature, *row};
}

namespace {

// The article's fields that have a value, into those of the position's that
// the position's statement reads.
void takeFilled(db::Dataset& position, const QVariantMap& article,
                std::initializer_list<std::pair<const char*, const char*>> fromTo)
{
    for (const auto& [from, to] : fromTo) {
        // The first name of a pair is the article's column and the second the position's, as in
        // conts_cump to conts. An empty source value is skipped, not copied, so the position keeps
        // what it had in that field.
        const QVariant v = article.value(QString::fromLatin1(from));
        if (!db::isEmptyValue(v) && position.findField(QString::fromLatin1(to)))
            position.setValue(QString::fromLatin1(to), v);
    }
}

} // namespace

void takeArticleFields(db::Dataset& position, const QVariantMap& article, ArticlePick::From from)
{
    if (from == ArticlePick::Nomenclature) {
        // The editor form also calls this function from the change handler of articol, and setting
        // articol here can fire that handler again. It empties its typed row before calling, so
        // the nested run copies nothing.
        takeFilled(position, article,
                   {{"articol", "articol"},
                    {"proc_tva", "proc_tva"},
                    {"tip_tratare_tva", "tip_tratare_tva"},
                    {"tip_deductibilitate", "tip_deductibilitate"},
                    {"proc_tva_inclus", "proc_tva_inclus"},
                    {"um", "um"},
                    {"greutate_neta", "greutate_neta"},
                    {"activitate", "activitate"},
                    {"da_nu_bun_de_capital", "da_nu_bun_de_capital"},
                    {"gr_chelt_ven_postc", "gr_chelt_ven_postc"},
                    {"conts_cump", "conts"},
                    {"conta_cump", "conta"}});
        // Must follow takeFilled: the rate lookup reads articol back from the position to find the
        // article's group, and takeFilled has just put it there.
        rateOfTheDocumentsDay(position, article);
        return;
    }
    // The article's name is not copied in this case, so the position must already hold articol
    // when this runs; otherwise the rate lookup below has no article to take a group from.
    takeFilled(position, article,
               {{"proc_tva", "proc_tva"},
                {"tip_tratare_tva", "tip_tratare_tva"},
                {"proc_tva_inclus", "proc_tva_inclus"},
                {"um", "um"},
                {"greutate_neta", "greutate_neta"},
                {"da_nu_bun_de_capital", "da_nu_bun_de_capital"},
                {"gr_chelt_ven_postc", "gr_chelt_ven_postc"},
                {"conts_cump", "conts"},
                {"conta_cump", "conta"}});
    rateOfTheDocumentsDay(position, article);
}

std::optional<QVariantMap> namedArticle(const QVariant& articol)
{
    db::Dataset art(&core::pg());
    art.setSql(QStringLiteral("select * from articol where articol = :pArticol"));
    art.setReadOnly(true);
    // The name is compared as text and exactly. A null name matches no row, since SQL equality
    // with null is never true, and so ends as no article.
    art.setParam(QStringLiteral("pArticol"), articol, db::ParamType::Text);
    art.open();
    if (art.isEmpty())
        return std::nullopt;
    // The row leaves as a map because the dataset is local and is destroyed on return.
    return currentRow(art);
}

void takeListArticleFields(db::Dataset& position, const QVariant& articol)
{
    if (const std::optional<QVariantMap> row = namedArticle(articol))
        takeArticleFields(position, *row, ArticlePick::PartnerList);
}

// Differs from takeListArticleFields in the origin passed, which adds articol, tip_deductibilitate
// and activitate to the fields written.
void takeNamedArticleFields(db::Dataset& position, const QVariant& articol)
{
    if (const std::optional<QVariantMap> row = namedArticle(articol))
        takeArticleFields(position, *row, ArticlePick::Nomenclature);
}

} // namespace yrk::docbase
