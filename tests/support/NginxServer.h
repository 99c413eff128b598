// Debian's nginx as a real content server for the tests: started in the
// foreground on 127.0.0.1 (a free port for plain http and one for https)
// with a configuration written into a temporary folder, a document root of
// the test's, and an access log the test reads; stopped by its process id.
// The https side serves a certificate for 127.0.0.1 issued by a test
// authority made here with libcrypto. Header-only.
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// POSIX has the program declare this itself; posix_spawnp hands it to nginx as its environment.
extern char** environ;

namespace testsupport {

// An authority (its certificate in caFile) and a server certificate and key
// for 127.0.0.1 and localhost that it signed.
struct TestAuthority {
    // Set by make before anything is written, so the paths are filled in even when make returns
    // false.
    std::string caFile, certFile, keyFile;

    // Writes <folder><name>-ca.pem, -server.pem and -server.key; false on failure.
    bool make(const std::string& folder, const std::string& name) {
        caFile = folder + name + "-ca.pem";
        certFile = folder + name + "-server.pem";
        keyFile = folder + name + "-server.key";
        EVP_PKEY* caKey = EVP_EC_gen("P-256");
        EVP_PKEY* serverKey = EVP_EC_gen("P-256");
        // Each step runs only if the one before gave a result, so a failed key or certificate
        // leaves null here and ok ends false. Serial numbers must differ within one issuer: the
        // authority takes 1, the server 2.
        X509* ca = caKey ? issue(nullptr, caKey, caKey, ("Test authority " + name).c_str(), 1, true) : nullptr;
        X509* server = ca && serverKey ? issue(ca, caKey, serverKey, "127.0.0.1", 2, false) : nullptr;
        bool ok = server && writeCert(caFile, ca) && writeCert(certFile, server) && writeKey(keyFile, serverKey);
        // Reached on success and failure alike; the OpenSSL free functions accept null, so no step
        // needs its own clean-up path.
        X509_free(server);
        X509_free(ca);
        EVP_PKEY_free(serverKey);
        EVP_PKEY_free(caKey);
        return ok;
    }

private:
    // Adds one extension from its text form, such as "critical,CA:TRUE". The context supplies the
    // certificates that values like "hash" and "keyid" are computed from; a self-signed
    // certificate is its own issuer.
    static bool extend(X509* cert, X509* issuer, int nid, const char* value) {
        X509V3_CTX ctx;
        X509V3_set_ctx(&ctx, issuer ? issuer : cert, cert, nullptr, nullptr, 0);
        X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
        if (!ext) return false;
        // X509_add_ext stores a copy, so the extension made here is still ours to free.
        bool ok = X509_add_ext(cert, ext, -1) == 1;
        X509_EXTENSION_free(ext);
        return ok;
    }
    // issuer null: self-signed.
    static X509* issue(X509* issuer, EVP_PKEY* issuerKey, EVP_PKEY* key, const char* commonName, long serial,
                       bool authority) {
        X509* cert = X509_new();
        // The field counts from zero: 2 means X.509 version 3, the version that allows extensions.
        X509_set_version(cert, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(cert), serial);
        // Valid from one hour ago, which tolerates a small clock difference, until seven days
        // (604800 seconds) ahead.
        X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
        X509_gmtime_adj(X509_getm_notAfter(cert), 7 * 24 * 3600);
        X509_set_pubkey(cert, key);
        X509_NAME* name = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName), -1, -1,
                                   0);
        X509_set_issuer_name(cert, issuer ? X509_get_subject_name(issuer) : name);
        // The hash is taken from the public key, so the key must be set by now. The authority
        // needs this identifier because the server certificate's "keyid" is copied from it.
        bool ok = extend(cert, issuer, NID_subject_key_identifier, "hash");
        if (authority) {
            ok = ok && extend(cert, issuer, NID_basic_constraints, "critical,CA:TRUE") &&
                 extend(cert, issuer, NID_key_usage, "critical,keyCertSign,cRLSign");
        } else {
            ok = ok && extend(cert, issuer, NID_basic_constraints, "critical,CA:FALSE") &&
                 extend(cert, issuer, NID_authority_key_identifier, "keyid") &&
                 extend(cert, issuer, NID_key_usage, "critical,digitalSignature") &&
                 extend(cert, issuer, NID_ext_key_usage, "serverAuth") &&
                 extend(cert, issuer, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
        }
        // X509_sign returns the signature's length, so zero or less is a failure. Signing comes
        // last because it covers all the fields and extensions above.
        if (!ok || X509_sign(cert, issuerKey, EVP_sha256()) <= 0) {
            X509_free(cert);
            return nullptr;
        }
        return cert;
    }
    static bool writeCert(const std::string& path, X509* cert) {
        FILE* f = fopen(path.c_str(), "w");
        if (!f) return false;
        bool ok = PEM_write_X509(f, cert) == 1;
        // fclose runs first, so the file is closed even after a failed write, and an error while
        // flushing the last bytes also counts as failure.
        return fclose(f) == 0 && ok;
    }
    static bool writeKey(const std::string& path, EVP_PKEY* key) {
        FILE* f = fopen(path.c_str(), "w");
        if (!f) return false;
        bool ok = PEM_write_PrivateKey(f, key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
        return fclose(f) == 0 && ok;
    }
};

// Owns one nginx process from construction to stop or destruction. The constructor returns when
// the server accepts connections or the attempts are used up, so a test checks running() before
// using the URLs.
class NginxServer {
public:
    // Serves root (ending in '/'); https too when the certificate and key are
    // given. The configuration and logs go into folder (ending in '/').
    // A zipRate above 0 (bytes a second) slows the packs (.zip) down, so a
    // download lasts past the frame that starts it.
    NginxServer(const std::string& folder, const std::string& root, const std::string& certFile = "",
                const std::string& keyFile = "", long zipRate = 0)
        : m_folder(folder), m_root(root), m_zipRate(zipRate) {
        // freePort lets go of a port before nginx binds it, so another process may take it in
        // between. Up to three attempts are made, each with fresh ports and a rewritten
        // configuration.
        for (int attempt = 0; attempt < 3 && m_pid <= 0; ++attempt) {
            m_port = freePort();
            // Port 0 stands for no https: writeConfig then leaves that server out and waitReady
            // does not probe it.
            m_tlsPort = certFile.empty() ? 0 : freePort();
            if (!writeConfig(certFile, keyFile)) return;
            launch();
        }
    }
    ~NginxServer() { stop(); }
    // A copy would hold the same process id, and both destructors would signal and reap it.
    NginxServer(const NginxServer&) = delete;
    NginxServer& operator=(const NginxServer&) = delete;

