/*
 * Links detail datasets to their master: lines follow a document through keyLink(), and refs
 * follow a line through the same key plus scv. Each function sets the link first, then gives the
 * key parameters typed nulls.
 */
#include "linelinks.h"

#include "documenteditorform.h"
#include "platform/db/dataset.h"

namespace yrk::docbase {

namespace {

void noDocument(db::Dataset& ds)
{
    ds.setParam(QStringLiteral("data_doc"), QVariant(), db::ParamType::Date);
    ds.setParam(QStringLiteral("tip_doc"), QVariant(), db::ParamType::Text);
    ds.setParam(QStringLiteral("nr_doc"), QVariant(), db::ParamType::Text);
}

} // namespace

void followDocument(db::Dataset& lines, db::Dataset* documents)
{
    lines.setMaster(documents, keyLink());
    noDocument(lines);
}

void followLine(db::Dataset& refs, db::Dataset* lines)
{
    std::vector<db::MasterLink> link = keyLink();
    // The document key alone would not single out one line.
    link.push_back({QStringLiteral("scv"), QStringLiteral("scv"), {}});
    refs.setMaster(lines, link);
    noDocument(refs);
    // noDocument() leaves scv out, so it is set to null here.
    refs.setParam(QStringLiteral("scv"), QVariant(), db::ParamType::Int4);
}

} // namespace yrk::docbase
