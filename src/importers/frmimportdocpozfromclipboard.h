#pragma once
// Positions pasted from a spreadsheet: every line of the memo, 14 columns
// separated by TAB (articol cant pret detaliu1 detaliu2 detaliu3 activitate
// loc com_int nr_obiect lot gr_chelt_ven_postc data_incep data_sf), becomes a
// position of the document open in the editor that opened the window, all
// lines in one transaction or none.

#include "docbase/documentcontext.h"

#include "platform/ui/form.h"

class QPlainTextEdit;
class QPushButton;

namespace yrk::db {
class Dataset;
}

namespace yrk::importers {

class TfrmImportDocPozFromClipBoard : public ui::Form {
    Q_OBJECT
public:
    explicit TfrmImportDocPozFromClipBoard(QWidget* parent = nullptr);

    QPlainTextEdit* Memo1 = nullptr;
    QPushButton* btnClearData = nullptr; // "Clear Data"
    QPushButton* btnPreluare = nullptr;  // "PreluareDateInYRK"
    db::Dataset* dsArticol = nullptr;    // an active article by its key (owned)

    // The editor whose document receives the positions (its context is
    // kept; the editor's datasets outlive this window).
    void setTarget(const docbase::DocumentContext& ctx) { m_target = ctx; }
    const docbase::DocumentContext& target() const { return m_target; }

    // "PreluareDateInYRK"; throws the message of the first bad line.
    void PreluareDateInYRK();

protected:
    // The older editors' window: one refusal for every target, messages
    // without the line, the details cut alike for every target, the lot as
    // pasted, and nothing said after a paste that went in.
    TfrmImportDocPozFromClipBoard(bool older, QWidget* parent);

private:
    docbase::DocumentContext m_target;
    bool m_older = false;
};

class TfrmDoc_poz_ImpClipBoard : public TfrmImportDocPozFromClipBoard {
    Q_OBJECT
public:
    explicit TfrmDoc_poz_ImpClipBoard(QWidget* parent = nullptr) : TfrmImportDocPozFromClipBoard(true, parent) {}
};

// The details of a delivery note are cut: the first at its first blank, the
// second and third at their first run of four blanks (each keeping the blank).
QString cutAtFirstBlank(const QString& text);
QString cutAtFourBlanks(const QString& text);

} // namespace yrk::importers
