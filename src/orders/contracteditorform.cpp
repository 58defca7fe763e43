/*
 * Lays out a contract's header boxes from a table of rows, keeps the list of contact persons in
 * step with the partner and sends lookups to the matching chooser. addBoxRows() creates the
 * contact box only if a row names its field; citesteContacte() later fills that box, or merely
 * reloads the contacts when there is none. The lookups do nothing while their dataset is closed.
 */
#include "contracteditorform.h"

#include "core/dmyrk.h"
#include "docbase/articlepick.h"
#include "nomenclatures/chooser.h"
#include "platform/db/dataset.h"
#include "platform/ui/dbcontrols.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <algorithm>

namespace yrk::orders {

namespace {

const char* const kContacte = R"(select * from partener_contact where partener = :partener order by persoana_contact)";
const char* const kPersoanaContact = "partener_persoana_contact";

} // namespace

ContractEditorForm::ContractEditorForm(docbase::EditorSpec spec, QWidget* parent)
    : DocumentEditorForm(std::move(spec), parent)
{
    dsPartenerContact = db::newDataset(core::dmYRK ? core::dmYRK->pgConn : nullptr, this, "dsPartenerContact",
                                       QString::fromLatin1(kContacte), true);
}

// Returns the next free grid row, so calls can be chained: three lines starting at row 0 return 3.
// Each box takes two columns, label and control, so if the longest line has two boxes, last is 4
// and the empty column 4 takes the stretch.
int ContractEditorForm::addBoxRows(QGridLayout* g, int row, const std::vector<std::vector<ContractBox>>& rows,
                                   QWidget* parent)
{
    int last = 0;
    for (const auto& line : rows) {
        int col = 0;
        for (const ContractBox& b : line) {
            const QString caption = QString::fromUtf8(b.caption);
            const QString field = QString::fromLatin1(b.field);
            QWidget* w = nullptr;
            if (field == QLatin1String(kPersoanaContact)) {
                // Typed freely or picked from the partner's contact persons.
                cbPersoanaContact = new ui::DbComboBox(dsDoc, field, {}, true, parent ? parent : pnlAntet);
                cbPersoanaContact->setAccessibleName(caption);
                w = cbPersoanaContact;
            } else {
                w = box(caption, field, b.chooser ? QString::fromLatin1(b.chooser) : QString(), b.readOnly, nullptr,
                        b.format ? QString::fromLatin1(b.format) : QString());
            }
            // box() is not given the parent, so its control is moved here to sit beside its label.
            if (parent)
                w->setParent(parent);
            g->addWidget(new QLabel(caption, parent ? parent : pnlAntet), row, col);
            g->addWidget(w, row, col + 1);
            col += 2;
        }
        last = std::max(last, col);
        ++row;
    }
    // The boxes keep their width; what is left of the window stays empty.
    g->setColumnStretch(last, 1);
    return row;
}

void ContractEditorForm::citesteContacte()
{
    dsPartenerContact->close();
    // A contract being inserted may have no current row yet, so editing counts as well. Otherwise
    // the partner is null, which equals nothing in SQL, and the contact list comes back empty.
    const bool any = dsDoc->isOpen() && (dsDoc->currentRow() >= 0 || dsDoc->isEditing());
    dsPartenerContact->setParam(QStringLiteral("partener"), any ? dsDoc->value(QStringLiteral("partener")) : QVariant(),
                                db::ParamType::Text);
    dsPartenerContact->open();
    if (!cbPersoanaContact)
        return;
    // The list follows the partner; the box keeps the contract's own text
    // (or what is being typed).
    const QString text = cbPersoanaContact->currentText();
    // Clearing and refilling change the box's text and would signal as if the user had done it.
    // The blocker lasts until the method returns, so restoring the text is silent too.
    const QSignalBlocker quiet(cbPersoanaContact);
    cbPersoanaContact->clear();
    const int col = dsPartenerContact->field(QStringLiteral("persoana_contact")).index();
    for (int r = 0; r < dsPartenerContact->recordCount(); ++r)
        cbPersoanaContact->addItem(dsPartenerContact->textAt(r, col));
    cbPersoanaContact->setEditText(text);
}

void ContractEditorForm::lookupHeader(const QString& field)
{
    if (!dsDoc->isOpen())
        return;
    QVariantMap context;
    // Partner and bank fields hand extra context to their chooser, the bank ones the contract's
    // current partner; any other field is looked up with an empty context.
    if (field == QLatin1String("partener"))
        context.insert(QStringLiteral("lblSourceForm"), QStringLiteral("furnizor"));
    else if (field == QLatin1String("banca") || field == QLatin1String("cont_banca"))
        context.insert(QStringLiteral("pPartener"), dsDoc->value(QStringLiteral("partener")));
    docbase::runLookup(lookups(), field, *dsDoc, context);
}

void ContractEditorForm::lookupPosition(const QString& field)
{
    db::Dataset& p = *dsDocPoz;
    if (!p.isOpen())
        return;
    // An article fills several fields of the line, so it has its own path; other fields use the
    // general lookup.
    if (field != QLatin1String("articol")) {
        docbase::runLookup(lookups(), field, p);
        return;
    }
    const auto art = nomenclatures::choose(QStringLiteral("TfrmArticol"));
    if (!art)
        return;
    // Editing starts only after a choice, so a cancelled chooser leaves the line untouched.
    p.edit();
    // An article without a VAT rate or unit keeps the line's own.
    docbase::takeArticleFields(p, *art, docbase::ArticlePick::Nomenclature);
}

} // namespace yrk::orders
