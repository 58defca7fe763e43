/*
 * Runs an SFTP server on libssh for tests, with a local folder standing as the root of the remote
 * paths. The constructor prepares the folders, a host key and a port, then starts a thread in
 * run(), which accepts one session at a time. serve() takes a session through password login,
 * channel and subsystem, then answers file requests until the client stops. The destructor raises
 * m_stop, which run() checks between sessions.
 */
#include "sftpserver.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

// libssh declares its SFTP server functions only for server builds.
#define WITH_SERVER
#include <libssh/libssh.h>
#include <libssh/server.h>
#include <libssh/sftp.h>

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace yrk::test {

namespace {

// One open file or folder, whose address is registered with libssh as the handle. For a folder the
// file stays null, which is how reads and writes on it are refused. serve() owns these objects
// through its open list.
struct Handle {
    QFile* file = nullptr;
    QStringList names; // a folder's listing still to send
    bool folder = false;
    bool listed = false;
};

// Waits for the next message of a session, at most a few seconds: a client
// that stops talking ends the session instead of holding the thread.
ssh_message nextMessage(ssh_session s)
{
    return ssh_message_get(s);
}

} // namespace

SftpServer::SftpServer(QString user, QString password) : m_user(std::move(user)), m_password(std::move(password))
{
    // These folders must exist from the start: no request creates one, and opening a file in a
    // missing folder is refused.
    QDir(m_root.path()).mkpath(QStringLiteral("inbox"));
    QDir(m_root.path()).mkpath(QStringLiteral("outbox"));
    QDir(m_root.path()).mkpath(QStringLiteral("outbox_archive"));

    // Each server makes a new key, so the fingerprint differs from one server to the next and must
    // be taken from this object.
    ssh_key key = nullptr;
    if (ssh_pki_generate(SSH_KEYTYPE_ED25519, 0, &key) != SSH_OK)
        throw std::runtime_error("test SFTP server: no host key");
    unsigned char* hash = nullptr;
    size_t length = 0;
    ssh_get_publickey_hash(key, SSH_PUBLICKEY_HASH_SHA256, &hash, &length);
    // This is the form OpenSSH prints: base64 without padding, so the 32 bytes of the hash become
    // 43 characters.
    m_fingerprint = QStringLiteral("SHA256:")
                    + QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(hash), qsizetype(length))
                                              .toBase64(QByteArray::OmitTrailingEquals));
    ssh_clean_pubkey_hash(&hash);

    // A free port: bound once by the system, then handed to libssh.
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &size);
    m_port = ntohs(address.sin_port);
    ::close(probe);

    ssh_bind bind = ssh_bind_new();
    m_bind = bind;
    const unsigned int port = unsigned(m_port);
    ssh_bind_options_set(bind, SSH_BIND_OPTIONS_BINDADDR, "127.0.0.1");
    ssh_bind_options_set(bind, SSH_BIND_OPTIONS_BINDPORT, &port);
    // The same key the fingerprint was computed from, so a client that compares the two finds them
    // equal.
    ssh_bind_options_set(bind, SSH_BIND_OPTIONS_IMPORT_KEY, key);
    if (ssh_bind_listen(bind) != SSH_OK) {
        // The text is copied first, because it belongs to the bind freed on the next line. The
        // destructor does not run when a constructor throws, so the bind has to be freed here.
        const QString error = QString::fromUtf8(ssh_get_error(bind));
        ssh_bind_free(bind);
        m_bind = nullptr;
        throw std::runtime_error("test SFTP server: cannot listen: " + error.toStdString());
    }
    m_thread = std::thread([this] { run(); });
}

SftpServer::~SftpServer()
{
    // An idle thread sees this within about 100 ms, the time limit of its poll. The join also
    // waits for a session in progress, so the bind is not freed while the thread uses it.
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    if (m_bind)
        ssh_bind_free(static_cast<ssh_bind>(m_bind));
}

// The remote path must begin with a slash, since the two parts are simply joined: "/inbox/a.txt"
// becomes the root folder followed by "/inbox/a.txt".
QString SftpServer::local(const QString& remotePath) const
{
    return m_root.path() + remotePath;
}

void SftpServer::run()
{
    auto bind = static_cast<ssh_bind>(m_bind);
    while (!m_stop) {
        pollfd p{ssh_bind_get_fd(bind), POLLIN, 0};
        // The short time limit brings the loop back to m_stop even when no client connects.
        if (::poll(&p, 1, 100) <= 0)
            continue;
        ssh_session session = ssh_new();
        if (ssh_bind_accept(bind, session) == SSH_OK && ssh_handle_key_exchange(session) == SSH_OK)
            serve(session);
        // Reached after a served session as well as after a failed accept or key exchange, so
        // serve() can return at any point without freeing the session.
        ssh_disconnect(session);
        ssh_free(session);
    }
}

