#include "platform/ui/services.h"
#include "platform/ui/qttexts.h"
#include "platform/ui/shellmessage.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QProgressDialog>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>
#include <utility>

namespace yrk::ui {

namespace {

// Title of every box that is not given one.
const QString kDefaultTitle = QStringLiteral("Furnizori");

QString titleOr(const QString& title)
{
    return title.isEmpty() ? kDefaultTitle : title;
}

// Boxes belong to the window the user is working in, so they stay on top of it
// and block only what a modal box should block.
QWidget* dialogParent()
{
    return QApplication::activeWindow();
}

// Qt's file list writes sizes and days in the operating system's locale
// ("17 Dec 2026", "3.75 KiB"), whatever the program speaks: in a Romanian
// program they are written again in the program's own locale.
class FileColumnsInProgramLocale final : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override
    {
        constexpr int kSize = 1;
        constexpr int kModified = 3;
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (role == Qt::DisplayRole && files && (index.column() == kSize || index.column() == kModified)) {
            const QModelIndex file = mapToSource(index);
            const QLocale locale;
            if (index.column() == kModified)
                return locale.toString(files->lastModified(file), QLocale::ShortFormat);
            if (!files->isDir(file))
                return locale.formattedDataSize(files->size(file));
        }
        return QIdentityProxyModel::data(index, role);
    }
};

// Qt's own file dialog (the desktop's speaks the desktop's language), with
// its list in the program's locale; the files chosen, none when given up.
QStringList programFileDialog(const QString& title, const QString& dirOrFile, const QString& filter,
                              QFileDialog::FileMode mode, QFileDialog::AcceptMode accept,
                              QFileDialog::Options extra = {})
{
    QFileDialog dialog(dialogParent(), title, dirOrFile, filter);
    dialog.setOptions(QFileDialog::DontUseNativeDialog | extra);
    dialog.setFileMode(mode);
    dialog.setAcceptMode(accept);
    dialog.setProxyModel(new FileColumnsInProgramLocale(&dialog));
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles();
}

class WidgetDialogs final : public Dialogs {
public:
    void information(const QString& text, const QString& title) override
    {
        QMessageBox::information(dialogParent(), titleOr(title), text);
    }
    void warning(const QString& text, const QString& title) override
    {
        QMessageBox::warning(dialogParent(), titleOr(title), text);
    }
    void error(const QString& text, const QString& title) override
    {
        QMessageBox::critical(dialogParent(), titleOr(title), text);
    }
    bool question(const QString& text, const QString& title) override
    {
        return QMessageBox::question(dialogParent(), titleOr(title), text, QMessageBox::Yes | QMessageBox::No,
                                     QMessageBox::Yes)
               == QMessageBox::Yes;
    }
    bool inputBox(const QString& title, const QString& prompt, QString& value) override
    {
        bool ok = false;
        const QString entered =
            QInputDialog::getText(dialogParent(), titleOr(title), prompt, QLineEdit::Normal, value, &ok);
        if (ok)
            value = entered;
        return ok;
    }
    QString openFile(const QString& title, const QString& dir, const QString& filter) override
    {
        if (romanianInUse())
            return programFileDialog(title, dir, filter, QFileDialog::ExistingFile, QFileDialog::AcceptOpen).value(0);
        return QFileDialog::getOpenFileName(dialogParent(), title, dir, filter);
    }
    QStringList openFiles(const QString& title, const QString& dir, const QString& filter) override
    {
        if (romanianInUse())
            return programFileDialog(title, dir, filter, QFileDialog::ExistingFiles, QFileDialog::AcceptOpen);
        return QFileDialog::getOpenFileNames(dialogParent(), title, dir, filter);
    }
    QString saveFile(const QString& title, const QString& suggested, const QString& filter) override
    {
        if (romanianInUse())
            return programFileDialog(title, suggested, filter, QFileDialog::AnyFile, QFileDialog::AcceptSave).value(0);
        return QFileDialog::getSaveFileName(dialogParent(), title, suggested, filter);
    }
    QString chooseFolder(const QString& title, const QString& dir) override
    {
        if (romanianInUse())
            return programFileDialog(title, dir, QString(), QFileDialog::Directory, QFileDialog::AcceptOpen,
                                     QFileDialog::ShowDirsOnly)
                .value(0);
        return QFileDialog::getExistingDirectory(dialogParent(), title, dir, QFileDialog::ShowDirsOnly);
    }
};

constexpr int kFileNotFound = 2;
constexpr int kPathNotFound = 3;
constexpr int kAccessDenied = 5;
constexpr int kNoAssociation = 31;
constexpr int kSuccess = 42;

// "http://…", "mailto:…" and the like. A drive letter ("C:\…") is a path, not
// a scheme.
bool isUrl(const QString& file)
{
    const QUrl url(file);
    return url.isValid() && url.scheme().size() > 1 && url.scheme() != QLatin1String("file");
}

QString localPath(const QString& file)
{
    const QUrl url(file);
    if (url.scheme() == QLatin1String("file"))
        return url.toLocalFile();
    return file;
}

// Stored paths and screens use Windows separators; a backslash in a real file
// name is not worth supporting.
QString withSlashes(QString path)
{
    return path.replace(QLatin1Char('\\'), QLatin1Char('/'));
}

// Resolves `file` the way the desktop's opener does: against the working
// folder when given, else the current folder; a bare program name is also
// looked up on the search path.
QString resolveFile(const QString& file, const QString& directory)
{
    const QString path = withSlashes(localPath(file));
    const QFileInfo info(path);
    if (info.isAbsolute())
        return info.filePath();
    const QString base = directory.isEmpty() ? QDir::currentPath() : withSlashes(directory);
    const QString candidate = QDir(base).absoluteFilePath(path);
    if (!QFileInfo::exists(candidate) && !path.contains(QLatin1Char('/'))) {
        const QString onPath = QStandardPaths::findExecutable(path);
        if (!onPath.isEmpty())
            return onPath;
    }
    return candidate;
}

// Splits a parameter string at blanks outside double quotes. Unlike
// QProcess::splitCommand, a quoted empty string stays an (empty) argument: a
// program that takes its values by position must not see them shift when one
// is blank.
QStringList splitParameters(const QString& parameters)
{
    QStringList args;
    QString current;
    bool inQuotes = false;
    bool pending = false; // an argument has started, even if still empty
    for (const QChar c : parameters) {
        if (c == QLatin1Char('"')) {
            inQuotes = !inQuotes;
            pending = true;
        } else if (!inQuotes && c.isSpace()) {
            if (pending)
                args.append(std::exchange(current, QString()));
            pending = false;
        } else {
            current.append(c);
            pending = true;
        }
    }
    if (pending)
        args.append(current);
    return args;
}

int missingCode(const QString& path)
{
    return QFileInfo(path).absoluteDir().exists() ? kFileNotFound : kPathNotFound;
}

class DesktopShell final : public Shell {
public:
    int execute(const QString& verb, const QString& file, const QString& parameters, const QString& directory) override
    {
        const QString v = verb.trimmed().toLower();
        const bool open = v.isEmpty() || v == QLatin1String("open");
        const bool print = v == QLatin1String("print");
        if (!open && !print)
            return kNoAssociation;

        if (isUrl(file)) {
            if (print)
                return kNoAssociation;
            return QDesktopServices::openUrl(QUrl(file)) ? kSuccess : kNoAssociation;
        }

        const QString path = resolveFile(file, directory);
        const QFileInfo info(path);
        if (!info.exists())
            return missingCode(path);

        if (print)
            return printFile(path);

        if (info.isFile() && info.isExecutable()) {
            const QString workDir = directory.isEmpty() ? QString() : withSlashes(directory);
            return QProcess::startDetached(path, splitParameters(parameters), workDir) ? kSuccess : kAccessDenied;
        }
        // A document opens in its application; parameters mean nothing to it.
        return QDesktopServices::openUrl(QUrl::fromLocalFile(path)) ? kSuccess : kNoAssociation;
    }

private:
    // The desktop has no print verb of its own: the file goes to the system's
    // print spooler when there is one.
    static int printFile(const QString& path)
    {
        for (const char* spooler : {"lp", "lpr"}) {
            const QString program = QStandardPaths::findExecutable(QString::fromLatin1(spooler));
            if (!program.isEmpty())
                return QProcess::startDetached(program, {path}) ? kSuccess : kAccessDenied;
        }
        return kNoAssociation;
    }
};

class TimerShot final : public SingleShot {
public:
    TimerShot(int pauseMs, std::function<void()> action)
    {
        m_timer.setSingleShot(true);
        m_timer.setInterval(pauseMs);
        QObject::connect(&m_timer, &QTimer::timeout, [action = std::move(action)] {
            if (action)
                action();
        });
    }
    void start() override { m_timer.start(); }
    void stop() override { m_timer.stop(); }
    bool isActive() const override { return m_timer.isActive(); }

private:
    QTimer m_timer;
};

class SystemClock final : public Clock {
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};

// The box of a wait: a busy bar and "Anuleaza", over the window the user
// works in, with the ordinary pointer over it even under an hourglass.
class WaitDialog final : public WaitBox {
public:
    WaitDialog(const QString& text, std::function<void()> cancel)
        : m_box(new QProgressDialog(text, QStringLiteral("Anuleaza"), 0, 0, dialogParent()))
    {
        m_box->setWindowTitle(kDefaultTitle);
        m_box->setWindowModality(Qt::ApplicationModal);
        m_box->setMinimumDuration(0);
        m_box->setAutoClose(false);
        m_box->setAutoReset(false);
        QObject::connect(m_box, &QProgressDialog::canceled, m_box, [cancel = std::move(cancel)] {
            if (cancel)
                cancel();
        });
        QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
        m_box->show();
    }
    ~WaitDialog() override
    {
        QGuiApplication::restoreOverrideCursor();
        delete m_box.data();
    }

private:
    QPointer<QProgressDialog> m_box;
};

class DialogWaits final : public Waits {
public:
    std::unique_ptr<WaitBox> show(const QString& text, std::function<void()> cancel) override
    {
        return std::make_unique<WaitDialog>(text, std::move(cancel));
    }
};

// The installed services. Screens reach them from the UI thread only.
std::shared_ptr<Dialogs>& dialogsSlot()
{
    static std::shared_ptr<Dialogs> slot;
    return slot;
}
std::shared_ptr<Shell>& shellSlot()
{
    static std::shared_ptr<Shell> slot;
    return slot;
}
std::shared_ptr<Clock>& clockSlot()
{
    static std::shared_ptr<Clock> slot;
    return slot;
}
std::shared_ptr<Waits>& waitsSlot()
{
    static std::shared_ptr<Waits> slot;
    return slot;
}

} // namespace

