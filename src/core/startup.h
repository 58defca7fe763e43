#pragma once
// Start-up of the program: one instance per user, the five connection values,
// the connections of the data module, the login rows, the main menu and the
// own-company and issuer globals, then the message loop.

#include <QString>
#include <QStringList>

namespace yrk::core {

// The five values the program takes from its command line.
struct CommandLine {
    QString server;   // gServer
    QString bazaDate; // gBazaDate
    QString emitent;  // gEmitent
    QString parola;   // gParola
    QString port;     // gPort
};

// The values used unless exactly five are given.
CommandLine defaultCommandLine();
// `params` are the command-line parameters without the program name: exactly
// five are taken in order; any other count gives all five defaults.
CommandLine parseCommandLine(const QStringList& params);

// The report service is reached at its address inside the company network
// (`jasIp`) when the database server's address is a private one (10.x,
// 172.16.x to 172.31.x, 192.168.x), otherwise at its outside address.
QString reportHostFor(const QString& server, const QString& jasIp, const QString& jasIpExt);

// The file that keeps a second instance of the program from starting for the
// same user: "Furnizor.lock" in `directory`, or in the user's runtime folder
// when `directory` is empty.
QString singleInstanceLockPath(const QString& directory = {});

struct StartupOptions {
    // False: stop after the second login row with the menu shown, without
    // running the message loop (tests, the start-up benchmark).
    bool enterEventLoop = true;
    // Where the single-instance lock lives; empty: the user's runtime folder.
    QString lockDirectory;
    // Where the company icon (<fiscal code>.ico) is looked for; empty: the
    // current folder.
    QString iconDirectory;
};

// Exit codes of runStartup.
inline constexpr int kExitOk = 0;
inline constexpr int kExitStartupFailed = 1;

// Runs start-up and, unless told otherwise, the message loop. Returns the
// process exit code: 0 after a normal run or when another instance already
// runs (the user is told), kExitStartupFailed when a connection or a
// start-up read failed (the user is told what and where).
int runStartup(const QStringList& params, const StartupOptions& options = {});

// Installs the handler that shows what a screen's event handler threw.
void installExceptionReporter();

// Frees what start-up made (menu, data module, shared routines, translation
// object, single-instance lock) and clears the globals, so that a test can
// start again from scratch. The program itself never calls it.
void shutdownCore();

} // namespace yrk::core