    // Tells whether a start succeeded and stop has not run; it does not ask the system, so a later
    // crash of nginx goes unnoticed here.
    bool running() const { return m_pid > 0; }
    int port() const { return m_port; }
    // The path comes without a leading slash, as one is added here.
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_port) + "/" + path; }
    std::string tlsUrl(const std::string& path) const {
        return "https://127.0.0.1:" + std::to_string(m_tlsPort) + "/" + path;
    }
    // One line per request: "GET /and_main.zip bytes=600- 206" ("-" without a range).
    std::vector<std::string> accessLog() const {
        // The file is read afresh at each call, and a missing one gives an empty list. nginx logs
        // a request when it finishes it, so the line may appear shortly after the client has its
        // last byte.
        std::vector<std::string> lines;
        std::ifstream in(m_folder + "access.log");
        for (std::string line; std::getline(in, line);)
            if (!line.empty()) lines.push_back(line);
        return lines;
    }
    // Also holds what nginx printed to its standard output and error, since launch sends both to
    // this file.
    std::string errorLog() const {
        std::ifstream in(m_folder + "error.log");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    void stop() {
        if (m_pid <= 0) return;
        kill(m_pid, SIGTERM);
        // SIGTERM gets five seconds, then SIGKILL ends the process; reaping it keeps a zombie from
        // being left behind.
        if (!reap(5000)) {
            kill(m_pid, SIGKILL);
            reap(5000);
        }
        m_pid = -1;
    }

private:
    // Binding to port 0 lets the kernel choose a free port, and getsockname reads which one it
    // was. Returns 0 on failure.
    static int freePort() {
        int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        int port = 0;
        if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
            getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            port = ntohs(address.sin_port);
        close(fd);
        return port;
    }
    bool writeConfig(const std::string& certFile, const std::string& keyFile) {
        std::ofstream out(m_folder + "nginx.conf");
        const std::string& f = m_folder;
        // With no daemon and no master, the spawned process is the server itself, so m_pid is the
        // one to signal and wait for. The pid file, logs and temporary paths all lie in the test's
        // folder, so nginx needs no rights to the system's own.
        out << "daemon off;\nmaster_process off;\nworker_processes 1;\n"
            << "pid " << f << "nginx.pid;\nerror_log " << f << "error.log warn;\n"
            << "events { worker_connections 64; }\n"
            << "http {\n"
            << "  log_format kelvo '$request_method $uri $http_range $status';\n"
            << "  access_log " << f << "access.log kelvo;\n"
            << "  client_body_temp_path " << f << "body;\n  proxy_temp_path " << f << "proxy;\n"
            << "  fastcgi_temp_path " << f << "fastcgi;\n  uwsgi_temp_path " << f << "uwsgi;\n"
            << "  scgi_temp_path " << f << "scgi;\n"
            << "  types { application/zip zip; application/json json; }\n"
            << "  default_type application/octet-stream;\n"
            << "  server { listen 127.0.0.1:" << m_port << "; root " << m_root << ";";
        // The limit applies to the plain http server only. At 100000, a pack of 300000 bytes takes
        // about three seconds.
        if (m_zipRate > 0) out << " location ~ \\.zip$ { limit_rate " << m_zipRate << "; }";
        out << " }\n";
        if (m_tlsPort)
            out << "  server { listen 127.0.0.1:" << m_tlsPort << " ssl; root " << m_root << ";\n"
                << "    ssl_certificate " << certFile << "; ssl_certificate_key " << keyFile << "; }\n";
        out << "}\n";
        // False when the file could not be opened. The stream closes on return, before launch has
        // nginx read the file.
        return static_cast<bool>(out);
    }
    void launch() {
        // /usr/sbin is often absent from a user's PATH, so the full path is tried first; a bare
        // name makes posix_spawnp search PATH.
        const char* binary = access("/usr/sbin/nginx", X_OK) == 0 ? "/usr/sbin/nginx" : "nginx";
        std::string prefix = m_folder, conf = m_folder + "nginx.conf", errors = m_folder + "error.log";
        // The pointers refer to the strings above, which must outlive the spawn call. "-e" names
        // the error log up front, so problems met before the configuration is read land there too.
        std::vector<char*> argv = {const_cast<char*>(binary),         const_cast<char*>("-p"),
                                   const_cast<char*>(prefix.c_str()), const_cast<char*>("-e"),
                                   const_cast<char*>(errors.c_str()), const_cast<char*>("-c"),
                                   const_cast<char*>(conf.c_str()),   nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, errors.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        // Must follow the opening of descriptor 1, as it copies whatever 1 refers to at that
        // moment.
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        pid_t pid = -1;
        int rc = posix_spawnp(&pid, binary, &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        // m_pid stays -1, so the constructor's loop tries again.
        if (rc != 0) return;
        m_pid = pid;
        // After a timeout this ends the process; if waitReady already saw it exit, m_pid is -1 and
        // stop returns at once.
        if (!waitReady(10000)) stop();
    }
    // A completed TCP connection is enough: no request is sent, and no TLS handshake is made on
    // the https port.
    bool accepts(int port) const {
        int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<uint16_t>(port));
        bool ok = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        close(fd);
        return ok;
    }
    // Until both ports accept, the process ended, or the time ran out.
    bool waitReady(int timeoutMs) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (std::chrono::steady_clock::now() < deadline) {
            int status;
            // An nginx that rejects its configuration or cannot bind exits, and the wait ends here
            // rather than at the deadline. waitpid has reaped it, so its id is dropped lest stop
            // signal an unrelated process that reuses it.
            if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_pid = -1;
                return false;
            }
            if (accepts(m_port) && (!m_tlsPort || accepts(m_tlsPort))) return true;
            // With no descriptors, poll is just a sleep of 20 milliseconds.
            poll(nullptr, 0, 20);
        }
        return false;
    }
    bool reap(int timeoutMs) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (std::chrono::steady_clock::now() < deadline) {
            int status;
            pid_t r = waitpid(m_pid, &status, WNOHANG);
            // A negative result means there is no such child left to wait for, which counts as
            // gone.
            if (r == m_pid || r < 0) return true;
            poll(nullptr, 0, 20);
        }
        return false;
    }

    std::string m_folder, m_root;
    int m_port = 0, m_tlsPort = 0;
    long m_zipRate = 0;
    pid_t m_pid = -1;
};

}  // namespace testsupport
