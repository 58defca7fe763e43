// The round trips and bytes of a clerk's everyday actions, each beside its
// budget, directly and through a delay proxy on 127.0.0.1 that holds every
// packet the given time each way (a branch office over a slow link): the
// start-up to the menu, the invoices' search, an invoice of 20 lines opened
// from it, the list moved to another invoice with the editor following, a
// line posted, the header typed and saved, a payment from the invoice's
// cash desk, a list's filter typed and the editor following it once the
// typing pauses (the search list's, and the older editor's own list). The
// trips and bytes are the program's own count (db::Connection::traffic(); a
// session's login is counted apart, and the waits set each round of logins
// beside the trips as the five it waits on the server); the wall time is the
// proxy's.
//
//   bench_roundtrips [delay ms each way, default 15]   (YRK_PGPORT selects the server port;
//                                                     YRK_BENCH_TRACE=1 prints every statement)
#include "common/benchprogram.h"
#include "core/frmmenufurnizor.h"
#include "docbase/documenteditorform.h"
#include "docbase/editorlistcompanion.h"
#include "docbase/searchlistform.h"
#include "documents/registerforms.h"
#include "invoices/frmfurnizorfactfi.h"
#include "payments/paymentgenerator.h"
#include "payments/registerforms.h"
#include "platform/db/dataset.h"
#include "platform/grid/datagrid.h"
#include "platform/ui/services.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <deque>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace yrk;

namespace {

// A TCP proxy on 127.0.0.1 that forwards to the server, each chunk held
// `delayMs` before it goes on, in both directions; it counts the bytes.
class DelayProxy {
public:
    DelayProxy(int serverPort, int delayMs) : m_serverPort(serverPort), m_delay(delayMs)
    {
        m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
        const int one = 1;
        ::setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_listen, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(m_listen, 16);
        socklen_t len = sizeof a;
        ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&a), &len);
        m_port = ntohs(a.sin_port);
        m_thread = std::thread([this] { run(); });
    }
    ~DelayProxy()
    {
        m_stop = true;
        m_thread.join();
        ::close(m_listen);
    }
    int port() const { return m_port; }
    qint64 bytes() const { return m_bytes; }

private:
    using Clock = std::chrono::steady_clock;
    struct Chunk {
        Clock::time_point due;
        QByteArray data;
    };
    struct Pipe {
        int from, to;
        std::deque<Chunk> held;
    };

    void run()
    {
        std::vector<Pipe> pipes;
        while (!m_stop) {
            std::vector<pollfd> fds{{m_listen, POLLIN, 0}};
            for (const Pipe& p : pipes)
                fds.push_back({p.from, POLLIN, 0});
            ::poll(fds.data(), nfds_t(fds.size()), 1);
            if (fds[0].revents & POLLIN) {
                const int client = ::accept(m_listen, nullptr, nullptr);
                const int server = ::socket(AF_INET, SOCK_STREAM, 0);
                sockaddr_in a{};
                a.sin_family = AF_INET;
                a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
                a.sin_port = htons(quint16(m_serverPort));
                ::connect(server, reinterpret_cast<sockaddr*>(&a), sizeof a);
                pipes.push_back({client, server, {}});
                pipes.push_back({server, client, {}});
            }
            for (size_t i = 1; i < fds.size(); ++i) {
                if (!(fds[i].revents & (POLLIN | POLLHUP)))
                    continue;
                char buf[65536];
                const ssize_t n = ::read(fds[i].fd, buf, sizeof buf);
                Pipe& p = pipes[i - 1];
                if (n > 0) {
                    m_bytes += n;
                    p.held.push_back({Clock::now() + std::chrono::milliseconds(m_delay), QByteArray(buf, int(n))});
                } else {
                    ::shutdown(p.to, SHUT_WR);
                    p.from = -1;
                }
            }
            const auto now = Clock::now();
            for (Pipe& p : pipes)
                while (!p.held.empty() && p.held.front().due <= now) {
                    const QByteArray& d = p.held.front().data;
                    for (qsizetype sent = 0; sent < d.size();) {
                        const ssize_t w = ::write(p.to, d.constData() + sent, size_t(d.size() - sent));
                        if (w <= 0)
                            break;
                        sent += w;
                    }
                    p.held.pop_front();
                }
            std::erase_if(pipes, [](const Pipe& p) { return p.from < 0 && p.held.empty(); });
        }
    }

    int m_serverPort;
    int m_delay;
    int m_listen = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<qint64> m_bytes{0};
    std::thread m_thread;
};

