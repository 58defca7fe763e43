#include "services/couriers/sftptransport.h"

#include <libssh/libssh.h>
#include <libssh/sftp.h>

#include <fcntl.h>

namespace yrk::services::couriers {

SftpError::SftpError(const QString& message) : std::runtime_error(message.toStdString()), m_message(message) {}

namespace {

class LibsshSession : public SftpSession {
public:
    LibsshSession(ssh_session ssh, sftp_session sftp) : m_ssh(ssh), m_sftp(sftp) {}
    ~LibsshSession() override
    {
        sftp_free(m_sftp);
        ssh_disconnect(m_ssh);
        ssh_free(m_ssh);
    }

    void upload(const QString& path, const QByteArray& bytes) override
    {
        const QByteArray p = path.toUtf8();
        sftp_file f = sftp_open(m_sftp, p.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (!f)
            fail(QStringLiteral("nu se poate scrie fisierul %1").arg(path));
        qsizetype done = 0;
        while (done < bytes.size()) {
            const ssize_t n =
                sftp_write(f, bytes.constData() + done, size_t(std::min<qsizetype>(bytes.size() - done, 32768)));
            if (n <= 0) {
                sftp_close(f);
                fail(QStringLiteral("scrierea fisierului %1 s-a intrerupt").arg(path));
            }
            done += n;
        }
        if (sftp_close(f) != SSH_OK)
            fail(QStringLiteral("fisierul %1 nu a putut fi inchis").arg(path));
    }

    QStringList list(const QString& folder) override
    {
        const QByteArray p = folder.toUtf8();
        sftp_dir dir = sftp_opendir(m_sftp, p.constData());
        if (!dir)
            fail(QStringLiteral("folderul %1 nu poate fi citit").arg(folder));
        QStringList names;
        while (sftp_attributes a = sftp_readdir(m_sftp, dir)) {
            names.append(QString::fromUtf8(a->name));
            sftp_attributes_free(a);
        }
        const bool complete = sftp_dir_eof(dir);
        sftp_closedir(dir);
        if (!complete)
            fail(QStringLiteral("citirea folderului %1 s-a intrerupt").arg(folder));
        return names;
    }

    QByteArray download(const QString& path) override
    {
        const QByteArray p = path.toUtf8();
        sftp_file f = sftp_open(m_sftp, p.constData(), O_RDONLY, 0);
        if (!f)
            fail(QStringLiteral("nu se poate citi fisierul %1").arg(path));
        QByteArray bytes;
        char buffer[32768];
        for (;;) {
            const ssize_t n = sftp_read(f, buffer, sizeof buffer);
            if (n < 0) {
                sftp_close(f);
                fail(QStringLiteral("citirea fisierului %1 s-a intrerupt").arg(path));
            }
            if (n == 0)
                break;
            bytes.append(buffer, n);
        }
        sftp_close(f);
        return bytes;
    }

    void rename(const QString& from, const QString& to) override
    {
        if (sftp_rename(m_sftp, from.toUtf8().constData(), to.toUtf8().constData()) != SSH_OK)
            fail(QStringLiteral("fisierul %1 nu poate fi mutat in %2").arg(from, to));
    }

private:
    [[noreturn]] void fail(const QString& what)
    {
        throw SftpError(what + QStringLiteral(" (") + QString::fromUtf8(ssh_get_error(m_ssh)) + u')');
    }

    ssh_session m_ssh;
    sftp_session m_sftp;
};

} // namespace

std::unique_ptr<SftpSession> LibsshSftpTransport::connect(const QString& host, int port, const QString& user,
                                                          const QString& password, const HostKeyCheck& check,
                                                          int timeoutMs)
{
    ssh_session ssh = ssh_new();
    if (!ssh)
        throw SftpError(QStringLiteral("Clientul SSH nu poate fi pornit."));
    const auto failWith = [&](const QString& text) {
        const QString detail = QString::fromUtf8(ssh_get_error(ssh));
        ssh_disconnect(ssh);
        ssh_free(ssh);
        throw SftpError(detail.isEmpty() ? text : text + QStringLiteral(" (") + detail + u')');
    };
    const QByteArray h = host.toUtf8();
    const QByteArray u = user.toUtf8();
    const unsigned int p = unsigned(port);
    const long seconds = std::max(1, (timeoutMs + 999) / 1000);
    ssh_options_set(ssh, SSH_OPTIONS_HOST, h.constData());
    ssh_options_set(ssh, SSH_OPTIONS_PORT, &p);
    ssh_options_set(ssh, SSH_OPTIONS_USER, u.constData());
    ssh_options_set(ssh, SSH_OPTIONS_TIMEOUT, &seconds);
    // The program keeps its own list of host keys; the user's files are
    // neither read nor written.
    ssh_options_set(ssh, SSH_OPTIONS_KNOWNHOSTS, "/dev/null");
    ssh_options_set(ssh, SSH_OPTIONS_GLOBAL_KNOWNHOSTS, "/dev/null");
    const int noConfig = 0;
    ssh_options_set(ssh, SSH_OPTIONS_PROCESS_CONFIG, &noConfig);
    if (ssh_connect(ssh) != SSH_OK)
        failWith(QStringLiteral("Serverul SFTP %1:%2 nu poate fi contactat").arg(host).arg(port));

    ssh_key key = nullptr;
    if (ssh_get_server_publickey(ssh, &key) != SSH_OK)
        failWith(QStringLiteral("Serverul SFTP %1 nu si-a prezentat cheia").arg(host));
    unsigned char* hash = nullptr;
    size_t hashLength = 0;
    const int rc = ssh_get_publickey_hash(key, SSH_PUBLICKEY_HASH_SHA256, &hash, &hashLength);
    const QString keyType = QString::fromLatin1(ssh_key_type_to_char(ssh_key_type(key)));
    ssh_key_free(key);
    if (rc != SSH_OK)
        failWith(QStringLiteral("Cheia serverului SFTP %1 nu poate fi citita").arg(host));
    const QString fingerprint =
        QStringLiteral("SHA256:")
        + QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(hash), qsizetype(hashLength))
                                  .toBase64(QByteArray::OmitTrailingEquals));
    ssh_clean_pubkey_hash(&hash);
    try {
        check(keyType, fingerprint);
    } catch (...) {
        ssh_disconnect(ssh);
        ssh_free(ssh);
        throw;
    }

