/*
 * Gives Qt's own menus, message boxes, file and print dialogs their Romanian texts, and switches
 * them on and off together with the default locale. The table of rows is turned once into a hash,
 * which translate searches each time Qt asks for a text. useRomanian creates and installs the
 * translator or removes and deletes it, and a guarded pointer to that one object is the only
 * record of whether Romanian is on.
 */
#include "qttexts.h"

#include <QCoreApplication>
#include <QHash>
#include <QLocale>
#include <QPointer>

namespace yrk::ui {

namespace {

// One row of the table: a text is found by its context and its English source together, because
// the same English can need different Romanian. "Form" is "Proprietati" in QPrintPropertiesWidget
// but "Pagina" in QPageSetupWidget.
struct Text {
    // The name under which Qt asks for the text, usually the class that shows it. It is read as
    // Latin-1 both when the hash is built and when it is searched, so the two keys agree.
    const char* context;
    // Must match what Qt passes character for character, including ampersands, dots, line breaks
    // and %1. "&Copy" and "Copy" are different keys, and a row that differs in one character is
    // simply never found, with no error.
    const char* source;
    // Read as UTF-8. Markers such as %1 have to stay in it, because Qt fills them in after the
    // lookup: "%1 exista deja.\nIl inlocuiti?" gets its file name only then. An ampersand marks
    // the accelerator and may stand at another letter than in the English, as "Cu&t" becomes
    // "&Taie".
    const char* romanian;
};

// The texts as Qt's sources write them, accelerators included.
constexpr Text kTexts[] = {
    // the right-click menu of a line edit and of a text box
    {"QLineEdit", "&Undo", "&Anuleaza"},
    {"QLineEdit", "&Redo", "&Refa"},
    {"QLineEdit", "Cu&t", "&Taie"},
    {"QLineEdit", "&Copy", "&Copiaza"},
    {"QLineEdit", "&Paste", "&Lipeste"},
    {"QLineEdit", "Delete", "Sterge"},
    {"QLineEdit", "Select All", "Selecteaza tot"},
    {"QWidgetTextControl", "&Undo", "&Anuleaza"},
    {"QWidgetTextControl", "&Redo", "&Refa"},
    {"QWidgetTextControl", "Cu&t", "&Taie"},
    {"QWidgetTextControl", "&Copy", "&Copiaza"},
    {"QWidgetTextControl", "Copy &Link Location", "Copiaza adresa &legaturii"},
    {"QWidgetTextControl", "&Paste", "&Lipeste"},
    {"QWidgetTextControl", "Delete", "Sterge"},
    {"QWidgetTextControl", "Select All", "Selecteaza tot"},
    // a spin box's menu (a date box's too)
    {"QAbstractSpinBox", "&Select All", "&Selecteaza tot"},
    {"QAbstractSpinBox", "&Step up", "&Creste"},
    {"QAbstractSpinBox", "Step &down", "&Scade"},
    // the standard buttons of message boxes and button boxes
    {"QPlatformTheme", "OK", "OK"},
    {"QPlatformTheme", "Save", "Salveaza"},
    {"QPlatformTheme", "Save All", "Salveaza tot"},
    {"QPlatformTheme", "Open", "Deschide"},
    {"QPlatformTheme", "&Yes", "&Da"},
    {"QPlatformTheme", "Yes to &All", "Da la &toate"},
    {"QPlatformTheme", "&No", "&Nu"},
    {"QPlatformTheme", "N&o to All", "N&u la toate"},
    {"QPlatformTheme", "Abort", "Abandoneaza"},
    {"QPlatformTheme", "Retry", "Reincearca"},
    {"QPlatformTheme", "Ignore", "Ignora"},
    {"QPlatformTheme", "Close", "Inchide"},
    {"QPlatformTheme", "Cancel", "Renunta"},
    {"QPlatformTheme", "Discard", "Nu salva"},
    {"QPlatformTheme", "Don't Save", "Nu salva"},
    {"QPlatformTheme", "Close without Saving", "Inchide fara salvare"},
    {"QPlatformTheme", "Help", "Ajutor"},
    {"QPlatformTheme", "Apply", "Aplica"},
    {"QPlatformTheme", "Reset", "Reseteaza"},
    {"QPlatformTheme", "Restore Defaults", "Revino la valorile implicite"},
    // the same buttons under a GNOME desktop
    {"QGnomeTheme", "&OK", "&OK"},
    {"QGnomeTheme", "&Save", "&Salveaza"},
    {"QGnomeTheme", "&Cancel", "&Renunta"},
    {"QGnomeTheme", "&Close", "&Inchide"},
    {"QGnomeTheme", "Close without Saving", "Inchide fara salvare"},
    {"QMessageBox", "Show Details...", "Arata detaliile..."},
    {"QMessageBox", "Hide Details...", "Ascunde detaliile..."},
    {"QMessageBox", "OK", "OK"},
    // the file dialog: its boxes, buttons, tool tips, menu and messages
    {"QFileDialog", "Look in:", "Cauta in:"},
    {"QFileDialog", "File &name:", "&Nume fisier:"},
    {"QFileDialog", "Files of type:", "Fisiere de tipul:"},
    {"QFileDialog", "Directory:", "Dosar:"},
    {"QFileDialog", "&Open", "&Deschide"},
    {"QFileDialog", "&Save", "&Salveaza"},
    {"QFileDialog", "&Choose", "&Alege"},
    {"QFileDialog", "Open", "Deschide"},
    {"QFileDialog", "Save As", "Salveaza ca"},
    {"QFileDialog", "Find Directory", "Alege dosarul"},
    {"QFileDialog", "Directories", "Dosare"},
    {"QFileDialog", "All Files (*)", "Toate fisierele (*)"},
    {"QFileDialog", "All files (*)", "Toate fisierele (*)"},
    {"QFileDialog", "Back", "Inapoi"},
    {"QFileDialog", "Go back", "Inapoi"},
    {"QFileDialog", "Forward", "Inainte"},
    {"QFileDialog", "Go forward", "Inainte"},
    {"QFileDialog", "Parent Directory", "Dosarul parinte"},
    {"QFileDialog", "Go to the parent directory", "Mergi la dosarul parinte"},
    {"QFileDialog", "Create New Folder", "Dosar nou"},
    {"QFileDialog", "Create a New Folder", "Creeaza un dosar nou"},
    {"QFileDialog", "List View", "Lista"},
    {"QFileDialog", "Change to list view mode", "Arata fisierele ca lista"},
    {"QFileDialog", "Detail View", "Detalii"},
    {"QFileDialog", "Change to detail view mode", "Arata detaliile fisierelor"},
    {"QFileDialog", "Sidebar", "Locuri"},
    {"QFileDialog", "List of places and bookmarks", "Locuri si semne de carte"},
    {"QFileDialog", "Files", "Fisiere"},
    {"QFileDialog", "Recent Places", "Locuri recente"},
    {"QFileDialog", "&Rename", "&Redenumeste"},
    {"QFileDialog", "&Delete", "&Sterge"},
    {"QFileDialog", "Show &hidden files", "Arata fisierele &ascunse"},
    {"QFileDialog", "&New Folder", "Dosar &nou"},
    {"QFileDialog", "New Folder", "Dosar nou"},
    {"QFileDialog", "Delete", "Sterge"},
    {"QFileDialog", "Are you sure you want to delete '%1'?", "Sigur stergeti '%1'?"},
    {"QFileDialog", "'%1' is write protected.\nDo you want to delete it anyway?",
     "'%1' este protejat la scriere.\nIl stergeti totusi?"},
    {"QFileDialog", "Could not delete directory.", "Dosarul nu a putut fi sters."},
    {"QFileDialog", "%1 already exists.\nDo you want to replace it?", "%1 exista deja.\nIl inlocuiti?"},
    {"QFileDialog", "%1\nDirectory not found.\nPlease verify the correct directory name was given.",
     "%1\nDosarul nu exista.\nVerificati numele dosarului."},
    {"QFileDialog", "%1\nFile not found.\nPlease verify the correct file name was given.",
     "%1\nFisierul nu exista.\nVerificati numele fisierului."},
    {"QFileSystemModel", "Name", "Nume"},
    {"QFileSystemModel", "Size", "Marime"},
    {"QFileSystemModel", "Type", "Tip"},
    {"QFileSystemModel", "Kind", "Tip"},
    {"QFileSystemModel", "Date Modified", "Data modificarii"},
    {"QFileSystemModel", "Computer", "Calculator"},
    {"QFileSystemModel", "My Computer", "Calculatorul meu"},
    {"QAbstractFileIconProvider", "Drive", "Unitate"},
    {"QAbstractFileIconProvider", "Folder", "Dosar"},
    {"QAbstractFileIconProvider", "Unknown", "Necunoscut"},
    {"QAbstractFileIconProvider", "%1 File", "Fisier %1"},
    {"QFileIconProvider", "Drive", "Unitate"},
    {"QFileIconProvider", "Folder", "Dosar"},
    {"QFileIconProvider", "Unknown", "Necunoscut"},
    {"QFileIconProvider", "%1 File", "Fisier %1"},
    // the print dialog
    {"QPrintDialog", "Print", "Tiparire"},
    {"QPrintDialog", "&Print", "&Tipareste"},
    {"QPrintDialog", "&Options >>", "&Optiuni >>"},
    {"QPrintDialog", "&Options <<", "&Optiuni <<"},
    {"QPrintDialog", "All Pages", "Toate paginile"},
    {"QPrintDialog", "Odd Pages", "Paginile impare"},
    {"QPrintDialog", "Even Pages", "Paginile pare"},
    {"QPrintDialog", "Print to File (PDF)", "Tiparire in fisier (PDF)"},
    {"QPrintDialog", "Local file", "Fisier local"},
    {"QPrintDialog", "Write PDF file", "Scrie fisierul PDF"},
    {"QPrintDialog", "Print To File ...", "Tiparire in fisier ..."},
    {"QPrintWidget", "Printer", "Imprimanta"},
    {"QPrintWidget", "&Name:", "&Nume:"},
    {"QPrintWidget", "P&roperties", "P&roprietati"},
    {"QPrintWidget", "Location:", "Locul:"},
    {"QPrintWidget", "Preview", "Previzualizare"},
    {"QPrintWidget", "Type:", "Tip:"},
    {"QPrintWidget", "Output &file:", "&Fisierul:"},
    {"QPrintSettingsOutput", "Print range", "Paginile tiparite"},
    {"QPrintSettingsOutput", "Print all", "Toate"},
    {"QPrintSettingsOutput", "Pages from", "Paginile de la"},
    {"QPrintSettingsOutput", "to", "la"},
    {"QPrintSettingsOutput", "Pages", "Paginile"},
    {"QPrintSettingsOutput",
     "Specify pages or ranges separated by commas. Ranges are specified by two numbers separated by a hyphen. "
     "E.g: 3,5-7,9 prints pages 3, 5, 6, 7 and 9.",
     "Paginile sau intervalele, despartite prin virgula; un interval este de doua numere despartite prin "
     "cratima. De exemplu 3,5-7,9 tipareste paginile 3, 5, 6, 7 si 9."},
    {"QPrintSettingsOutput", "Current Page", "Pagina curenta"},
    {"QPrintSettingsOutput", "Selection", "Selectia"},
    {"QPrintSettingsOutput", "Page Set:", "Paginile:"},
    {"QPrintSettingsOutput", "Output Settings", "Tiparirea"},
    {"QPrintSettingsOutput", "Copies:", "Exemplare:"},
    {"QPrintSettingsOutput", "Collate", "Asamblate"},
    {"QPrintSettingsOutput", "Reverse", "In ordine inversa"},
    {"QPrintSettingsOutput", "Copies", "Exemplare"},
    {"QPrintSettingsOutput", "Color Mode", "Culori"},
    {"QPrintSettingsOutput", "Color", "Color"},
    {"QPrintSettingsOutput", "Grayscale", "Tonuri de gri"},
    {"QPrintSettingsOutput", "Double Sided Printing", "Tiparire fata-verso"},
    {"QPrintSettingsOutput", "Off", "Nu"},
    {"QPrintSettingsOutput", "Long side binding", "Legare pe latura lunga"},
    {"QPrintSettingsOutput", "Short side binding", "Legare pe latura scurta"},
    {"QPrintSettingsOutput", "Options", "Optiuni"},
    // the printer's properties: its page, paper and margins, its job
    {"QPrintPropertiesDialog", "Printer Properties", "Proprietatile imprimantei"},
    {"QPrintPropertiesDialog", "Job Options", "Optiunile lucrarii"},
    {"QPrintPropertiesDialog", "Advanced Option Conflicts", "Optiuni avansate in conflict"},
    {"QPrintPropertiesDialog", "There are conflicts in some advanced options. Do you want to fix them?",
     "Unele optiuni avansate sunt in conflict. Le corectati?"},
    {"QPrintPropertiesWidget", "Form", "Proprietati"},
    {"QPrintPropertiesWidget", "Page", "Pagina"},
    {"QPrintPropertiesWidget", "Advanced", "Avansat"},
    {"QPrintPropertiesWidget", "There are conflicts in some options. Please fix them.",
     "Unele optiuni sunt in conflict. Corectati-le."},
    {"QPrintDialog", "There are conflicts in some options. Please fix them.",
     "Unele optiuni sunt in conflict. Corectati-le."},
    {"QPageSetupWidget", "Form", "Pagina"},
    {"QPageSetupWidget", "Paper", "Hartia"},
    {"QPageSetupWidget", "Page size:", "Formatul paginii:"},
    {"QPageSetupWidget", "Width:", "Latime:"},
    {"QPageSetupWidget", "Height:", "Inaltime:"},
    {"QPageSetupWidget", "Paper source:", "Sursa hartiei:"},
    {"QPageSetupWidget", "Orientation", "Orientarea"},
    {"QPageSetupWidget", "Portrait", "Portret"},
    {"QPageSetupWidget", "Landscape", "Peisaj"},
    {"QPageSetupWidget", "Reverse landscape", "Peisaj inversat"},
    {"QPageSetupWidget", "Reverse portrait", "Portret inversat"},
    {"QPageSetupWidget", "Margins", "Marginile"},
    {"QPageSetupWidget", "top margin", "marginea de sus"},
    {"QPageSetupWidget", "left margin", "marginea din stanga"},
    {"QPageSetupWidget", "right margin", "marginea din dreapta"},
    {"QPageSetupWidget", "bottom margin", "marginea de jos"},
    {"QPageSetupWidget", "Page Layout", "Asezarea paginilor"},
    {"QPageSetupWidget", "Page order:", "Ordinea paginilor:"},
    {"QPageSetupWidget", "Pages per sheet:", "Pagini pe foaie:"},
    {"QPageSetupWidget", "Custom", "Personalizat"},
    {"QPageSetupWidget", "Millimeters (mm)", "Milimetri (mm)"},
    {"QPageSetupWidget", "Inches (in)", "Inci (in)"},
    {"QPageSetupWidget", "Points (pt)", "Puncte (pt)"},
    {"QPageSetupWidget", "Pica (P\xcc\xb8)", "Pica (P\xcc\xb8)"},
    {"QPageSetupWidget", "Didot (DD)", "Didot (DD)"},
    {"QPageSetupWidget", "Cicero (CC)", "Cicero (CC)"},
    {"QPageSetupWidget", "Page Setup Conflicts", "Optiuni de pagina in conflict"},
    {"QPageSetupWidget", "There are conflicts in page setup options. Do you want to fix them?",
     "Unele optiuni de pagina sunt in conflict. Le corectati?"},
    {"QPrintDialog", "Custom", "Personalizat"},
    {"QPrintDialog", "Left to Right, Top to Bottom", "De la stanga la dreapta, de sus in jos"},
    {"QPrintDialog", "Left to Right, Bottom to Top", "De la stanga la dreapta, de jos in sus"},
    {"QPrintDialog", "Right to Left, Bottom to Top", "De la dreapta la stanga, de jos in sus"},
    {"QPrintDialog", "Right to Left, Top to Bottom", "De la dreapta la stanga, de sus in jos"},
    {"QPrintDialog", "Bottom to Top, Left to Right", "De jos in sus, de la stanga la dreapta"},
    {"QPrintDialog", "Bottom to Top, Right to Left", "De jos in sus, de la dreapta la stanga"},
    {"QPrintDialog", "Top to Bottom, Left to Right", "De sus in jos, de la stanga la dreapta"},
    {"QPrintDialog", "Top to Bottom, Right to Left", "De sus in jos, de la dreapta la stanga"},
    // the names of the paper sizes that are words, not format names
    {"QPageSize", "Envelope C5", "Plic C5"},
    {"QPageSize", "Envelope US 10", "Plic US 10"},
    {"QPageSize", "Envelope DL", "Plic DL"},
    {"QPageSize", "Postcard", "Carte postala"},
    {"QPageSize", "Double Postcard", "Carte postala dubla"},
    {"QPageSize", "Fan-fold US (14.875 x 11 in)", "Hartie continua US (14.875 x 11 in)"},
    {"QPageSize", "Fan-fold German (8.5 x 12 in)", "Hartie continua germana (8.5 x 12 in)"},
    {"QPageSize", "Fan-fold German Legal (8.5 x 13 in)", "Hartie continua germana Legal (8.5 x 13 in)"},
    {"QPageSize", "Envelope B4", "Plic B4"},
    {"QPageSize", "Envelope B5", "Plic B5"},
    {"QPageSize", "Envelope B6", "Plic B6"},
    {"QPageSize", "Envelope C0", "Plic C0"},
    {"QPageSize", "Envelope C1", "Plic C1"},
    {"QPageSize", "Envelope C2", "Plic C2"},
    {"QPageSize", "Envelope C3", "Plic C3"},
    {"QPageSize", "Envelope C4", "Plic C4"},
    {"QPageSize", "Envelope C6", "Plic C6"},
    {"QPageSize", "Envelope C65", "Plic C65"},
    {"QPageSize", "Envelope C7", "Plic C7"},
    {"QPageSize", "Envelope US 9", "Plic US 9"},
    {"QPageSize", "Envelope US 11", "Plic US 11"},
    {"QPageSize", "Envelope US 12", "Plic US 12"},
    {"QPageSize", "Envelope US 14", "Plic US 14"},
    {"QPageSize", "Envelope Monarch", "Plic Monarch"},
    {"QPageSize", "Envelope Personal", "Plic Personal"},
    {"QPageSize", "Envelope Chou 3", "Plic Chou 3"},
    {"QPageSize", "Envelope Chou 4", "Plic Chou 4"},
    {"QPageSize", "Envelope Invite", "Plic Invite"},
    {"QPageSize", "Envelope Italian", "Plic Italian"},
    {"QPageSize", "Envelope Kaku 2", "Plic Kaku 2"},
    {"QPageSize", "Envelope Kaku 3", "Plic Kaku 3"},
    {"QPageSize", "Envelope PRC 1", "Plic PRC 1"},
    {"QPageSize", "Envelope PRC 2", "Plic PRC 2"},
    {"QPageSize", "Envelope PRC 3", "Plic PRC 3"},
    {"QPageSize", "Envelope PRC 4", "Plic PRC 4"},
    {"QPageSize", "Envelope PRC 5", "Plic PRC 5"},
    {"QPageSize", "Envelope PRC 6", "Plic PRC 6"},
    {"QPageSize", "Envelope PRC 7", "Plic PRC 7"},
    {"QPageSize", "Envelope PRC 8", "Plic PRC 8"},
    {"QPageSize", "Envelope PRC 9", "Plic PRC 9"},
    {"QPageSize", "Envelope PRC 10", "Plic PRC 10"},
    {"QCupsJobWidget", "Job", "Lucrarea"},
    {"QCupsJobWidget", "Job Control", "Lucrarea"},
    {"QCupsJobWidget", "Scheduled printing:", "Tiparirea programata:"},
    {"QCupsJobWidget", "Billing information:", "Date de facturare:"},
    {"QCupsJobWidget", "Job priority:", "Prioritatea lucrarii:"},
    {"QCupsJobWidget", "Banner Pages", "Pagini de separare"},
    {"QCupsJobWidget", "Banner page at start", "Pagina de separare la inceput"},
    {"QCupsJobWidget", "Banner page at end", "Pagina de separare la sfarsit"},
    {"QCupsJobWidget", "Start:", "La inceput:"},
    {"QCupsJobWidget", "End:", "La sfarsit:"},
    {"QCupsJobWidget", "Print Immediately", "Tipareste imediat"},
    {"QCupsJobWidget", "Hold Indefinitely", "Retine pana la eliberare"},
    {"QCupsJobWidget", "Day (06:00 to 17:59)", "Ziua (06:00 - 17:59)"},
    {"QCupsJobWidget", "Night (18:00 to 05:59)", "Noaptea (18:00 - 05:59)"},
    {"QCupsJobWidget", "Second Shift (16:00 to 23:59)", "Schimbul doi (16:00 - 23:59)"},
    {"QCupsJobWidget", "Third Shift (00:00 to 07:59)", "Schimbul trei (00:00 - 07:59)"},
    {"QCupsJobWidget", "Weekend (Saturday to Sunday)", "Sfarsitul saptamanii (sambata - duminica)"},
    {"QCupsJobWidget", "Specific Time", "La ora aleasa"},
    {"QCupsJobWidget", "None", "Fara"},
    {"QCupsJobWidget", "Standard", "Standard"},
    {"QCupsJobWidget", "Unclassified", "Neclasificat"},
    {"QCupsJobWidget", "Confidential", "Confidential"},
    {"QCupsJobWidget", "Classified", "Clasificat"},
    {"QCupsJobWidget", "Secret", "Secret"},
    {"QCupsJobWidget", "Top Secret", "Strict secret"},
    {"QTabBar", "Scroll Left", "Deruleaza la stanga"},
    {"QTabBar", "Scroll Right", "Deruleaza la dreapta"},
    // the input box's buttons
    {"QInputDialog", "OK", "OK"},
    {"QInputDialog", "Cancel", "Renunta"},
    {"QProgressDialog", "Cancel", "Renunta"},
    // the calendar's buttons
    {"QCalendarWidget", "Previous Month", "Luna anterioara"},
    {"QCalendarWidget", "Next Month", "Luna urmatoare"},
};

// The table as a hash from context and source to Romanian, so that a lookup does not walk the
// rows. The reference stays valid until the program's statics are destroyed, and nothing changes
// the hash after it is built.
const QHash<QString, QString>& romanian()
{
    // Built on the first call and not at program start. The language guarantees that a static
    // local is initialised once even when several threads arrive together, and later calls only
    // read it, so no lock is needed here.
    static const QHash<QString, QString> texts = [] {
        QHash<QString, QString> h;
        // The key is the context, the character U+001F and the source, for example "QLineEdit",
        // U+001F, "&Undo". The separator keeps the two parts from running together: without it,
        // "AB" with "C" and "A" with "BC" would make the same key. insert replaces an equal key,
        // so if a pair is listed twice the later row wins. The source goes through fromUtf8
        // because the Pica row holds bytes outside ASCII, which Latin-1 would read as separate
        // characters.
        for (const Text& t : kTexts)
            h.insert(QLatin1String(t.context) + u'\x1f' + QString::fromUtf8(t.source), QString::fromUtf8(t.romanian));
        return h;
    }();
    return texts;
}

} // namespace

// Called by Qt for each text it looks up while this translator is installed, including texts of
// the program's own that go through tr(). The last two arguments, the disambiguation and the
// count, are ignored: a pair has one Romanian text whatever they are, so a text needing separate
// plural forms cannot be expressed in the table.
QString RomanianQtTexts::translate(const char* context, const char* sourceText, const char*, int) const
{
    // Building a key from a null pointer would make it look like an empty context or source. The
    // null string returned instead means "not translated" to Qt.
    if (!context || !sourceText)
        return {};
    // The key must be put together exactly as romanian() does it, or nothing is found. A pair not
    // in the table gives a null string, on which Qt asks the translators installed earlier and at
    // last shows the English source. A row whose Romanian equals the English, such as "OK", still
    // has an effect: its answer is not null, so the search stops here.
    return romanian().value(QLatin1String(context) + u'\x1f' + QString::fromUtf8(sourceText));
}

namespace {
// The one place that holds the installed translator, shared by romanianInUse and useRomanian. It
// returns a reference so that useRomanian can store a new object in it.
QPointer<RomanianQtTexts>& installedTexts()
{
    // The application object is the translator's parent and deletes it when it goes. A QPointer
    // turns null at that moment, where a plain pointer would be left dangling and romanianInUse
    // would go on saying yes.
    static QPointer<RomanianQtTexts> texts;
    return texts;
}
} // namespace

// Tells whether the translator object exists. It does not look at the default locale, so a
// QLocale::setDefault made elsewhere does not change the answer.
bool romanianInUse()
{
    return !installedTexts().isNull();
}

// Switches both the texts and the default locale, and may be called repeatedly with the same
// value: the translator is created only when there is none and deleted only when there is one.
// Call it on the application object's thread, since a QObject must be created in the thread of its
// parent. Texts already set on a widget stay as they are until its code asks for them again.
void useRomanian(bool on)
{
    // Remembers the default locale found on the first call, whichever way that call switches. It
    // has to stand before setDefault, or it would remember Romanian. Started under en_US, a call
    // with true gives ro_RO and a later call with false gives en_US back. As it is initialised
    // only once, a default set by other code between calls is not restored.
    static const QLocale started = QLocale();
    // A reference and not a copy: the assignment below has to reach the shared pointer that
    // romanianInUse reads.
    QPointer<RomanianQtTexts>& texts = installedTexts();
    // Set on every call, even when the translator is already in the wanted state. It affects
    // QLocale objects constructed without arguments from now on; those that exist keep their
    // locale. It comes before the translator changes, so code that answers Qt's LanguageChange
    // event by formatting dates or numbers already finds the new default.
    QLocale::setDefault(on ? QLocale(QLocale::Romanian, QLocale::Romania) : started);
    // Without the test for an existing translator, a second call with true would install another
    // one and lose the pointer to the first.
    if (on && !texts) {
        texts = new RomanianQtTexts(QCoreApplication::instance());
        // Qt asks the translator installed last before the others, so these rows win over
        // translators installed earlier, which still supply the texts missing from the table.
        QCoreApplication::installTranslator(texts);
    } else if (!on && texts) {
        // Taken off Qt's list while the object is still whole; from here on Qt's lookups no longer
        // reach it.
        QCoreApplication::removeTranslator(texts);
        // Deleting the object also sets the shared QPointer to null, so romanianInUse answers
        // false and the next call with true creates a new translator. The hash in romanian() is
        // kept and need not be built again.
        delete texts;
    }
}

} // namespace yrk::ui
