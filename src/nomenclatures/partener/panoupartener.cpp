/*
 * Builds small edit panels over the partner row that the detail form holds, each from a
 * description of its fields and lookups. Construction binds one line edit per field to the detail
 * form's dataset, so the panel has no data of its own and nothing here posts. A lookup button
 * leads through its caption to a chooser, and the chosen value is put into the same dataset.
 * registerPanouri stores the three descriptions with the form registry, which builds a panel when
 * one is asked for.
 */
#include "nomenclatures/partener/panoupartener.h"

#include "core/errorreport.h"
#include "core/traducere.h"
#include "nomenclatures/chooser.h"
#include "nomenclatures/partener/frmpartenerforma.h"
#include "platform/db/dataset.h"
#include "platform/db/error.h"
#include "platform/ui/dbcontrols.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace yrk::nomenclatures::partener {

PanouPartener::PanouPartener(DescrierePanou descriere, QWidget* parent) : ui::Form(parent), m_d(std::move(descriere))
{
    setObjectName(m_d.className.mid(1));
    setWindowTitle(m_d.caption);
    // The detail form and its dataset must exist before a panel is built, because the binder
    // attaches to them here.
    db::Dataset* ds = frmPartenerForma()->dsPartener;
    m_legaturi = new ui::FieldBinder(ds, this);
    auto* form = new QFormLayout(this);
    for (const auto& [field, caption] : m_d.campuri) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QStringLiteral("ed_") + field);
        m_legaturi->bind(e, field);
        QWidget* camp = e;
        // A field named by a lookup is shown as an edit with a "..." button beside it; a field
        // without one goes into the form layout bare.
        for (const DescrierePanou::Cautare& c : m_d.cautari) {
            if (c.in != field)
                continue;
            auto* row = new QWidget(this);
            auto* h = new QHBoxLayout(row);
            h->setContentsMargins(0, 0, 0, 0);
            h->addWidget(e, 1);
            auto* b = new QPushButton(QStringLiteral("..."), row);
            b->setObjectName(QStringLiteral("btn_") + c.buton);
            const QString buton = c.buton;
            // cautare can throw, and Qt does not support exceptions leaving a slot, hence the
            // wrapper. The caption is captured by value because the click comes long after the
            // loop.
            connect(b, &QPushButton::clicked, this, [this, buton] { core::runReported([&] { cautare(buton); }); });
            h->addWidget(b);
            camp = row;
        }
        form->addRow(caption, camp);
    }
}

QLineEdit* PanouPartener::edit(const QString& field) const
{
    return qobject_cast<QLineEdit*>(m_legaturi->widget(field));
}

void PanouPartener::cautare(const QString& buton)
{
    // The caption is the key, so captions must differ within a panel: the first match wins.
    // "Gr_art_contare_cl" opens TfrmGr_art_contare and copies gr_art_contare into
    // gr_art_contare_client_default.
    for (const DescrierePanou::Cautare& c : m_d.cautari) {
        if (c.buton != buton)
            continue;
        const std::optional<QVariantMap> rand = choose(c.chooser);
        if (!rand)
            return;
        db::Dataset* ds = frmPartenerForma()->dsPartener;
        // Editing starts only after a choice was made, so a cancelled chooser leaves the dataset's
        // state alone.
        ds->edit();
        ds->setValue(c.in, rand->value(c.din));
        return;
    }
    throw db::UserError(QStringLiteral("Butonul %1 nu exista.").arg(buton));
}

void PanouPartener::formActivate()
{
    if (m_d.traducere)
        core::traducereLaActivare(this);
}

void registerPanouri()
{
    const std::vector<DescrierePanou> panouri = {
        {QStringLiteral("TfrmPartener_LimitaCreditare"),
         QStringLiteral("Limita de Creditare"),
         {{QStringLiteral("limita_creditare_de_la_furnizor"), QStringLiteral("LimitaCreditareFurnizor")},
          {QStringLiteral("limita_creditare_la_client"), QStringLiteral("LimitaCreditareClient")},
          {QStringLiteral("nr_zile_intirz_admise"), QStringLiteral("NrZileIntarziereAdmise")},
          {QStringLiteral("val_asig_neplata"), QStringLiteral("ValoareAsigurareNeplata")}},
         {},
         true},
        {QStringLiteral("TfrmPartenerRaportare"),
         QStringLiteral("Partener Raportare"),
         {{QStringLiteral("partener_corect"), QStringLiteral("PartenerRaportare")}},
         {},
         false},
        {QStringLiteral("Tfrmpartener_AlteInformatii"),
         QStringLiteral("Alte Informatii"),
         {{QStringLiteral("data_nastere_autor"), QStringLiteral("Data  Nastere")},
          {QStringLiteral("data_moarte_autor"), QStringLiteral("Data  Deces")},
          {QStringLiteral("cod_incasare_non_cash"), QStringLiteral("Cod non cash")},
          {QStringLiteral("tip_benef_taxe"), QStringLiteral("Tip benef taxe")},
          {QStringLiteral("gr_art_contare_client_default"), QStringLiteral("Gr_art_contare_cl")},
          {QStringLiteral("gr_art_contare_furnizor_default"), QStringLiteral("Gr_art_contare_furn")},
          {QStringLiteral("partener_corect"), QStringLiteral("Partener Corect")}},
         {{QStringLiteral("Tip benef taxe"), QStringLiteral("TfrmTip_Benef_taxe"), QStringLiteral("tip_benef_taxe"),
           QStringLiteral("tip_benef_taxe")},
          {QStringLiteral("Gr_art_contare_cl"), QStringLiteral("TfrmGr_art_contare"), QStringLiteral("gr_art_contare"),
           QStringLiteral("gr_art_contare_client_default")},
          {QStringLiteral("Gr_art_contare_furn"), QStringLiteral("TfrmGr_art_contare"),
           QStringLiteral("gr_art_contare"), QStringLiteral("gr_art_contare_furnizor_default")}},
         false},
    };
    // Each factory keeps its own copy of the description, since the vector is gone once this
    // function returns.
    for (const DescrierePanou& d : panouri)
        ui::FormRegistry::instance().registerForm(d.className, [d] { return new PanouPartener(d); });
}

} // namespace yrk::nomenclatures::partener
