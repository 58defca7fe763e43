/*
 * Builds and fills the two dialogs that show what a fiscal-code look-up found. The shared base
 * lays out the boxes and copy ticks once, in its constructor, and the two derived dialogs differ
 * in the locality row and in their fill, which copies one kind of answer into the boxes. Both
 * fills pass the registration number through setRegistration: the registry answer brings its
 * pieces ready, the ministry one is split here first. The ticks get their starting state here and
 * are not read again in this code.
 */
#include "services/fiscal/frmcuirezultat.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace yrk::services::fiscal {

namespace {

QLineEdit* box(QWidget* parent)
{
    auto* e = new QLineEdit(parent);
    e->setReadOnly(true);
    e->setEnabled(false);
    return e;
}

} // namespace

TfrmCuiRezultat::TfrmCuiRezultat(bool withLocality, QWidget* parent) : ui::Form(parent)
{
    auto* grid = new QGridLayout(this);
    int row = 0;
    // Adds one caption, box and tick, then moves on to the next row. The box spans columns 1 to 3
    // so that it lines up with the J, Nr and Data boxes, which share those columns further down;
    // the tick goes in column 4. A null tick pointer, as for CUI, gives a row without a copy
    // choice.
    const auto line = [&](const QString& caption, QLineEdit*& edit, QCheckBox** tick, bool ticked) {
        grid->addWidget(new QLabel(caption, this), row, 0);
        edit = box(this);
        grid->addWidget(edit, row, 1, 1, 3);
        if (tick) {
            *tick = new QCheckBox(caption.section(u' ', 0, 0), this);
            (*tick)->setChecked(ticked);
            grid->addWidget(*tick, row, 4);
        }
        ++row;
    };
    line(QStringLiteral("CUI"), edCui, nullptr, false);
    line(QStringLiteral("Nume"), edNume, &chkNume, true);
    line(QStringLiteral("Adresa"), edAdresa, &chkAdresa, true);
    // Without the locality both pointers stay null, so code written against the base class must
    // test edLocalitate and chkLocalitate before using them.
    if (withLocality)
        line(QStringLiteral("Localitate"), edLocalitate, &chkLocalitate, false);
    line(QStringLiteral("Telefon"), edTelefon, &chkTelefon, true);
    line(QStringLiteral("NrInmatriculare"), edNrInmatriculare, &chkNrInmatriculare, true);
    grid->addWidget(new QLabel(QStringLiteral("J / Nr / Data"), this), row, 0);
    edJ = box(this);
    edNr = box(this);
    edData = box(this);
    grid->addWidget(edJ, row, 1);
    grid->addWidget(edNr, row, 2);
    grid->addWidget(edData, row, 3);
    // This row is placed by hand, so the counter must be moved here; otherwise NrAutorizatie would
    // land on top of it.
    ++row;
    line(QStringLiteral("NrAutorizatie"), edNrAutorizatie, &chkNrAutorizatie, false);
    line(QStringLiteral("Judet"), edJudet, &chkJudet, false);
    // Two check boxes share this caption: the disabled one in column 1 shows the value found, the
    // one in column 4 is the copy tick.
    cbPlatitoareTVA = new QCheckBox(QStringLiteral("PlatitoareTVA"), this);
    cbPlatitoareTVA->setEnabled(false);
    grid->addWidget(cbPlatitoareTVA, row, 1);
    chkPlatitoareTVA = new QCheckBox(QStringLiteral("PlatitoareTVA"), this);
    chkPlatitoareTVA->setChecked(true);
    grid->addWidget(chkPlatitoareTVA, row, 4);
    ++row;
    line(QStringLiteral("CodPostal"), edCodPostal, &chkCodPostal, true);
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setDefault(true);
    grid->addWidget(btnOK, row, 4);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(2, 1);
    grid->setColumnStretch(3, 1);
    connect(btnOK, &QPushButton::clicked, this, [this] { setModalResult(ui::ModalResult::Ok); });
    resize(620, sizeHint().height());
}

void TfrmCuiRezultat::setRegistration(const QString& nr, const QString& j, const QString& nrPiece, const QDate& date)
{
    edNrInmatriculare->setText(nr);
    edJ->setText(j);
    edNr->setText(nrPiece);
    // A date without the register's county code means nothing.
    edData->setText(!j.isEmpty() && date.isValid() ? date.toString(QStringLiteral("dd.MM.yyyy")) : QString());
}

TfrmCuiOpenApi::TfrmCuiOpenApi(QWidget* parent) : TfrmCuiRezultat(true, parent)
{
    setWindowTitle(formName());
}

void TfrmCuiOpenApi::fill(const RaspunsOpenApi& r)
{
    edCui->setText(r.raspunsCui);
    edNume->setText(r.raspunsNume);
    edAdresa->setText(r.raspunsAdresa);
    edLocalitate->setText(r.raspunsLocalitate);
    edTelefon->setText(r.raspunsTelefon);
    setRegistration(r.raspunsNrInmatriculare, r.raspunsJ, r.raspunsNr, r.raspunsData);
    edNrAutorizatie->setText(r.raspunsNrAutorizatie);
    edJudet->setText(r.raspunsJudet);
    cbPlatitoareTVA->setChecked(r.raspunsPlatitoareTVA);
    edCodPostal->setText(r.raspunsCodPostal);
}

TfrmCuiMinisterulFinantelorPublice::TfrmCuiMinisterulFinantelorPublice(QWidget* parent) : TfrmCuiRezultat(false, parent)
{
    setWindowTitle(formName());
}

void TfrmCuiMinisterulFinantelorPublice::fill(const QString& pCui, const RaspunsMfin& r)
{
    btnOK->setEnabled(false);
    edCui->setText(pCui);
    edAdresa->setText(r.adresa);
    edNume->setText(r.partener);
    edTelefon->setText(r.telefon);
    // The page writes a missing piece as "- ".
    const auto piece = [](const QStringList& p, int i) {
        // An index past the end gives an empty text, so a number with fewer than three pieces can
        // be read without a check at the call.
        const QString s = i < p.size() ? p.at(i) : QString();
        return s == QLatin1String("- ") ? QString() : s;
    };
    const QStringList pieces = r.nrRegCom.split(u'/');
    const QString year = piece(pieces, 2).trimmed();
    // "J40/1234/2005" gives J40, 1234 and 1 January 2005, shown as 01.01.2005. A missing year
    // fails the length test and leaves the date invalid, hence an empty date box.
    const QDate date =
        year.size() >= 2 ? QDate::fromString(year + QStringLiteral("-01-01"), QStringLiteral("yyyy-MM-dd")) : QDate();
    setRegistration(r.nrRegCom, piece(pieces, 0), piece(pieces, 1), date);
    edNrAutorizatie->setText(r.actAutorizatie);
    edJudet->setText(r.judetul);
    // The page gives a date from which the tax applies, not a yes or no, so a valid date counts as
    // being registered for VAT.
    cbPlatitoareTVA->setChecked(r.taxaPeValoareaAdaugata.isValid());
    edCodPostal->setText(r.codPostal);
    btnOK->setEnabled(true);
}

} // namespace yrk::services::fiscal