std::shared_ptr<Dialogs> installedDialogs()
{
    auto& slot = dialogsSlot();
    if (!slot)
        slot = std::make_shared<WidgetDialogs>();
    return slot;
}
std::shared_ptr<Shell> installedShell()
{
    auto& slot = shellSlot();
    if (!slot)
        slot = std::make_shared<DesktopShell>();
    return slot;
}
std::shared_ptr<Clock> installedClock()
{
    auto& slot = clockSlot();
    if (!slot)
        slot = std::make_shared<SystemClock>();
    return slot;
}

std::shared_ptr<Waits> installedWaits()
{
    auto& slot = waitsSlot();
    if (!slot)
        slot = std::make_shared<DialogWaits>();
    return slot;
}

Dialogs& dialogs()
{
    return *installedDialogs();
}
Waits& waits()
{
    return *installedWaits();
}
Shell& shell()
{
    return *installedShell();
}
std::unique_ptr<SingleShot> Clock::singleShot(int pauseMs, std::function<void()> action)
{
    return std::make_unique<TimerShot>(pauseMs, std::move(action));
}

Clock& clock()
{
    return *installedClock();
}

void setDialogs(std::shared_ptr<Dialogs> d)
{
    dialogsSlot() = std::move(d);
}
void setShell(std::shared_ptr<Shell> s)
{
    shellSlot() = std::move(s);
}
void setClock(std::shared_ptr<Clock> c)
{
    clockSlot() = std::move(c);
}
void setWaits(std::shared_ptr<Waits> w)
{
    waitsSlot() = std::move(w);
}

