#pragma once
// The screens that pay or settle an invoice from its editor: a small modal
// form per kind of payment, filled by the opener from the invoice's header.
// They are one shape: boxes described per member, a proposed rest, checks in
// a fixed order and two rows written in one transaction, the payment
// document (`doc`) and its link to the invoice (`doc_fin`). A member says
// only what sets it apart: its boxes, what it proposes, what it refuses and
// the values of the two rows.

#include "docbase/resttopay.h"
#include "money.h"
#include "platform/db/dataset.h"
#include "platform/ui/form.h"

#include <QDate>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <vector>

class QCheckBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QFormLayout;

namespace yrk::payments {

enum class BoxKind { Text, ReadOnlyText, Date, Check, Chooser };

// One box of a generator: its object name (also what the tests find it by),
// the caption beside it and its kind. A Chooser box is a text with a "..."
// button that runs the member's onChooser().
struct GeneratorBox {
    QString name;
    QString caption;
    BoxKind kind = BoxKind::Text;
};

struct GeneratorDescription {
    QString title;
    QString buttonCaption = QStringLiteral("Genereaza");
    std::vector<GeneratorBox> boxes;
};

// The two rows of one generation. `doc` holds the payment's columns beyond
// those every member writes the same way (key, partner, work point, issuer).
struct PaymentRows {
    QDate dataDoc;
    QString tipDoc;
    QString nrDoc;
    QVariantMap doc;
    // Columns of `doc` whose value the database gives as the row is written:
    // a query with its parameters, read in the write's own statement.
    QMap<QString, std::pair<QString, db::Params>> docQueries;
    double valFin = 0;
    double valCom = 0;
    bool daNuGarantie = false;
};

class PaymentGenerator : public ui::Form {
    Q_OBJECT
public:
    // The invoice, as the opener hands it over.
    QDate vDataDoc;
    QString vTipDoc;
    QString vNrDoc;
    QString vPartener;
    QString vMoneda;
    double vCurs = 1;
    QString vJurnal;
    QString vMagSursa;
    QString vTipDocFin;
    docbase::InvoiceFigures vFactura; // its kind and amounts

    // Copies every field above from the current record of an invoice header;
    // what the database adds to its amounts is read when the form is shown,
    // with what the form shows.
    void setFromInvoice(const db::Dataset& header);

    QLineEdit* text(const QString& name) const;
    QDateEdit* date(const QString& name) const;
    QCheckBox* check(const QString& name) const;
    QPushButton* btnGenereaza = nullptr;

    // What shows the invoice once the rows are written (its editor's refresh,
    // the lists told), run by genereaza() right after the write: what it reads
    // of the invoice (DocumentEvents::aboutToBeSaved) comes back in the
    // write's own trip. Unset: nothing.
    std::function<void()> afterWrite;

    // The default button: checks, then writes both rows in one transaction
    // and closes. A refusal (a number that day already holds among them,
    // found by the write itself) leaves the form open with nothing written;
    // a failed write shows the database's message, leaves nothing and closes.
    void genereaza();

protected:
    explicit PaymentGenerator(const GeneratorDescription& description, QWidget* parent = nullptr);

    QString descriereFactura() const; // "Plata Factura <nr> din <date>"

    void formShow() override;
    void formActivate() override;

    // What the member proposes when shown.
    virtual void prepare() = 0;
    // The reads prepare() will ask for (by Connection::read), read ahead
    // with the invoice's figures in one trip.
    virtual std::vector<std::pair<QString, db::Params>> showingReads() const { return {}; }
    // The text that refuses the generation, empty when it may go on.
    virtual QString refusal() { return {}; }
    virtual PaymentRows rows() = 0;
    // The "..." button of a Chooser box.
    virtual void onChooser(const QString& box) {}

private:
    // The refusal of a payment whose key another document of that day holds.
    static QString numarOcupat(const PaymentRows& r);
    void write(const PaymentRows& r, const std::vector<std::pair<QString, db::Params>>& readAfter);

    QMap<QString, QWidget*> m_boxes;
    // The header handed over, until the showing reads its figures.
    QPointer<const db::Dataset> m_invoice;
};

// Cash payment from a cash desk (`Ch_PL`): the desk's currency and the
// national bank's rate on the payment date.
class TfrmFactPlataChitanta : public PaymentGenerator {
    Q_OBJECT
public:
    explicit TfrmFactPlataChitanta(QWidget* parent = nullptr);
    // Reads the rate of the currency box on the payment date into the rate
    // box; false (after the message, the form closing) when there is none.
    bool citesteCurs();

protected:
    void prepare() override;
    QString refusal() override;
    PaymentRows rows() override;
    void onChooser(const QString& box) override;

    std::vector<std::pair<QString, db::Params>> showingReads() const override;