    if (ssh_userauth_password(ssh, nullptr, password.toUtf8().constData()) != SSH_AUTH_SUCCESS)
        failWith(QStringLiteral("Serverul SFTP %1 a refuzat utilizatorul %2").arg(host, user));
    sftp_session sftp = sftp_new(ssh);
    if (!sftp || sftp_init(sftp) != SSH_OK) {
        if (sftp)
            sftp_free(sftp);
        failWith(QStringLiteral("Serverul %1 nu ofera SFTP").arg(host));
    }
    return std::make_unique<LibsshSession>(ssh, sftp);
}

// ---------------------------------------------------------------- fake

namespace {

class FakeSession : public SftpSession {
public:
    explicit FakeSession(FakeSftpTransport& server) : m_server(server) {}
    void upload(const QString& path, const QByteArray& bytes) override
    {
        if (!m_server.failUploadWith.isEmpty())
            throw SftpError(m_server.failUploadWith);
        requireFolder(path);
        m_server.files.insert(path, bytes);
    }
    QStringList list(const QString& folder) override
    {
        if (!m_server.folders.contains(folder))
            throw SftpError(QStringLiteral("folderul %1 nu poate fi citit (No such file)").arg(folder));
        QStringList names{QStringLiteral("."), QStringLiteral("..")};
        for (auto it = m_server.files.cbegin(); it != m_server.files.cend(); ++it) {
            if (it.key().section(u'/', 0, -2) == folder)
                names.append(it.key().section(u'/', -1));
        }
        return names;
    }
    QByteArray download(const QString& path) override
    {
        if (!m_server.files.contains(path))
            throw SftpError(QStringLiteral("nu se poate citi fisierul %1 (No such file)").arg(path));
        return m_server.files.value(path);
    }
    void rename(const QString& from, const QString& to) override
    {
        if (from == m_server.failRenameOf || !m_server.files.contains(from))
            throw SftpError(QStringLiteral("fisierul %1 nu poate fi mutat in %2 (Permission denied)").arg(from, to));
        requireFolder(to);
        m_server.files.insert(to, m_server.files.take(from));
    }

private:
    void requireFolder(const QString& path)
    {
        if (!m_server.folders.contains(path.section(u'/', 0, -2)))
            throw SftpError(QStringLiteral("nu se poate scrie fisierul %1 (No such file)").arg(path));
    }
    FakeSftpTransport& m_server;
};

} // namespace

std::unique_ptr<SftpSession> FakeSftpTransport::connect(const QString& host, int port, const QString& user,
                                                        const QString& pass, const HostKeyCheck& check, int)
{
    connections.append(QStringLiteral("%1@%2:%3").arg(user, host).arg(port));
    if (unreachable)
        throw SftpError(
            QStringLiteral("Serverul SFTP %1:%2 nu poate fi contactat (Connection refused)").arg(host).arg(port));
    check(keyType, fingerprint);
    if (pass != password)
        throw SftpError(QStringLiteral("Serverul SFTP %1 a refuzat utilizatorul %2").arg(host, user));
    return std::make_unique<FakeSession>(*this);
}

} // namespace yrk::services::couriers