struct Measure {
    const char* action;
    qint64 budget; // round trips; -1: none
    std::function<void()> run;
};

// "Plati Directe" → "Din casa" on the editor's invoice, the dialog filled
// and generated as soon as it shows.
void payFromDesk(invoices::TfrmFurnizorFactFI* ed, const QString& nr)
{
    QTimer::singleShot(0, [nr] {
        auto* g = qobject_cast<payments::PaymentGenerator*>(QApplication::activeModalWidget());
        if (!g)
            return;
        g->text(QStringLiteral("NrChitanta"))->setText(nr);
        g->text(QStringLiteral("Valoare"))->setText(QStringLiteral("1"));
        g->btnGenereaza->click();
        if (g->isVisible()) // refused: its message was printed
            g->close();
    });
    QPushButton* b = ed->actionButton(QStringLiteral("Plati Directe"));
    b->click();
    QMenu* menu = b->findChild<QMenu*>();
    menu->hide();
    for (QAction* a : menu->actions())
        if (a->text() == QLatin1String("Din casa"))
            a->trigger();
}

const char* const kInvoices = R"(
insert into doc (data_doc, tip_doc, nr_doc, partener, eu_punct_lucru, moneda, curs, jurnal, conts_doc, conta_doc,
                 conts_doc_tva, conta_doc_tva)
select current_date, 'FactFI', n, 'ALFA DISTRIBUTIE SRL', 'Sediu Bucuresti', 'Lei', 1, 'JC', '401', '401', '4426',
       '4426'
  from unnest(array['RT-1', 'RT-2']) n;
insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, cant, pret, proc_tva, conts, conta)
select current_date, 'FactFI', n, s, a.articol, s, 10, o_cota_tva_preluata(a.proc_tva, current_date, current_date),
       '628', '628.01'
  from unnest(array['RT-1', 'RT-2']) n, generate_series(1, 20) s, articol a
 where a.articol = 'Transport marfa intern'
)";