void SftpServer::serve(void* sessionPointer)
{
    auto session = static_cast<ssh_session>(sessionPointer);
    bool authenticated = false;
    ssh_channel channel = nullptr;
    bool sftpRequested = false;
    // Login, channel and subsystem, each message answered in turn; at most a
    // few dozen messages before the client must have asked for SFTP.
    for (int i = 0; i < 50 && !sftpRequested; ++i) {
        ssh_message m = nextMessage(session);
        if (!m)
            return;
        const int type = ssh_message_type(m);
        const int subtype = ssh_message_subtype(m);
        if (type == SSH_REQUEST_AUTH && subtype == SSH_AUTH_METHOD_PASSWORD) {
            // libssh marks the message interface's password reader deprecated in
            // favour of its callback server; this small fake keeps the message loop.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
            const QString password = QString::fromUtf8(ssh_message_auth_password(m));
#pragma GCC diagnostic pop
            if (QString::fromUtf8(ssh_message_auth_user(m)) == m_user && password == m_password) {
                authenticated = true;
                ssh_message_auth_reply_success(m, 0);
            } else {
                // The refusal names password as the method that can still be used, so the client
                // may try again on the same session.
                ssh_message_auth_set_methods(m, SSH_AUTH_METHOD_PASSWORD);
                ssh_message_reply_default(m);
            }
        } else if (type == SSH_REQUEST_AUTH) {
            // Any other login method, including the "none" request clients use to ask what is
            // offered, gets the same list.
            ssh_message_auth_set_methods(m, SSH_AUTH_METHOD_PASSWORD);
            ssh_message_reply_default(m);
        } else if (authenticated && type == SSH_REQUEST_CHANNEL_OPEN && subtype == SSH_CHANNEL_SESSION && !channel) {
            // Accepted only after a login, and only once; a second channel falls through to the
            // default reply.
            channel = ssh_message_channel_request_open_reply_accept(m);
        } else if (channel && type == SSH_REQUEST_CHANNEL && subtype == SSH_CHANNEL_REQUEST_SUBSYSTEM
                   && QByteArray(ssh_message_channel_request_subsystem(m)) == "sftp") {
            // The client waits for this reply before it starts to speak SFTP, so it goes out
            // before the loop ends.
            ssh_message_channel_request_reply_success(m);
            sftpRequested = true;
        } else {
            ssh_message_reply_default(m);
        }
        ssh_message_free(m);
    }
    if (!sftpRequested)
        return;

    sftp_session sftp = sftp_server_new(session, channel);
    if (!sftp || sftp_server_init(sftp) != SSH_OK)
        return;
    // With all flags zero, the names are sent without size, times or permissions.
    sftp_attributes_struct noAttributes{};
    QList<Handle*> open;
    for (;;) {
        sftp_client_message msg = sftp_get_client_message(sftp);
        if (!msg)
            break;
        // Requests that work on a handle carry no file name, so for them this is just the root
        // folder and is not used.
        const QString path = m_root.path() + QString::fromUtf8(msg->filename ? msg->filename : "");
        switch (sftp_client_message_get_type(msg)) {
        case SSH_FXP_REALPATH:
            sftp_reply_name(msg, msg->filename, &noAttributes);
            break;
        case SSH_FXP_OPEN: {
            auto* h = new Handle;
            h->file = new QFile(path);
            QIODevice::OpenMode mode;
            if (msg->flags & SSH_FXF_READ)
                mode |= QIODevice::ReadOnly;
            // Qt empties an existing file opened with WriteOnly alone, even when the client did
            // not ask for truncation.
            if (msg->flags & SSH_FXF_WRITE)
                mode |= QIODevice::WriteOnly;
            if (msg->flags & SSH_FXF_TRUNC)
                mode |= QIODevice::Truncate;
            if (!QFileInfo(path).dir().exists() || !h->file->open(mode)) {
                delete h->file;
                delete h;
                sftp_reply_status(msg, SSH_FX_NO_SUCH_FILE, "No such file");
                break;
            }
            // Kept in the list so that a file the client never closes is still released after the
            // loop.
            open.append(h);
            ssh_string s = sftp_handle_alloc(sftp, h);
            sftp_reply_handle(msg, s);
            ssh_string_free(s);
            break;
        }
        case SSH_FXP_OPENDIR: {
            QDir dir(path);
            if (!dir.exists()) {
                sftp_reply_status(msg, SSH_FX_NO_SUCH_FILE, "No such folder");
                break;
            }
            auto* h = new Handle;
            h->folder = true;
            // Only files are listed, sorted by name so that the order is repeatable. Even an empty
            // folder yields the two dot names.
            h->names = QStringList{QStringLiteral("."), QStringLiteral("..")} + dir.entryList(QDir::Files, QDir::Name);
            open.append(h);
            ssh_string s = sftp_handle_alloc(sftp, h);
            sftp_reply_handle(msg, s);
            ssh_string_free(s);
            break;
        }
        case SSH_FXP_READDIR: {
            auto* h = static_cast<Handle*>(sftp_handle(sftp, msg->handle));
            // An exhausted list is the normal end of a listing: the client keeps asking until it
            // gets this status.
            if (!h || h->names.isEmpty()) {
                sftp_reply_status(msg, SSH_FX_EOF, "End of listing");
                break;
            }
            // Two names per batch, so that the client reads several batches.
            for (int n = 0; n < 2 && !h->names.isEmpty(); ++n) {
                // With three files the list holds five names, sent as batches of 2, 2 and 1 before
                // the end status.
                const QByteArray name = h->names.takeFirst().toUtf8();
                sftp_reply_names_add(msg, name.constData(), name.constData(), &noAttributes);
            }
            sftp_reply_names(msg);
            break;
        }
        case SSH_FXP_WRITE: {
            auto* h = static_cast<Handle*>(sftp_handle(sftp, msg->handle));
            if (!h || !h->file) {
                sftp_reply_status(msg, SSH_FX_FAILURE, "Bad handle");
                break;
            }
            // Each write carries its own offset, so the position left by the previous request does
            // not matter.
            h->file->seek(qint64(msg->offset));
            h->file->write(static_cast<const char*>(ssh_string_data(msg->data)), qint64(ssh_string_len(msg->data)));
            sftp_reply_status(msg, SSH_FX_OK, nullptr);
            break;
        }
        case SSH_FXP_READ: {
            auto* h = static_cast<Handle*>(sftp_handle(sftp, msg->handle));
            if (!h || !h->file) {
                sftp_reply_status(msg, SSH_FX_FAILURE, "Bad handle");
                break;
            }
            h->file->seek(qint64(msg->offset));
            // Near the end of the file this returns fewer bytes than asked. The client goes on
            // reading until an empty result gives the end status.
            const QByteArray data = h->file->read(msg->len);
            if (data.isEmpty())
                sftp_reply_status(msg, SSH_FX_EOF, "End of file");
            else
                sftp_reply_data(msg, data.constData(), int(data.size()));
            break;
        }
        case SSH_FXP_CLOSE: {
            auto* h = static_cast<Handle*>(sftp_handle(sftp, msg->handle));
            if (h) {
                sftp_handle_remove(sftp, h);
                // Taken off the list before it is deleted, or the clean-up after the loop would
                // delete it a second time.
                open.removeOne(h);
                delete h->file;
                delete h;
            }
            sftp_reply_status(msg, SSH_FX_OK, nullptr);
            break;
        }
        case SSH_FXP_RENAME: {
            // A rename request carries the new path in its data field, and the old one as its file
            // name.
            const QString to = m_root.path() + QString::fromUtf8(sftp_client_message_get_data(msg));
            // An existing target is refused, never replaced, and a rename that fails for another
            // reason gets the same status.
            if (QFile::exists(to) || !QFile::rename(path, to))
                sftp_reply_status(msg, SSH_FX_PERMISSION_DENIED, "Permission denied");
            else
                sftp_reply_status(msg, SSH_FX_OK, nullptr);
            break;
        }
        case SSH_FXP_STAT:
        case SSH_FXP_LSTAT:
        case SSH_FXP_FSTAT:
            // A client cannot learn a file's size beforehand and has to read until the end status.
            sftp_reply_status(msg, SSH_FX_OP_UNSUPPORTED, "Unsupported");
            break;
        default:
            sftp_reply_status(msg, SSH_FX_OP_UNSUPPORTED, "Unsupported");
            break;
        }
        // The breaks above leave only the switch, so every message reaches this line, including
        // those that were refused.
        sftp_client_message_free(msg);
    }
    // Releases what the client left open when it disconnected.
    for (Handle* h : open) {
        delete h->file;
        delete h;
    }
    // Frees only the SFTP layer; the SSH session belongs to run(), which frees it afterwards.
    sftp_server_free(sftp);
}

} // namespace yrk::test