    // A desk as its nomenclature holds it (casa, moneda, conts, conta): only
    // its name when the nomenclature has none so named, nothing for no name.
    static QVariantMap casaDinNomenclator(const QString& casa);
    // The statements that read a desk and the national bank's rate of a day.
    static std::pair<QString, db::Params> casaRead(const QString& casa);
    static std::pair<QString, db::Params> cursRead(const QString& moneda, const QDate& data);
    // Shows the desk's name, currency and accounts, whether preset or chosen.
    void aplicaCasa(const QVariantMap& casa);

private:
    // The typed amount, in the desk's currency, at the typed rate in the
    // invoice's currency.
    double valoareInMonedaFacturii();
    QString m_casa; // the desk whose currency and accounts the boxes show
};

// Payment through an employee's settlement account (`Ch_PL` with a debtor).
class TfrmFactPlataDecont : public PaymentGenerator {
    Q_OBJECT
public:
    explicit TfrmFactPlataDecont(QWidget* parent = nullptr);

protected:
    void prepare() override;
    QString refusal() override;
    PaymentRows rows() override;
    void onChooser(const QString& box) override;

private:
    double m_rest = 0;
};

// A cheque (`CEC_PL`) or promissory note (`BO_PL`), by vTipDocFin.
class TfrmFactPlataCEC_BO : public PaymentGenerator {
    Q_OBJECT
public:
    explicit TfrmFactPlataCEC_BO(QWidget* parent = nullptr);

protected:
    void prepare() override;
    PaymentRows rows() override;
    void onChooser(const QString& box) override;

private:
    QString m_contsCoresp;
    QString m_contaCoresp;
};

// A regularisation (`Reg_PL`) against an account of the invoice's currency
// or of Lei.
class TfrmFactPlataRegl : public PaymentGenerator {
    Q_OBJECT
public:
    explicit TfrmFactPlataRegl(QWidget* parent = nullptr);

protected:
    void prepare() override;
    QString refusal() override;
    PaymentRows rows() override;
    void onChooser(const QString& box) override;
};

// The settlement (`Reg_PL`) of an external invoice or a customs declaration:
// one form shape with a date, number, value, settlement account and journal,
// both pickable for this generation only. A member says where the account
// and the proposed rest come from and how the rate is found.
class RegPlataDocument : public PaymentGenerator {
    Q_OBJECT
public:
    // What the payment's description says (the opener of a declaration sets it).
    QString vReprezentand;

protected:
    explicit RegPlataDocument(const QString& title, QWidget* parent);
    void onChooser(const QString& box) override;
    PaymentRows rows() override;
    // The journal of the Reg_PL type and the number proposed for `data`.
    void proposeJournalAndNumber(const QDate& data);
    virtual QString monedaPlata() const = 0;
    virtual double cursPlata() const = 0;
    // The account pair written (a member may read it back from the chart).
    virtual std::pair<QString, QString> contPlata() const;
};

// The settlement of an external invoice: an expense account, the invoice's
// currency at the national bank's rate of the settlement date.
class TfrmFactPlata_Reg_Ext : public RegPlataDocument {
    Q_OBJECT
public:
    explicit TfrmFactPlata_Reg_Ext(QWidget* parent = nullptr);

protected:
    void prepare() override;
    QString refusal() override;
    QString monedaPlata() const override { return vMoneda; }
    double cursPlata() const override { return m_curs; }

private:
    double m_curs = 1;
};

// The settlement of a customs declaration: in Lei, against the posting rule
// of Reg_PL; the opener sets the partner, the description and the warehouse.
class TfrmDVIPlata_reg : public RegPlataDocument {
    Q_OBJECT
public:
    explicit TfrmDVIPlata_reg(QWidget* parent = nullptr);

protected:
    void prepare() override;
    QString refusal() override;
    QString monedaPlata() const override { return QStringLiteral("Lei"); }
    double cursPlata() const override { return 1; }
    std::pair<QString, QString> contPlata() const override;
};

// A sundry financial document (`DIV_PL`) that the server creates, numbers,
// posts and links in one call.
class TfrmDIV_PLdinDocCom : public ui::Form {
    Q_OBJECT
public:
    explicit TfrmDIV_PLdinDocCom(QWidget* parent = nullptr);

    double rest = 0;
    QDate vDataDoc;
    QString vTipDoc;
    QString vNrDoc;

    QDateEdit* Data = nullptr;
    QLineEdit* Valoare = nullptr;
    QPushButton* btnOk = nullptr;

    // Generates the document once; the button stays off until the form is
    // shown again, so a second press cannot pay the invoice twice.
    void ok();

protected:
    void formShow() override;
};

// ---------------------------------------------------------------- the older editor's twins
// They write the same rows with the same checks; each states only what the
// older editor's form did otherwise.

// The cash payment: the desk's currency and rate stay from the last desk
// chosen, every date looks the rate up again, and the rate box is what must
// be filled; the journal is the issuer's own cash desk's.
class TfrmFactPlata : public TfrmFactPlataChitanta {
    Q_OBJECT
public:
    explicit TfrmFactPlata(QWidget* parent = nullptr);

protected:
    void prepare() override;
    std::vector<std::pair<QString, db::Params>> showingReads() const override;
    QString refusal() override;
    PaymentRows rows() override;

private:
    // The date the showing puts in its box is no date the clerk picked: the
    // showing answers for it itself, once.
    bool m_pregatire = false;
};

// The settlement payment, posted to the journal "Casa".
class TfrmFactPlata_Decont : public TfrmFactPlataDecont {
    Q_OBJECT
public:
    explicit TfrmFactPlata_Decont(QWidget* parent = nullptr);

protected:
    PaymentRows rows() override;
};

class TfrmFactPlata_Regl : public TfrmFactPlataRegl {
    Q_OBJECT
public:
    explicit TfrmFactPlata_Regl(QWidget* parent = nullptr);
};

// The cheque or note of gTipDocPlata: the invoice is paid the very value of
// the document, described as "FactFI <number>/<date>".
class TfrmFactPlataCEC_PL : public TfrmFactPlataCEC_BO {
    Q_OBJECT
public:
    explicit TfrmFactPlataCEC_PL(QWidget* parent = nullptr);

protected:
    void prepare() override;
    PaymentRows rows() override;
};

// The sundry document proposing gRestDePlata.
class TfrmGenDIV_PLdinDocCom : public TfrmDIV_PLdinDocCom {
    Q_OBJECT
public:
    explicit TfrmGenDIV_PLdinDocCom(QWidget* parent = nullptr);

protected:
    void formShow() override;
};

} // namespace yrk::payments