// The clerk stops typing: the event loop runs a little past the program's
// pause, so that what waited for it runs.
void typingPause()
{
    QEventLoop loop;
    QTimer::singleShot(ui::kTypingPauseMs + 50, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    const int delay = argc > 1 ? std::max(0, atoi(argv[1])) : 15;
    // a side of the proxy that closed is no reason to stop
    std::signal(SIGPIPE, SIG_IGN);
    core::TfrmMenuFurnizor::terminate = [](int) {};

    db::Connection admin(QStringLiteral("admin"));
    bench::createScratch(admin, "yrk_bench_roundtrips");
    const QString database = QStringLiteral("yrk_bench_roundtrips");
    {
        db::Connection conn(QStringLiteral("setup"));
        conn.setParams(bench::paramsFor(database));
        conn.open();
        conn.execRaw(QString::fromLatin1(kInvoices));
    }

    // the payment's dialog and the direct-payment actions of the editors
    payments::registerForms();
    documents::registerForms();

    int pass = 0;
    for (const int each : {0, delay}) {
        ++pass;
        std::unique_ptr<DelayProxy> proxy;
        if (each > 0)
            proxy = std::make_unique<DelayProxy>(bench::port(), each);
        const int port = proxy ? proxy->port() : bench::port();
        // the program reaches the server, and the general database, through the proxy
        qputenv("YRK_PGPORT", QByteArray::number(port));
        // the benchmark's own session, apart from the start-up it counts
        bench::pointGeneralDatabaseAtCluster(database);
        QTemporaryDir lockDir;
        invoices::TfrmFurnizorFactFI* ed = nullptr;
        docbase::SearchListForm* list = nullptr;
        docbase::DocumentEditorForm* older = nullptr;
        docbase::EditorListCompanion* companion = nullptr;
        const std::vector<Measure> actions = {
            {"start-up to the menu", 12, [&] { bench::runProgramStartup(database, lockDir); }},
            {"the invoices' search", -1,
             [&] {
                 list = ui::FormRegistry::instance().get<docbase::SearchListForm>(
                     QStringLiteral("TfrmFurnizorFactFI_Cauta"));
                 list->show();
                 list->setPeriod(QDate::currentDate(), QDate::currentDate());
                 list->Cauta();
             }},
            {"open an invoice of 20 lines", 4,
             [&] {
                 list->Editeaza();
                 ed = ui::FormRegistry::instance().get<invoices::TfrmFurnizorFactFI>(
                     QStringLiteral("TfrmFurnizorFactFI"));
             }},
            {"move the list, the editor following", 6, [&] { list->list()->setRecNo(2); }},
            {"post a line", 4,
             [&] {
                 ed->dsDocPoz->edit();
                 ed->dsDocPoz->setValue(QStringLiteral("cant"),
                                        ed->dsDocPoz->value(QStringLiteral("cant")).toDouble() + 1);
                 ed->dsDocPoz->post();
             }},
            {"type in the header", -1,
             [&] {
                 ed->dsDoc->edit();
                 ed->dsDoc->setValue(QStringLiteral("obs_txt"), QStringLiteral("legatura lenta %1").arg(each));
             }},
            {"save the header", 4, [&] { ed->dsDoc->post(); }},
            {"a payment from the invoice's cash desk", 4,
             [&] { payFromDesk(ed, QStringLiteral("RT-CH-%1").arg(pass)); }},
            {"the search's filter typed, 4 letters", 0,
             [&] {
                 for (const QString& typed :
                      {QStringLiteral("R"), QStringLiteral("RT"), QStringLiteral("RT-"), QStringLiteral("RT-1")})
                     list->grid()->setFilterRowText(QStringLiteral("nr_doc"), typed);
             }},
            {"the pause, the editor following", 6, [&] { typingPause(); }},
            {"older editor and list shown, searched", -1,
             [&] {
                 older = ui::FormRegistry::instance().get<docbase::DocumentEditorForm>(
                     QStringLiteral("TfrmFurnizorFacturiInterne"));
                 older->show();
                 companion = ui::FormRegistry::instance().get<docbase::EditorListCompanion>(
                     QStringLiteral("TfrmFurnizorFacturiInterne_Cauta"));
                 companion->show();
                 companion->btnCauta->click();
             }},
            {"its list's filter typed, 4 letters", 0,
             [&] {
                 for (const QString& typed :
                      {QStringLiteral("R"), QStringLiteral("RT"), QStringLiteral("RT-"), QStringLiteral("RT-2")})
                     companion->edtFiltru->setText(typed);
             }},
            {"the pause, the older editor following", 6, [&] { typingPause(); }},
        };
        std::printf("%s\n",
                    each ? qPrintable(QStringLiteral("through the proxy, %1 ms each way").arg(each)) : "directly");
        // waits: the trips, and each round of logins as the trips it waits on
        // the server (sessions that log in side by side wait together)
        std::printf("  %-40s %7s %7s %7s %10s %9s\n", "action", "trips", "waits", "budget", "bytes", "ms");
        for (const Measure& m : actions) {
            const db::Traffic before = db::Connection::traffic();
            // YRK_BENCH_TRACE=1: every statement with its trip
            if (qEnvironmentVariableIsSet("YRK_BENCH_TRACE"))
                db::Connection::setStatementListener([before](const QByteArray& sql) {
                    std::printf("    %lld: %s\n", (db::Connection::traffic() - before).roundTrips,
                                qPrintable(QString::fromUtf8(sql).simplified().left(110)));
                });
            QElapsedTimer t;
            t.start();
            m.run();
            QApplication::processEvents();
            const double ms = double(t.nsecsElapsed()) / 1e6;
            const db::Traffic d = db::Connection::traffic() - before;
            const QString trips =
                d.sessions ? QStringLiteral("%1+%2s").arg(d.roundTrips).arg(d.sessions) : QString::number(d.roundTrips);
            std::printf("  %-40s %7s %7lld %7s %10lld %9.1f%s\n", m.action, qPrintable(trips), d.waits(),
                        m.budget < 0 ? "-" : qPrintable(QString::number(m.budget)), d.bytesSent + d.bytesReceived, ms,
                        m.budget >= 0 && d.waits() > m.budget ? "  over budget" : "");
        }
        if (proxy)
            std::printf("  the proxy carried %lld bytes in all\n", proxy->bytes());
        core::shutdownCore();
    }
    admin.execRaw(QStringLiteral("drop database if exists yrk_bench_roundtrips with (force)"));
    return 0;
}
