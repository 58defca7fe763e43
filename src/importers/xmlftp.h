#pragma once
// XML documents that the cash-register (PSS) and retail (DataKlas) systems
// leave on their FTP server. A fetch stores every new file whole in the
// member's log table through a server function and moves it into the done
// folder; the user then has another server function turn the stored files
// into documents, all of them or the current one. The program never reads
// the XML itself.
//
// The five members are one form with a description each.

#include "platform/ui/form.h"
#include "services/ftp/ftptransport.h"

#include <QString>
#include <exception>
#include <vector>

class QLabel;
class QPushButton;

namespace yrk::db {
class Dataset;
}
namespace yrk::grid {
class DataGrid;
}

namespace yrk::importers {

struct XmlFtpSpec {
    QString className;
    QString title;
    QString settingsTable; // first row: wsdl_loc (host[:port]), user_n, psw
    QString folder;        // "/TLOGXML/"
    QString prefix;        // names taken start with it (exact case); empty: every name
    QString storeCall;     // :pxml, :pnumefisier
    QString doneFolder;    // "/TLOGXML/BCasaPreluate/"
    QString logTable;
    QString logFilter;  // the member's rows of a shared log table; empty: all
    QString xmlColumn;  // xml_prosoftsolution / xml_dataklas
    QString nameColumn; // where a refused file's name is written: tip_doc / nume_fisier
    QString fetchCaption;
    QString fetchMessage;
    QString allCaption;
    QString allStatement; // :pEmitent; one statement over the unprocessed rows
    QString currentCaption;
    QString currentCall; // :pemitent, :pdatalog
    QString deleteCaption;
    QString deleteQuestion;
    QString deleteStatement;
    bool stockStep = false; // discharge the stock of the new receipts after processing
    bool refreshAllAfterCurrent = false;
    bool refreshOnlyAfterYes = false; // the delete button refreshes only when the user said Yes
};

const std::vector<XmlFtpSpec>& xmlFtpMembers();

// The FTP server named by the first row of `table` (wsdl_loc host[:port],
// user_n, psw); refused with a message when the table has no row.
services::ftp::FtpSettings ftpSettingsFrom(const QString& table, int timeoutMs);
// The own text of a database, FTP or other failure.
QString failureText(const std::exception& e);

class XmlFtpImportForm : public ui::Form {
    Q_OBJECT
public:
    explicit XmlFtpImportForm(XmlFtpSpec spec, QWidget* parent = nullptr);
    QString formName() const override { return m_spec.className; }
    const XmlFtpSpec& spec() const { return m_spec; }

    db::Dataset* dsLog = nullptr; // owned
    grid::DataGrid* grdLog = nullptr;
    QPushButton* btnFetch = nullptr;
    QPushButton* btnAll = nullptr;
    QPushButton* btnCurrent = nullptr;
    QPushButton* btnDelete = nullptr;
    int ftpTimeoutMs = 60000; // connection and each transfer

    void fetch();
    void processAll();
    void processCurrent();
    void deleteLog();

protected:
    void formShow() override;
    void formClose() override;

private:
    void resetFilter();
    void dischargeStock();
    XmlFtpSpec m_spec;
};

// A small window of buttons, each showing an importer.
struct LauncherSpec {
    QString className;
    QString title;
    QString label;
    std::vector<std::pair<QString, QString>> buttons; // caption, form shown
};

const std::vector<LauncherSpec>& xmlFtpLaunchers();

class LauncherForm : public ui::Form {
    Q_OBJECT
public:
    explicit LauncherForm(LauncherSpec spec, QWidget* parent = nullptr);
    QString formName() const override { return m_spec.className; }
    QList<QPushButton*> buttons;

private:
    LauncherSpec m_spec;
};

} // namespace yrk::importers
