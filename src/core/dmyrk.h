#pragma once
// The data module every screen shares: the database connections, the own
// company and issuer datasets, document numbering and stock discharge, the
// login log, role-based column rights and a few configuration queries.

#include "platform/db/connection.h"
#include "platform/db/dataset.h"

#include <QDate>
#include <QObject>
#include <QString>
#include <functional>

namespace yrk::core {

// The one database login every connection of the program uses.
inline constexpr char kDbUser[] = "yrk";
inline constexpr char kDbPassword[] = "tavrel";
// The server the connections point at until start-up sets them (also the
// built-in default of the command line): a host of the company network.
inline constexpr char kServerImplicit[] = "192.168.1.10";

class TdmYRK : public QObject {
    Q_OBJECT
public:
    explicit TdmYRK(QObject* parent = nullptr);
    ~TdmYRK() override;

    // The connection string of the ODBC-style company connections; the same
    // text with another database name serves the management database.
    static QString odbcConnectionString(const QString& server, const QString& port, const QString& database);

    // ------------------------------------------------------------ connections
    // All owned by the module. Every one uses the shared login yrk / tavrel.
    db::Connection* conYRK = nullptr;           // company database, older datasets; connects on first use
    db::Connection* conYrk_mgm = nullptr;       // management database yrk_mgm; connects on first use
    db::Connection* pgConn = nullptr;           // company database, newer datasets; connected at start-up
    db::Connection* pgConnGrid = nullptr;       // second company session; connected at start-up
    db::Connection* pgConnMgm = nullptr;        // management database, holding-group generators
    db::Connection* pgConnMgmGrid = nullptr;    // management database; only closed at exit
    db::Connection* pgConYrkGen = nullptr;      // general database; address read from config_yrk
    db::Connection* pgConYrkGenCopie = nullptr; // second general-database session; never set up

    // The seven connections the close of the program shuts, in that order.
    QList<db::Connection*> connectionsInCloseOrder() const;
    void closeConnections();

    // ------------------------------------------------------------ shared datasets (owned)
    db::Dataset* dsEu = nullptr;
    db::Dataset* dsEuPg = nullptr;
    db::Dataset* dsEmitent = nullptr;
    db::Dataset* dsEmitentLang = nullptr;
    db::Dataset* dsAplicatie = nullptr;
    db::Dataset* dsdata_list = nullptr;
    db::Dataset* dsData_ListPg = nullptr;
    db::Dataset* dsConfig_yrk = nullptr;
    db::Dataset* dsTraducerePg = nullptr;
    db::Dataset* dsRolForma = nullptr;
    db::Dataset* dsServiciiWebAnaf = nullptr;
    db::Dataset* dsFirmaServiciiWeb = nullptr;
    db::Dataset* dsFirmaServiciiWebExternalizare = nullptr;
    db::Dataset* dsTempAnafCui = nullptr;
    db::Dataset* dsDataPostgreSQL = nullptr;
    db::Command o_anaf_json_orm;

    // ------------------------------------------------------------ numbering and stock discharge
    // Set tip_doc, emitent, magazie and data_doc, open, read o_gen_calc_nr_doc
    // of the first row, close. The server hands out every number.
    db::Dataset* dso_gen_calc_nr_doc = nullptr;
    // Close, set data_doc, tip_doc and nr_doc, open, read the Boolean
    // o_stoc_scad, close.
    db::Dataset* dso_scad_stoc = nullptr;

    // The next number of the series for a document type, issuer, warehouse
    // and date, through dso_gen_calc_nr_doc.
    QString nextDocumentNumber(const QString& tipDoc, const QString& emitent, const QString& magazie,
                               const QDate& dataDoc);

    // ------------------------------------------------------------ login log
    db::Command PgSQL_SuperLoginLogApl; // insert into super_login_log_apl
    db::Command oSuperLoginLogApl;      // o_super_login_log_apl(putiliz, paplic, pactiune)
    // Both take gEmitent, "Furnizor" and the action ("in" or "out").
    void insertLoginLogRow(const QString& actiune);
    void callLoginLogFunction(const QString& actiune);

    // ------------------------------------------------------------ role-based column visibility
    // Reads the rows of rol_forma_tabela_col for the issuer's role, the form
    // and the table the grid shows, and hands each column with its visibility
    // to `setVisible`, which returns false when the grid has no such column;
    // the user is then told and the next row is applied.
    void applyRoleColumns(const QString& formName, const QString& table,
                          const std::function<bool(const QString& column, bool visible)>& setVisible);

    // ------------------------------------------------------------ handlers
    // Runs on every connect of conYRK.
    void conYRKAfterConnect();

