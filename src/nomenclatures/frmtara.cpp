/*
 * Builds the country list from a specification and puts a row of two links at the start of the
 * form's body. The constructor passes the specification to NomenclatureForm first, then wraps the
 * two static addresses in link labels. Following a link hands its address to the shell service, so
 * the screen opens no page itself.
 */
#include "nomenclatures/frmtara.h"

#include "platform/ui/services.h"

#include <QHBoxLayout>
#include <QLabel>

namespace yrk::nomenclatures {

namespace {

NomenclatureSpec specTfrmTara()
{
    NomenclatureSpec s;
    s.className = QStringLiteral("TfrmTara");
    s.caption = QStringLiteral("Tara");
    s.datasetName = QStringLiteral("dsTara");
    s.sql = QStringLiteral(R"(select * from tara order by tara)");
    s.updateTable = QStringLiteral("tara");
    s.keyFields = {QStringLiteral("tara")};
    s.readBackAfterPost = false;
    s.columns = {col("tara", "Tara (3)"),   col("da_nu_ue", "    UE"),  col("den_tara", "DenumireTara"),
                 col("tara_2", "Tara (2)"), col("cod_tara", "CodTara"), col("discontinued", "Inactiv")};
    s.filterRow = true;
    s.search.fields = {QStringLiteral("tara"), QStringLiteral("den_tara")};
    s.search.focusOnShow = true;
    s.guard = CloseGuard::Shared;
    return s;
}

// Address and text are HTML-escaped, so an & in an address becomes &amp; and stays inside the
// href. Both go into one arg call, which keeps a %2 inside the address from being taken for a
// placeholder.
QLabel* linkLabel(const QString& name, const QString& text, const QString& address, QWidget* parent)
{
    auto* label =
        new QLabel(QStringLiteral("<a href=\"%1\">%2</a>").arg(address.toHtmlEscaped(), text.toHtmlEscaped()), parent);
    label->setObjectName(name);
    // The keyboard flag lets the links be reached without a mouse.
    label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    // With parent as the context object, the connection ends when the form is destroyed.
    QObject::connect(label, &QLabel::linkActivated, parent,
                     [](const QString& link) { ui::shell().execute(QStringLiteral("open"), link); });
    return label;
}

} // namespace

QString TfrmTara::helpAddress()
{
    return helpPageAddress(QStringLiteral("help_yrk/frmTara.htm"));
}

QString TfrmTara::isoCodesAddress()
{
    return QStringLiteral("https://en.wikipedia.org/wiki/ISO_3166-1");
}

TfrmTara::TfrmTara(QWidget* parent) : NomenclatureForm(specTfrmTara(), parent)
{
    auto* links = new QHBoxLayout;
    links->addWidget(linkLabel(QStringLiteral("labelYRKhelp"), QStringLiteral(" help "), helpAddress(), this));
    links->addWidget(
        linkLabel(QStringLiteral("labelISO"), QStringLiteral(" Codificare ISO a tarilor "), isoCodesAddress(), this));
    links->addStretch(1);
    body()->insertLayout(0, links);
}

} // namespace yrk::nomenclatures
