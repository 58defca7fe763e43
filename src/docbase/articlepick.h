#pragma once
// The article picker of a supplier document's position: the partner's own
// list of articles when its price policy buys from that list, the whole
// nomenclature otherwise; and the article's fields the position takes.

#include <QStringList>
#include <QVariantMap>
#include <optional>

namespace yrk::db {
class Dataset;
}

namespace yrk::docbase {

struct ArticlePick {
    enum From { Nomenclature, PartnerList };
    From from = Nomenclature;
    QVariantMap row; // the chooser's row: an article, or a row of the partner's list
};

// The partner's list ("TfrmArticolPartener_articol") when its price policy
// is one of `policies` and the list holds an article (with `activeOnly` one
// not discontinued), the nomenclature ("TfrmArticol") otherwise. Nothing when
// the chooser is closed without OK.
std::optional<ArticlePick> pickArticle(const QString& partener, const QStringList& policies, bool activeOnly);

// An article keeps the rate of today: a position of another day takes the
// rate the article's group has on the document's day, as the company's
// table lists it (a line of July 2025 takes 19 % for an article at 21 %).
// Every rate a screen offers from an article goes through here; what the
// clerk then types is kept or refused as typed.
void takeRateOfTheDocumentsDay(db::Dataset& position, const QVariant& rate);

// The nomenclature's row of the article of that name; none without one.
std::optional<QVariantMap> namedArticle(const QVariant& articol);

// Copies the article's fields that have a value into the position in edit
// (those its statement reads):
// from the nomenclature its name, VAT, VAT treatment and deductibility, unit,
// weight, activity, capital flag, cost group and purchase accounts; from the
// article of a list row the same but its name, deductibility and activity.
void takeArticleFields(db::Dataset& position, const QVariantMap& article, ArticlePick::From from);

// The article a row of the partner's list names, read from the nomenclature,
// gives the position in edit its fields (as from a list row); nothing when
// the nomenclature has no such article.
void takeListArticleFields(db::Dataset& position, const QVariant& articol);

// The article of that name in the nomenclature gives the position in edit
// its fields, as one chosen from the nomenclature; nothing when there is no
// such article.
void takeNamedArticleFields(db::Dataset& position, const QVariant& articol);

} // namespace yrk::docbase
