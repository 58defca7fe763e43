#include "traducere.h"

#include "dmyrk.h"
#include "globals.h"
#include "platform/db/error.h"
#include "platform/db/errortext.h"
#include "platform/ui/services.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QGroupBox>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QTreeView>
#include <QWidget>

namespace yrk::core {

namespace {

// The translations of one language, keyed by the caption as the table keeps
// it: trimmed and lower-cased.
class Dictionary {
public:
    explicit Dictionary(const QString& lang, QHash<QString, QString> map = {}) : m_lang(lang), m_map(std::move(map)) {}

    // The rows of `lang` in the translation table (the dataset is read once).
    static Dictionary read(db::Dataset& ds, const QString& lang)
    {
        Dictionary d(lang);
        for (ds.first(); !ds.eof(); ds.next()) {
            if (ds.field(QStringLiteral("lang")).asString() != lang)
                continue;
            const QString den = ds.field(QStringLiteral("den")).asString();
            if (!d.m_map.contains(den)) // the first row of a caption wins
                d.m_map.insert(den, ds.field(QStringLiteral("den_lang")).asString());
        }
        return d;
    }

    // The translation of `text`, or `text` itself when there is none.
    QString translate(const QString& text)
    {
        const QString key = text.trimmed().toLower();
        if (key.isEmpty())
            return text;
        auto it = m_map.constFind(key);
        if (it != m_map.constEnd())
            return *it;
        if (gColecteazaTraduceri)
            collect(key, text.trimmed());
        return text;
    }

    const QHash<QString, QString>& map() const { return m_map; }

private:
    void collect(const QString& den, const QString& denLang)
    {
        db::Command insert(dmYRK->pgConn, QStringLiteral(R"(
insert into den_frm_lang(lang, den, den_lang) values(:lang, :den, :den_lang)
)"));
        insert.bind(QStringLiteral("lang"), m_lang)
            .bind(QStringLiteral("den"), den)
            .bind(QStringLiteral("den_lang"), denLang)
            .execute();
        // The recorded caption now translates to itself for the rest of the call.
        m_map.insert(den, denLang);
    }

    QString m_lang;
    QHash<QString, QString> m_map;
};

void translateHeaders(QAbstractItemView* view, QHeaderView* header, Dictionary& dict)
{
    QAbstractItemModel* model = view->model();
    if (!model || !header || header->isHidden())
        return;
    for (int col = 0; col < model->columnCount(); ++col) {
        const QString text = model->headerData(col, Qt::Horizontal, Qt::DisplayRole).toString();
        const QString translated = dict.translate(text);
        if (translated != text)
            model->setHeaderData(col, Qt::Horizontal, translated, Qt::DisplayRole);
    }
}

// Closes the dataset however the walk ends.
struct CloseOnExit {
    db::Dataset& ds;
    ~CloseOnExit() { ds.close(); }
};

// The captions of every control of the window (not of windows of their own).
void translateWindow(QWidget* lclForma, Dictionary& dict)
{
    const QList<QWidget*> widgets = lclForma->findChildren<QWidget*>();
    for (QWidget* w : widgets) {
        // Windows of their own (a dialog parented to this one) translate themselves.
        if (w->window() != lclForma)
            continue;
        if (auto* b = qobject_cast<QPushButton*>(w)) {
            b->setText(dict.translate(b->text()));
        } else if (auto* t = qobject_cast<QToolButton*>(w)) {
            t->setText(dict.translate(t->text()));
        } else if (auto* l = qobject_cast<QLabel*>(w)) {
            l->setText(dict.translate(l->text()));
        } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
            g->setTitle(dict.translate(g->title()));
        } else if (auto* c = qobject_cast<QCheckBox*>(w)) {
            c->setText(dict.translate(c->text()));
        } else if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
            for (int i = 0; i < tabs->count(); ++i)
                tabs->setTabText(i, dict.translate(tabs->tabText(i)));
        } else if (auto* table = qobject_cast<QTableView*>(w)) {
            translateHeaders(table, table->horizontalHeader(), dict);
        } else if (auto* tree = qobject_cast<QTreeView*>(w)) {
            translateHeaders(tree, tree->header(), dict);
        }
    }
}

Dictionary readDictionary(const QString& lang)
{
    db::Dataset& ds = *dmYRK->dsTraducerePg;
    ds.close();
    ds.open();
    CloseOnExit closer{ds};
    return Dictionary::read(ds, lang);
}

// What a window keeps of its translation: the language it was read for and
// the table's rows of that language, so that its later activations need no
// database (a window activated again by the closing of an error box must not
// read again and fail again).
const char* const kLimbaCitita = "yrkTraducereLimba";
const char* const kTraduceri = "yrkTraduceri";

} // namespace

void TTraducere::Traducere(QWidget* lclForma)
{
    if (!lclForma || gLimba.isEmpty() || !dmYRK)
        return;
    Dictionary dict = readDictionary(gLimba);
    translateWindow(lclForma, dict);
}

void traducereLaActivare(QWidget* forma)
{
    if (!gTraducere)
        gTraducere = new TTraducere();
    if (gLimba.isEmpty() || !forma || !dmYRK)
        return;
    if (forma->property(kLimbaCitita).toString() == gLimba) {
        // Read before (or failed before, and said so once): no database.
        QHash<QString, QString> map;
        const QVariantHash kept = forma->property(kTraduceri).toHash();
        for (auto it = kept.cbegin(); it != kept.cend(); ++it)
            map.insert(it.key(), it.value().toString());
        Dictionary dict(gLimba, std::move(map));
        try {
            translateWindow(forma, dict);
        } catch (const db::DbError&) {
            // a caption that could not be collected stays as it is
        }
        return;
    }
    forma->setProperty(kLimbaCitita, gLimba);
    forma->setProperty(kTraduceri, QVariantHash());
    try {
        Dictionary dict = readDictionary(gLimba);
        translateWindow(forma, dict);
        QVariantHash kept;
        for (auto it = dict.map().cbegin(); it != dict.map().cend(); ++it)
            kept.insert(it.key(), it.value());
        forma->setProperty(kTraduceri, kept);
    } catch (const db::DbError& e) {
        ui::dialogs().error(db::userMessage(e));
    }
}

} // namespace yrk::core