    // ------------------------------------------------------------ list-SQL builders
    // The period-table writers and the list-SQL builders, defined in
    // listsql.cpp next to the choosers they drive (see listsql.h).

    // Writes the list period into the one row of data_list, on conYRK
    // (scrie_data_list) or pgConn (scrie_data_list_pg). Errors reach the caller.
    void scrie_data_list(const QDate& vdata_incep, const QDate& vdata_sf, const QDate& vdata_incep_f,
                         const QDate& vdata_sf_f, const QDate& vdata_incep_bal, const QDate& vdata_sf_bal);
    void scrie_data_list_pg(const QDate& vdata_incep, const QDate& vdata_sf, const QDate& vdata_incep_f,
                            const QDate& vdata_sf_f, const QDate& vdata_incep_bal, const QDate& vdata_sf_bal);

    // Each builder closes `vds`, clears gFiltrat, shows the choosers its flags
    // ask for, sets the statement vsql + " " + where + " " + vorder (the
    // chooser conditions added to the trimmed vwhere), writes the period,
    // opens `vds` and returns true; gFiltrat is "(F)" when a chooser narrowed
    // the list. A cancelled chooser returns false with `vds` closed. The
    // selection tables are temporary tables of vds's connection, dropped once
    // the list is open (or has failed to open).
    bool CreateSql(const QString& partenerfiltru, bool chp, bool chgrp, const QString& vview, const QString& vsql,
                   const QString& vwhere, const QString& vorder, db::Dataset* vds, const QDate& vdata_incep,
                   const QDate& vdata_sf, const QDate& vdata_incep_f, const QDate& vdata_sf_f,
                   const QDate& vdata_incep_bal, const QDate& vdata_sf_bal);
    bool CreateSql1(const QString& partenerfiltru, bool chp, bool chgrp, bool chloc, const QString& vview,
                    const QString& vsql, const QString& vwhere, const QString& vorder, db::Dataset* vds,
                    const QDate& vdata_incep, const QDate& vdata_sf, const QDate& vdata_incep_f,
                    const QDate& vdata_sf_f, const QDate& vdata_incep_bal, const QDate& vdata_sf_bal);
    bool CreateSqlArticol(const QString& articolfiltru, bool cha, bool chgra, const QString& vview, const QString& vsql,
                          const QString& vwhere, const QString& vorder, db::Dataset* vds, const QDate& vdata_incep,
                          const QDate& vdata_sf, const QDate& vdata_incep_f, const QDate& vdata_sf_f,
                          const QDate& vdata_incep_bal, const QDate& vdata_sf_bal);
    bool CreateSqlPartenerArticol(const QString& articolfiltru, bool cha, bool chp, const QString& vview,
                                  const QString& vsql, const QString& vwhere, const QString& vorder, db::Dataset* vds,
                                  const QDate& vdata_incep, const QDate& vdata_sf, const QDate& vdata_incep_f,
                                  const QDate& vdata_sf_f, const QDate& vdata_incep_bal, const QDate& vdata_sf_bal);
    bool CreateSqlComisionar(const QString& comisionarfiltru, bool chc, const QString& vview, const QString& vsql,
                             const QString& vwhere, const QString& vorder, db::Dataset* vds, const QDate& vdata_incep,
                             const QDate& vdata_sf, const QDate& vdata_incep_f, const QDate& vdata_sf_f,
                             const QDate& vdata_incep_bal, const QDate& vdata_sf_bal);
    // The twin for lists on pgConn: the period goes through scrie_data_list_pg.
    bool CreateSqlArticolPg(const QString& articolfiltru, bool cha, bool chgra, const QString& vview,
                            const QString& vsql, const QString& vwhere, const QString& vorder, db::Dataset* vds,
                            const QDate& vdata_incep, const QDate& vdata_sf, const QDate& vdata_incep_f,
                            const QDate& vdata_sf_f, const QDate& vdata_incep_bal, const QDate& vdata_sf_bal);

private:
    db::Connection* makeConnection(const char* name, const QString& database, bool connectOnFirstUse);
    db::Dataset* makeDataset(const char* name, db::Connection* conn, const QString& sql);
};

// The one data module, created first at start-up and kept until the process
// ends (owned by the application object).
inline TdmYRK* dmYRK = nullptr;

// The data module's two company sessions, or null while there is no data
// module (a screen built on its own).
inline db::Connection* pgConn()
{
    return dmYRK ? dmYRK->pgConn : nullptr;
}
inline db::Connection* pgConnGrid()
{
    return dmYRK ? dmYRK->pgConnGrid : nullptr;
}

} // namespace yrk::core