WaitCursor::WaitCursor()
{
    // Without a GUI application (a console tool) there is no cursor to set.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        m_set = true;
    }
}

WaitCursor::~WaitCursor()
{
    if (m_set && qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        QGuiApplication::restoreOverrideCursor();
}

QString shellErrorMessage(int code, ShellWording wording)
{
    switch (code) {
    case 0:
        return QStringLiteral("Insuficienta memorie sau resurse system!");
    case 2:
        return QStringLiteral("Fisier Inexistent!");
    case 3:
        return QStringLiteral("Director Inexistent!");
    case 5:
        return QStringLiteral("Nu aveti acces asupra fisierului!");
    case 8:
        return QStringLiteral("Insuficienta memorie!");
    case 26:
        return QStringLiteral("Sharing violation!");
    case 27:
        return QStringLiteral("Aplicatie asocitata in mod eronat!");
    case 31:
        switch (wording) {
        case ShellWording::A:
            return QStringLiteral("Nu exista nici o alplicatie asociata acestui tip de fisier!");
        case ShellWording::B:
            return QStringLiteral("Nu exista nicio aplicatie asociata acestui tip de fisier!");
        case ShellWording::C:
            return QStringLiteral("Nu exista nici o aplicatie asociata acestui tip de fisier!");
        }
        return {};
    default:
        return {};
    }
}

} // namespace yrk::ui
